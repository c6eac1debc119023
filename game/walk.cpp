#include "game/walk.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <limits>

#include "game/angle_tables.h"
#include "game/heading.h"
#include "game/sprites.h"
#include "game/world.h"
#include "platform/clock.h"
#include "platform/random.h"

namespace {

// The area any walker's obstacle rectangle takes around a patch at (px, py).
constexpr int64_t kAreaLeft = std::min(kPlayerWalk.ObstacleDX, kEnemyWalk.ObstacleDX);
constexpr int64_t kAreaTop = std::min(kPlayerWalk.ObstacleDY, kEnemyWalk.ObstacleDY);
constexpr int64_t kAreaRight = std::max(kPlayerWalk.ObstacleDX + kPlayerWalk.ObstacleWidth,
                                        kEnemyWalk.ObstacleDX + kEnemyWalk.ObstacleWidth);
constexpr int64_t kAreaBottom = std::max(kPlayerWalk.ObstacleDY + kPlayerWalk.ObstacleHeight,
                                         kEnemyWalk.ObstacleDY + kEnemyWalk.ObstacleHeight);
// Sides of the grid in cells at most (plus one), whatever the spread of the patches.
constexpr int64_t kMaxCellsAcross = 64;

}  // namespace

TPatches RoughPatchesOf(const TWorld& w) {
  return TPatches(w.RoughPatches.data(), static_cast<size_t>(std::clamp(w.RoughCount, 0, kMaxMapObjects)));
}

void TPatchGrid::Build(TPatches patches) {
  const int32_t n = static_cast<int32_t>(patches.size());
  if (built_ && patches.size() == filed_.size() && std::equal(filed_.begin(), filed_.end(), patches.begin())) {
    return;
  }
  built_ = true;
  filed_.assign(patches.begin(), patches.end());
  cols_ = rows_ = 0;
  start_.clear();
  items_.clear();
  if (n == 0) return;
  int64_t minX = std::numeric_limits<int64_t>::max(), minY = minX;
  int64_t maxX = std::numeric_limits<int64_t>::min(), maxY = maxX;
  for (int32_t i = 0; i < n; ++i) {
    minX = std::min<int64_t>(minX, patches[static_cast<size_t>(i)].X);
    minY = std::min<int64_t>(minY, patches[static_cast<size_t>(i)].Y);
    maxX = std::max<int64_t>(maxX, patches[static_cast<size_t>(i)].X);
    maxY = std::max<int64_t>(maxY, patches[static_cast<size_t>(i)].Y);
  }
  originX_ = minX + kAreaLeft;
  originY_ = minY + kAreaTop;
  const int64_t spanX = maxX + kAreaRight - originX_;
  const int64_t spanY = maxY + kAreaBottom - originY_;
  // Cells are a power of two wide, so that finding one is a shift rather than a division.
  const int64_t wanted = std::max<int64_t>(128, std::max(spanX, spanY) / kMaxCellsAcross + 1);
  cellShift_ = 7;
  while ((int64_t{1} << cellShift_) < wanted) ++cellShift_;
  cols_ = (spanX >> cellShift_) + 1;
  rows_ = (spanY >> cellShift_) + 1;

  // Counting sort of the patches into the cells their area meets; each cell's list comes out
  // in ascending patch order.
  start_.assign(static_cast<size_t>(cols_ * rows_ + 1), 0);
  auto forCells = [&](int32_t i, auto&& f) {
    const int64_t left = patches[static_cast<size_t>(i)].X + kAreaLeft - originX_;
    const int64_t top = patches[static_cast<size_t>(i)].Y + kAreaTop - originY_;
    const int64_t c1 = (left + (kAreaRight - kAreaLeft) - 1) >> cellShift_;
    const int64_t r1 = (top + (kAreaBottom - kAreaTop) - 1) >> cellShift_;
    for (int64_t r = top >> cellShift_; r <= r1; ++r) {
      for (int64_t c = left >> cellShift_; c <= c1; ++c) f(static_cast<size_t>(r * cols_ + c));
    }
  };
  for (int32_t i = 0; i < n; ++i) forCells(i, [&](size_t cell) { ++start_[cell + 1]; });
  for (size_t c = 1; c < start_.size(); ++c) start_[c] += start_[c - 1];
  items_.resize(static_cast<size_t>(start_.back()));
  fill_.assign(start_.begin(), start_.end() - 1);
  for (int32_t i = 0; i < n; ++i)
    forCells(i, [&](size_t cell) { items_[static_cast<size_t>(fill_[cell]++)] = i; });
}

bool TPatchGrid::Covers(const TWalkParams& p) const {
  return p.ObstacleDX >= kAreaLeft && p.ObstacleDY >= kAreaTop &&
         p.ObstacleDX + p.ObstacleWidth <= kAreaRight && p.ObstacleDY + p.ObstacleHeight <= kAreaBottom &&
         p.ObstacleWidth >= 0 && p.ObstacleHeight >= 0;
}

std::span<const int32_t> TPatchGrid::Near(const TArea& box) const {
  if (cols_ == 0) return {};
  const int64_t left = box.Left - originX_, right = box.Right() - 1 - originX_;
  const int64_t top = box.Top - originY_, bottom = box.Bottom() - 1 - originY_;
  if (right < 0 || bottom < 0 || box.Width <= 0 || box.Height <= 0) return {};
  const int64_t c0 = std::max<int64_t>(left, 0) >> cellShift_, c1 = std::min(right >> cellShift_, cols_ - 1);
  const int64_t r0 = std::max<int64_t>(top, 0) >> cellShift_, r1 = std::min(bottom >> cellShift_, rows_ - 1);
  std::span<const int32_t> found;
  for (int64_t r = r0; r <= r1; ++r) {
    for (int64_t c = c0; c <= c1; ++c) {
      const size_t cell = static_cast<size_t>(r * cols_ + c);
      const std::span<const int32_t> list(items_.data() + start_[cell],
                                          static_cast<size_t>(start_[cell + 1] - start_[cell]));
      if (list.empty()) continue;
      if (found.empty()) {
        found = list;  // one cell's list is already ascending
        continue;
      }
      // Patches filed in several cells appear once each, still ascending.
      merge_.clear();
      std::set_union(found.begin(), found.end(), list.begin(), list.end(), std::back_inserter(merge_));
      std::swap(merge_, near_);
      found = near_;
    }
  }
  return found;
}


void AnimateSoldier(TSoldier& s) {
  if (int64_t{GetTickCount() - s.AnimTick} >= s.AnimInterval && s.TargetX != -1) {
    s.Frame = s.Frame == kLastWalkFrame ? 0 : SaturatingAdd(s.Frame, 1);
    s.AnimTick = GetTickCount();
    s.AnimInterval = 20;
  }
}

void WalkStep(TSoldier& w, const TWalkParams& p, TPatches patches, const TPatchGrid* grid) {
  if (GetTickCount() - w.StepTick < 2 || w.TargetX == -1) return;

  if (Rnd(w.X) == w.TargetX && Rnd(w.Y) == w.TargetY) {
    w.Frame = 0;
    w.TargetX = -1;
    return;
  }

  // The heading set at the end of the previous step: a fresh click does not turn the soldier,
  // so the first step of a walk goes the old way.
  const TSinCos& heading = kWalkSinCos[AngleTableIndex(w.WalkAngle)];
  const double s = heading.Sin;
  const double c = heading.Cos;

  const int32_t tx0 = w.TargetX;
  const int32_t ty0 = w.TargetY;
  // Jitter the target by -1..1 on each axis so that sliding soldiers do not line up exactly.
  {
    const int32_t plus = Random(2);
    const int32_t minus = Random(2);
    w.TargetX = SaturatingAdd(w.TargetX, plus - minus);
  }
  {
    const int32_t plus = Random(2);
    const int32_t minus = Random(2);
    w.TargetY = SaturatingAdd(w.TargetY, plus - minus);
  }

  const int64_t oldLeft = int64_t{Rnd(w.X)} + p.BoxOffset;
  const int64_t oldTop = int64_t{Rnd(w.Y)} + p.BoxOffset;

  w.X -= s * w.Speed;
  w.Y -= c * w.Speed;

  const int64_t bx = int64_t{Rnd(w.X)} + p.BoxOffset;
  const int64_t by = int64_t{Rnd(w.Y)} + p.BoxOffset;
  const TArea box{bx, by, 64, 64};
  const TArea topEdge{bx, by, 64, 0};
  const TArea bottomEdge{bx, by + 64, 64, 0};
  const TArea rightEdge{bx + 64, by, 0, 64};
  const TArea leftEdge{bx, by, 0, 64};
  const double boxLeft = w.X + p.BoxOffset;
  const double boxTop = w.Y + p.BoxOffset;

  bool blocked = false;
  // Every patch in array order; a later one may override an earlier one's angle.
  auto testPatch = [&](const TMapObject& patch) {
    const TArea obstacle{int64_t{patch.X} + p.ObstacleDX, int64_t{patch.Y} + p.ObstacleDY, p.ObstacleWidth,
                         p.ObstacleHeight};
    if (!Overlaps(obstacle, box)) return;
    blocked = true;
    if (Overlaps(topEdge, obstacle) && oldTop >= obstacle.Bottom()) {
      w.WalkAngle = w.TargetX < boxLeft ? 90 : 270;
    } else if (Overlaps(bottomEdge, obstacle) && obstacle.Top >= oldTop + 64) {
      w.WalkAngle = w.TargetX < boxLeft ? 90 : 270;
    } else if (Overlaps(rightEdge, obstacle) && obstacle.Left >= oldLeft + 64) {
      w.WalkAngle = w.TargetY < boxTop ? 0 : 180;
    } else if (Overlaps(leftEdge, obstacle) && oldLeft >= obstacle.Right()) {
      w.WalkAngle = w.TargetY < boxTop ? 0 : 180;
    }
  };
  if (grid != nullptr && grid->Covers(p)) {
    for (int32_t i : grid->Near(box)) testPatch(patches[static_cast<size_t>(i)]);
  } else {
    for (const TMapObject& patch : patches) testPatch(patch);
  }

  if (!blocked) {
    w.TargetX = tx0;
    w.TargetY = ty0;
    if (const auto heading = HeadingTo(w.X, w.Y, w.TargetX, w.TargetY, THeadingForm::Strict)) {
      w.WalkAngle = *heading;
    }
  }

  const int32_t rx = Rnd(w.X);
  if (w.TargetX - w.Speed <= rx && rx <= w.TargetX + w.Speed) w.X = w.TargetX;
  const int32_t ry = Rnd(w.Y);
  if (w.TargetY - w.Speed <= ry && ry <= w.TargetY + w.Speed) w.Y = w.TargetY;

  w.StepTick = GetTickCount();
  w.Speed = 2.0;
  w.TargetX = tx0;
  w.TargetY = ty0;
}
