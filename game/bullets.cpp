#include "game/bullets.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "game/composition.h"
#include "game/walk.h"
#include "platform/clock.h"
#include "platform/numeric.h"
#include "platform/random.h"

namespace {

int32_t SaturatingSub(int32_t a, int32_t b) { return SaturatingAdd(a, -int64_t{b}); }

// The body that enemy bullets hit, shared with the tree shading and an enemy's visibility.
TArea BodyOf(double x, double y, int64_t width, int64_t height) {
  return TArea{int64_t{Rnd(x)} - 12, int64_t{Rnd(y)} - 23, width, height};
}

}  // namespace

bool LaunchBullet(uint8_t owner, int32_t angle, long double cx, long double cy) {
  if (Bullets == nullptr || Bullets->Full()) return false;
  const long double u = (static_cast<long double>(angle) + 90.0L) * std::numbers::pi_v<long double> / 180.0L;
  const long double s = std::sin(u);
  const long double c = std::cos(u);
  // The muzzle sits a little further out when the shot goes right.
  const long double k = c < 0 ? 2.0L : 4.0L;
  TMapBullet& b = Bullets->Items[Bullets->Count];
  b.Owner = owner;
  b.StepX = c * kBulletSpeed;
  b.StepY = s * kBulletSpeed;
  b.X = cx - 2.0L - k * s;
  b.Y = cy - k * c;
  b.Travelled = 0;
  ++Bullets->Count;
  return true;
}

void CreateBloodSpot(double x, double y) {
  const int32_t angle = Random(360);
  if (BloodSpots == nullptr || BloodSpots->Full()) return;
  TBloodSpot& spot = BloodSpots->Items[BloodSpots->Count];
  spot.X = Rnd(x);
  spot.Y = Rnd(y);
  spot.Angle = angle;
  spot.Tick = GetTickCount();
  ++BloodSpots->Count;
}

void BulletPass() {
  if (Bullets == nullptr) return;
  // Soldiers do not move during the pass, so their boxes are rounded once for all bullets.
  const TArea playerBody = BodyOf(PlayerX, PlayerY, 23, 29);
  const int32_t enemyCount = Enemies == nullptr ? 0 : std::clamp(Enemies->Count, 0, kMaxEnemies);
  // As (left, top, right, bottom): the scan of every player bullet over every enemy stays
  // within a few cache lines.
  struct TBox {
    int64_t left, top, right, bottom;
  };
  std::array<TBox, kMaxEnemies> enemyBoxes;
  for (int32_t e = 0; e < enemyCount; ++e) {
    const TArea a = BodyOf(Enemies->Items[e].X, Enemies->Items[e].Y, 32, 32);
    enemyBoxes[e] = TBox{a.Left, a.Top, a.Right(), a.Bottom()};
  }
  int32_t i = 0;
  while (i < std::min(Bullets->Count, kMaxBullets)) {
    TMapBullet& b = Bullets->Items[i];
    b.X += b.StepX;
    b.Y -= b.StepY;
    b.Travelled += std::fabs(b.StepX) + std::fabs(b.StepY);
    if (b.Travelled >= kBulletRange) {
      Bullets->Delete(i);
      continue;
    }

    const TArea box{Rnd(b.X), Rnd(b.Y), 3, 3};
    const int64_t bx0 = box.Left, bx1 = box.Right(), by0 = box.Top, by1 = box.Bottom();
    if (b.Owner == 1 && Overlaps(playerBody, box)) {
      PlayerHP = SaturatingSub(PlayerHP, kEnemyBulletDamage);
      CreateBloodSpot(PlayerX, PlayerY);
      Bullets->Delete(i);
      continue;
    }

    bool hit = false;
    if (b.Owner == 0) {
      for (int32_t e = 0; e < enemyCount; ++e) {
        TEnemy& enemy = Enemies->Items[e];
        const TBox& eb = enemyBoxes[e];
        if (!(eb.left < bx1 && bx0 < eb.right && eb.top < by1 && by0 < eb.bottom) || enemy.HP < 0) continue;
        enemy.HP = SaturatingSub(enemy.HP, kPlayerBulletDamage);
        CreateBloodSpot(enemy.X, enemy.Y);
        Bullets->Delete(i);
        if (enemy.HP < 0) enemy.Frame = kFirstDeathFrame;
        hit = true;
        break;
      }
    }
    if (hit) continue;

    QueueBullet(b);
    ++i;
  }
}

void BloodPass() {
  if (BloodSpots == nullptr) return;
  // Expired spots are squeezed out in one sweep; the survivors keep their order, exactly as
  // deleting them one by one would leave them.
  const int32_t count = std::clamp(BloodSpots->Count, 0, kMaxBloodSpots);
  int32_t kept = 0;
  for (int32_t i = 0; i < count; ++i) {
    const TBloodSpot spot = BloodSpots->Items[i];
    QueueBloodSpot(spot);
    if (GetTickCount() - spot.Tick >= kBloodLifetime) continue;
    BloodSpots->Items[kept++] = spot;
  }
  BloodSpots->Count = kept;
}
