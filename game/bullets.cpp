#include "game/bullets.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "game/angle_tables.h"
#include "game/composition.h"
#include "game/walk.h"
#include "gfx/draw_list.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "platform/numeric.h"

namespace {

constexpr int64_t kEnemyBoxSide = 32;

}  // namespace

bool LaunchBullet(TWorld& w, uint8_t owner, int32_t angle, long double cx, long double cy) {
  if (w.Bullets.Full()) return false;
  // sin and cos of (angle + 90) degrees.
  const TSinCosExt& turn = kBulletSinCos[AngleTableIndex(angle)];
  const long double s = turn.Sin;
  const long double c = turn.Cos;
  // The muzzle sits a little further out when the shot goes right.
  const long double k = c < 0 ? 2.0L : 4.0L;
  TMapBullet& b = w.Bullets.Items[w.Bullets.Count];
  b.Owner = owner;
  b.StepX = c * kBulletSpeed;
  b.StepY = s * kBulletSpeed;
  b.X = cx - 2.0L - k * s;
  b.Y = cy - k * c;
  b.Travelled = 0;
  ++w.Bullets.Count;
  return true;
}

void CreateBloodSpot(TWorld& w, double x, double y) {
  const int32_t angle = Random(360);
  if (w.BloodSpots.Full()) return;
  TBloodSpot& spot = w.BloodSpots.Items[w.BloodSpots.Count];
  spot.X = Rnd(x);
  spot.Y = Rnd(y);
  spot.Angle = angle;
  spot.Tick = GetTickCount();
  ++w.BloodSpots.Count;
}

void BulletPass(TWorld& w) {
  // Soldiers do not move during the pass, so their boxes are rounded once for all bullets.
  const TArea playerBody = SoldierBody(w.Player.X, w.Player.Y);
  const int32_t enemyCount = std::clamp(w.Enemies.Count, 0, kMaxEnemies);
  // Enemy hit boxes ordered by their left edge: a bullet looks only at the few whose left edge
  // lies within 32 pixels of its own, then takes the first of them in array order.
  struct TBox {
    int64_t left, top;
    int32_t index;
  };
  std::array<TBox, kMaxEnemies> boxes;
  for (int32_t e = 0; e < enemyCount; ++e) {
    const TArea a = SoldierBody(w.Enemies.Items[e].X, w.Enemies.Items[e].Y, kEnemyBoxSide, kEnemyBoxSide);
    boxes[e] = TBox{a.Left, a.Top, e};
  }
  std::sort(boxes.begin(), boxes.begin() + enemyCount,
            [](const TBox& a, const TBox& b) { return a.left < b.left; });
  auto firstHit = [&](const TArea& box) {
    int32_t found = -1;
    auto it = std::upper_bound(boxes.begin(), boxes.begin() + enemyCount, box.Left - kEnemyBoxSide,
                               [](int64_t v, const TBox& b) { return v < b.left; });
    for (; it != boxes.begin() + enemyCount && it->left < box.Right(); ++it) {
      if (found != -1 && it->index > found) continue;
      if (it->top < box.Bottom() && box.Top < it->top + kEnemyBoxSide && w.Enemies.Items[it->index].HP >= 0) {
        found = it->index;
      }
    }
    return found;
  };
  int32_t i = 0;
  while (i < std::min(w.Bullets.Count, kMaxBullets)) {
    TMapBullet& b = w.Bullets.Items[i];
    b.X += b.StepX;
    b.Y -= b.StepY;
    b.Travelled += std::fabs(b.StepX) + std::fabs(b.StepY);
    if (b.Travelled >= kBulletRange) {
      w.Bullets.Delete(i);
      continue;
    }

    const int32_t rx = Rnd(b.X);
    const int32_t ry = Rnd(b.Y);
    const TArea box{rx, ry, 3, 3};
    if (b.Owner == 1 && Overlaps(playerBody, box)) {
      w.PlayerHP = SaturatingAdd(w.PlayerHP, -int64_t{kEnemyBulletDamage});
      CreateBloodSpot(w, w.Player.X, w.Player.Y);
      w.Bullets.Delete(i);
      continue;
    }

    if (b.Owner == 0) {
      const int32_t e = firstHit(box);
      if (e != -1) {
        TEnemy& enemy = w.Enemies.Items[e];
        enemy.HP = SaturatingAdd(enemy.HP, -int64_t{kPlayerBulletDamage});
        CreateBloodSpot(w, enemy.X, enemy.Y);
        w.Bullets.Delete(i);
        if (enemy.HP < 0) enemy.Frame = kFirstDeathFrame;
        continue;
      }
    }

    QueueBulletAt(w, b.Owner, rx, ry);
    ++i;
  }
}

void BloodPass(TWorld& w) {
  // One reading of the counter ages the whole pass. The real counter costs tens of nanoseconds
  // a reading, which over thousands of spots would eat the tick; within one pass it can move
  // only by the pass's own duration, so at worst a spot goes one tick later.
  const uint32_t now = GetTickCount();
  // Expired spots are squeezed out in one sweep; the survivors keep their order, exactly as
  // deleting them one by one would leave them.
  const int32_t count = std::clamp(w.BloodSpots.Count, 0, kMaxBloodSpots);
  int32_t kept = 0;
  for (int32_t i = 0; i < count; ++i) {
    const TBloodSpot spot = w.BloodSpots.Items[i];
    // A full draw list takes no more sprites; on a crowded frame that is most of the spots.
    if (DrawList != nullptr && DrawList->Count() < DrawList->Capacity()) QueueBloodSpot(w, spot);
    if (now - spot.Tick >= kBloodLifetime) continue;
    if (kept != i) w.BloodSpots.Items[kept] = spot;
    ++kept;
  }
  w.BloodSpots.Count = kept;
}
