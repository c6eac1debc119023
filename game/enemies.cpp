#include "game/enemies.h"

#include <algorithm>

#include "game/bullets.h"
#include "game/heading.h"
#include "game/sound_events.h"
#include "game/sprites.h"
#include "game/walk.h"
#include "game/world.h"
#include "platform/clock.h"
#include "platform/numeric.h"
#include "platform/random.h"

namespace {

// Around a rough patch at (px, py), the targets an enemy may not choose: those inside or on the
// border of (px + DX, py + DY, Width, Height).
constexpr struct { int32_t DX, DY, Width, Height; } kRefusedTargets{-10, -10, 90, 60};

bool RefusedBy(int64_t px, int64_t py, int32_t tx, int32_t ty) {
  const int64_t left = px + kRefusedTargets.DX;
  const int64_t top = py + kRefusedTargets.DY;
  return left <= tx && tx <= left + kRefusedTargets.Width && top <= ty && ty <= top + kRefusedTargets.Height;
}

// Whether any rough patch refuses the target; with a grid only those whose corner lies near it.
bool TargetRefused(TPatches patches, const TPatchGrid* grid, int32_t tx, int32_t ty) {
  if (grid == nullptr) {
    return std::any_of(patches.begin(), patches.end(),
                       [&](const TMapObject& patch) { return RefusedBy(patch.X, patch.Y, tx, ty); });
  }
  bool refused = false;
  grid->Visit(int64_t{tx} - kRefusedTargets.DX - kRefusedTargets.Width,
              int64_t{ty} - kRefusedTargets.DY - kRefusedTargets.Height, int64_t{tx} - kRefusedTargets.DX,
              int64_t{ty} - kRefusedTargets.DY,
              [&](const TPatchGrid::TFiled& f) { refused = refused || RefusedBy(f.X, f.Y, tx, ty); });
  return refused;
}

void DrawTarget(TEnemy& e) {
  e.TargetX = SaturatingAdd(int64_t{Rnd(e.X)} - 400, Random(800));
  e.TargetY = SaturatingAdd(int64_t{Rnd(e.Y)} - 300, Random(600));
}

// Brings v back to [low, high]: the low edge is tested first and the high edge after it, so
// on a map narrower than two margins the high edge wins. True when v moved.
bool PullInside(double& v, double low, double high) {
  bool pulled = false;
  if (v < low) {
    v = low;
    pulled = true;
  }
  if (v > high) {
    v = high;
    pulled = true;
  }
  return pulled;
}

bool ElapsedAtLeast(uint32_t since, int64_t interval) {
  return int64_t{GetTickCount() - since} >= interval;
}

// An enemy that has not fired since the program started is ready at once: its FireTick of 0 is
// no shot, and read as one it would hold fire for 450 ms after every wrap of the tick count.
bool ReadyToFire(const TEnemy& e) {
  return !e.HasFired || GetTickCount() - e.FireTick >= kEnemyFireInterval;
}

}  // namespace

void UpdateEnemy(TWorld& w, TSoundEvents& events, int32_t index, TPatches patches, const TPatchGrid* grid) {
  if (index < 0 || index >= std::min(w.Enemies.Count, kMaxEnemies)) return;
  const TEnemy& stored = w.Enemies.Items[index];
  TEnemy e = stored;

  if (e.HP < 0) {
    if (e.Frame <= kLastDyingFrame && ElapsedAtLeast(e.AnimTick, 20)) {
      ++e.Frame;
      e.AnimTick = GetTickCount();
    }
    w.Enemies.Items[index] = e;
    return;
  }

  if (const auto face = HeadingTo(e.X, e.Y, w.Player.X, w.Player.Y, THeadingForm::Inclusive))
    e.FaceAngle = *face;

  const double right = static_cast<double>(w.MapWidth) - kEnemyMargin;
  const double bottom = static_cast<double>(w.MapHeight) - kEnemyMargin;
  const bool pulledX = PullInside(e.X, kEnemyMargin, right);
  const bool pulledY = PullInside(e.Y, kEnemyMargin, bottom);
  // Either pull drops the target, which TargetX alone marks.
  if (pulledX || pulledY) e.TargetX = -1;

  // Drawn on every tick, so the random sequence does not depend on the timers.
  const int32_t roll = Random(3);

  // Visibility is judged where the enemy stood before this tick's margin correction.
  const TArea seen = SoldierBody(stored.X, stored.Y);
  const TArea view{w.ViewRect.Left, w.ViewRect.Top, int64_t{w.ViewRect.Right} - w.ViewRect.Left,
                   int64_t{w.ViewRect.Bottom} - w.ViewRect.Top};
  if (ReadyToFire(e) && roll == 2 && Overlaps(seen, view)) {
    if (LaunchBullet(w, 1, e.FaceAngle, TExtended::FromDouble(e.X), TExtended::FromDouble(e.Y)))
      events.Queue(TSound::EnemyShot, e.X, e.Y, index);
    e.FireTick = GetTickCount();
    e.HasFired = true;
  }

  if (e.TargetX == -1) {
    DrawTarget(e);
    bool found = true;
    for (int32_t draws = 1; TargetRefused(patches, grid, e.TargetX, e.TargetY); ++draws) {
      if (draws == kMaxTargetDraws) {
        found = false;
        e.TargetX = -1;
        break;
      }
      DrawTarget(e);
    }
    if (found) {
      if (const auto heading = HeadingTo(e.X, e.Y, e.TargetX, e.TargetY, THeadingForm::Inclusive)) {
        e.WalkAngle = *heading;
      }
      e.Speed = 2.0;
      e.AnimInterval = 20;
    }
  }

  AnimateSoldier(e);

  WalkStep(e, kEnemyWalk, patches, grid);

  w.Enemies.Items[index] = e;
}
