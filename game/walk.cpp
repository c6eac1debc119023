#include "game/walk.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>

#include "game/angle_tables.h"
#include "game/heading.h"
#include "game/sprites.h"
#include "game/world.h"
#include "platform/clock.h"
#include "platform/random.h"

namespace {

// Sides of the grid in cells at most (plus one), whatever the spread of the patches.
constexpr int64_t kMaxCellsAcross = 64;

}  // namespace

TPatches RoughPatchesOf(const TWorld& w) {
  return TPatches(w.RoughPatches.data(), static_cast<size_t>(std::clamp(w.RoughCount, 0, kMaxMapObjects)));
}

void TPatchGrid::Build(TPatches patches) {
  const int32_t n = static_cast<int32_t>(patches.size());
  // Four plain integers each, so equal patches are equal bytes.
  static_assert(sizeof(TMapObject) == 4 * sizeof(int32_t));
  if (built_ && patches.size() == filed_.size() &&
      (patches.empty() || std::memcmp(filed_.data(), patches.data(), patches.size_bytes()) == 0)) {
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
  for (const TMapObject& patch : patches) {
    minX = std::min<int64_t>(minX, patch.X);
    minY = std::min<int64_t>(minY, patch.Y);
    maxX = std::max<int64_t>(maxX, patch.X);
    maxY = std::max<int64_t>(maxY, patch.Y);
  }
  originX_ = minX;
  originY_ = minY;
  // Cells are a power of two wide, so that finding one is a shift rather than a division.
  cellShift_ = 6;
  while (std::max(maxX - minX, maxY - minY) >> cellShift_ >= kMaxCellsAcross) ++cellShift_;
  cols_ = ((maxX - minX) >> cellShift_) + 1;
  rows_ = ((maxY - minY) >> cellShift_) + 1;

  // Counting sort of the patches into the cells of their corners; each cell's list comes out in
  // ascending patch order.
  auto cellOf = [&](const TMapObject& patch) {
    return static_cast<size_t>(((patch.Y - originY_) >> cellShift_) * cols_ +
                               ((patch.X - originX_) >> cellShift_));
  };
  start_.assign(static_cast<size_t>(cols_ * rows_ + 1), 0);
  for (const TMapObject& patch : patches) ++start_[cellOf(patch) + 1];
  for (size_t c = 1; c < start_.size(); ++c) start_[c] += start_[c - 1];
  items_.resize(static_cast<size_t>(n));
  fill_.assign(start_.begin(), start_.end() - 1);
  for (int32_t i = 0; i < n; ++i) {
    const TMapObject& patch = patches[static_cast<size_t>(i)];
    items_[static_cast<size_t>(fill_[cellOf(patch)]++)] = TFiled{patch.X, patch.Y, i};
  }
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

  // Every patch the box overlaps blocks the step; of those that turn the soldier, the last in
  // array order has the last word, as if each overrode the one before.
  bool blocked = false;
  int32_t turnedBy = -1;
  int32_t turn = 0;
  auto testPatch = [&](int32_t px, int32_t py, int32_t index) {
    const TArea obstacle{int64_t{px} + p.ObstacleDX, int64_t{py} + p.ObstacleDY, p.ObstacleWidth,
                         p.ObstacleHeight};
    if (!Overlaps(obstacle, box)) return;
    blocked = true;
    if (index < turnedBy) return;
    if (Overlaps(topEdge, obstacle) && oldTop >= obstacle.Bottom()) {
      turn = w.TargetX < boxLeft ? 90 : 270;
    } else if (Overlaps(bottomEdge, obstacle) && obstacle.Top >= oldTop + 64) {
      turn = w.TargetX < boxLeft ? 90 : 270;
    } else if (Overlaps(rightEdge, obstacle) && obstacle.Left >= oldLeft + 64) {
      turn = w.TargetY < boxTop ? 0 : 180;
    } else if (Overlaps(leftEdge, obstacle) && oldLeft >= obstacle.Right()) {
      turn = w.TargetY < boxTop ? 0 : 180;
    } else {
      return;
    }
    turnedBy = index;
  };
  if (grid != nullptr) {
    // The corners of the obstacles that can overlap the box.
    grid->Visit(box.Left - p.ObstacleDX - p.ObstacleWidth + 1, box.Top - p.ObstacleDY - p.ObstacleHeight + 1,
                box.Right() - p.ObstacleDX - 1, box.Bottom() - p.ObstacleDY - 1,
                [&](const TPatchGrid::TFiled& f) { testPatch(f.X, f.Y, f.Index); });
  } else {
    for (int32_t i = 0; i < static_cast<int32_t>(patches.size()); ++i)
      testPatch(patches[static_cast<size_t>(i)].X, patches[static_cast<size_t>(i)].Y, i);
  }
  if (turnedBy != -1) w.WalkAngle = turn;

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
