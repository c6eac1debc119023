// The walk step every soldier takes, and the game's rectangle overlap rule.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "game/world.h"
#include "platform/numeric.h"

// A game rectangle (left, top, width, height) in 64 bits, so that sums of positions a saved
// game may bring never overflow.
struct TArea {
  int64_t Left = 0, Top = 0, Width = 0, Height = 0;
  int64_t Right() const { return Left + Width; }
  int64_t Bottom() const { return Top + Height; }
};

// Strict on all four sides: an edge line overlaps only where it lies strictly inside the
// other's span, and touching rectangles do not overlap.
inline bool Overlaps(const TArea& a, const TArea& b) {
  return a.Left < b.Right() && b.Left < a.Right() && a.Top < b.Bottom() && b.Top < a.Bottom();
}

// The body of a soldier standing at (x, y): what enemy bullets hit on the player, what a tree
// over the player shades and what must be on screen for an enemy to fire. Player bullets hit
// an enemy's 32 x 32 box with the same corner.
inline TArea SoldierBody(double x, double y, int64_t width = 23, int64_t height = 29) {
  return TArea{int64_t{Rnd(x)} - 12, int64_t{Rnd(y)} - 23, width, height};
}

// Where a soldier's box sits against its position, and how a rough patch at (px, py) blocks it.
struct TWalkParams {
  int32_t BoxOffset;
  int32_t ObstacleDX, ObstacleDY, ObstacleWidth, ObstacleHeight;
};

inline constexpr TWalkParams kPlayerWalk{-32, 20, 20, 40, 20};
inline constexpr TWalkParams kEnemyWalk{0, 50, 50, 40, 30};

// The rough patches that block walking: the first RoughCount of the world's.
using TPatches = std::span<const TMapObject>;
TPatches RoughPatchesOf(const TWorld& w);

// The rough patches filed by the cell of their top-left corner, cells of at least 64 pixels, so
// that a step or a choice of target looks only at the patches near it instead of at all of them.
// It is valid until the patches change (the tick builds one at its start, since nothing changes
// them during a tick).
class TPatchGrid {
 public:
  struct TFiled {
    int32_t X, Y;  // the patch's corner
    int32_t Index;
  };

  // Files the patches; does nothing when they are the ones filed last time.
  void Build(TPatches patches);
  // Calls f(filed) for a superset of the patches whose corner lies in [left, right] x [top,
  // bottom], each once; cell by cell, so the order is that of the indices only within a cell.
  template <class F>
  void Visit(int64_t left, int64_t top, int64_t right, int64_t bottom, F&& f) const;

 private:
  int64_t originX_ = 0, originY_ = 0;
  int cellShift_ = 6;  // cells are 2^cellShift_ pixels wide
  int64_t cols_ = 0, rows_ = 0;
  std::vector<int32_t> start_;  // per cell, into items_; one more entry than cells
  std::vector<TFiled> items_;
  std::vector<int32_t> fill_;
  std::vector<TMapObject> filed_;  // the patches as filed, to notice a change
  bool built_ = false;
};

template <class F>
void TPatchGrid::Visit(int64_t left, int64_t top, int64_t right, int64_t bottom, F&& f) const {
  if (cols_ == 0) return;
  left -= originX_, right -= originX_, top -= originY_, bottom -= originY_;
  if (right < 0 || bottom < 0 || right < left || bottom < top) return;
  const int64_t c0 = std::max<int64_t>(left, 0) >> cellShift_, c1 = std::min(right >> cellShift_, cols_ - 1);
  const int64_t r0 = std::max<int64_t>(top, 0) >> cellShift_, r1 = std::min(bottom >> cellShift_, rows_ - 1);
  if (c0 > c1) return;
  for (int64_t r = r0; r <= r1; ++r) {
    const size_t first = static_cast<size_t>(r * cols_ + c0), last = static_cast<size_t>(r * cols_ + c1);
    // A row's cells are side by side: their lists run on from one to the next.
    for (int32_t k = start_[first]; k < start_[last + 1]; ++k) f(items_[static_cast<size_t>(k)]);
  }
}

// One step towards the target (at most one per call, at least 2 ms apart), sliding along rough
// patches; arrival stops the walk (TargetX = -1, Frame = 0). With a grid built for the current
// patches the step visits only those near it, with the same result as scanning them all.
void WalkStep(TSoldier& w, const TWalkParams& p, TPatches patches, const TPatchGrid* grid = nullptr);

// The legs' next frame, when the soldier walks and its animation interval has passed.
void AnimateSoldier(TSoldier& s);
