#include "game/bullets.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#include "game/angle_tables.h"
#include "game/sound_events.h"
#include "game/walk.h"
#include "gfx/draw_list.h"
#include "platform/clock.h"
#include "platform/numeric.h"
#include "platform/random.h"

namespace {

constexpr int64_t kEnemyBoxSide = 32;

// Enemy hit boxes filed by the 32 x 32 cell of their top-left corner, hashed into a fixed
// number of buckets, each bucket a chain in index order. A 3 x 3 bullet can touch only boxes
// whose corner lies less than 32 pixels to its left and above it, or under it: four cells at
// most. It takes the lowest index among the living boxes it overlaps, as a scan of every enemy
// in order would; boxes of other cells that share a bucket fail the exact test. Chains rather
// than a counting sort: filing costs a pass over the enemies, not one over every bucket too,
// which in a game with a few bullets in flight was most of the bullets' time.
class TEnemyCells {
 public:
  // Nothing is filed until the first question: enemy bullets hit only the player, and a tick
  // without a bullet of the player's in flight needs no filing.
  TEnemyCells(const TEnemyArray& enemies, int32_t count) : enemies_(enemies), count_(count) {}

  // The lowest-indexed living enemy whose box overlaps `box`, or -1.
  int32_t FirstHit(const TArea& box) {
    if (!filed_) File();
    int32_t found = -1;
    const int64_t x0 = (box.Left - kEnemyBoxSide + 1) >> kShift, x1 = (box.Right() - 1) >> kShift;
    const int64_t y0 = (box.Top - kEnemyBoxSide + 1) >> kShift, y1 = (box.Bottom() - 1) >> kShift;
    for (int64_t x = x0; x <= x1; ++x) {
      for (int64_t y = y0; y <= y1; ++y) {
        for (int32_t e = first_[Bucket(x, y)]; e != kNone; e = box_[static_cast<size_t>(e)].next) {
          if (found != -1 && e > found) break;  // ascending within the chain
          const TFiled& f = box_[static_cast<size_t>(e)];
          if (f.left > box.Left - kEnemyBoxSide && f.left < box.Right() && f.top > box.Top - kEnemyBoxSide &&
              f.top < box.Bottom() && enemies_.Items[e].HP >= 0) {
            found = e;
            break;
          }
        }
      }
    }
    return found;
  }

 private:
  void File() {
    filed_ = true;
    first_.fill(kNone);
    for (int32_t e = count_ - 1; e >= 0; --e) {
      const TArea a = SoldierBody(enemies_.Items[e].X, enemies_.Items[e].Y, kEnemyBoxSide, kEnemyBoxSide);
      const size_t b = Bucket(a.Left >> kShift, a.Top >> kShift);
      box_[static_cast<size_t>(e)] = TFiled{a.Left, a.Top, first_[b]};
      first_[b] = static_cast<int16_t>(e);
    }
  }

  static constexpr int kShift = 5;  // 32-pixel cells
  static constexpr size_t kBuckets = 1024;
  static constexpr int16_t kNone = -1;

  static size_t Bucket(int64_t x, int64_t y) {
    const uint64_t h =
        static_cast<uint64_t>(x) * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(y) * 0xC2B2AE3D27D4EB4Full;
    return static_cast<size_t>(h >> 54);  // the top 10 bits
  }

  struct TFiled {
    int64_t left, top;
    int16_t next;  // the next enemy of the bucket, or kNone
  };
  const TEnemyArray& enemies_;
  const int32_t count_;
  bool filed_ = false;
  // Left unset until filed: clearing them for every tick would cost more than the filing.
  std::array<TFiled, kMaxEnemies> box_;
  std::array<int16_t, kBuckets> first_;  // each bucket's lowest-indexed enemy, or kNone
};

}  // namespace

bool LaunchBullet(TWorld& w, uint8_t owner, int32_t angle, TExtended cx, TExtended cy) {
  if (w.Bullets.Full()) return false;
  // sin and cos of (angle + 90) degrees.
  const TSinCosExt& turn = kBulletSinCos[AngleTableIndex(angle)];
  const TExtended s = TExtended::FromBits(turn.Sin);
  const TExtended c = TExtended::FromBits(turn.Cos);
  // The muzzle sits a little further out when the shot goes right.
  const TExtended k = TExtended::FromInt(c < TExtended() ? 2 : 4);
  TMapBullet& b = w.Bullets.Items[w.Bullets.Count];
  b.Owner = owner;
  b.StepX = c * kBulletSpeed;
  b.StepY = s * kBulletSpeed;
  b.X = cx - TExtended::FromInt(2) - k * s;
  b.Y = cy - k * c;
  b.Travelled = TExtended();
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

TBulletSightings SightBullets(const TWorld& w) {
  TBulletSightings seen;
  const int32_t count = std::clamp(w.Bullets.Count, 0, kMaxBullets);
  for (int32_t i = 0; i < count; ++i) {
    const TMapBullet& b = w.Bullets.Items[i];
    seen.Items[static_cast<size_t>(seen.Count++)] = TBulletSighting{Rnd(b.X), Rnd(b.Y), b.Owner};
  }
  return seen;
}

void BulletPass(TWorld& w, TSoundEvents& events, TBulletSightings* sightings) {
  if (sightings != nullptr) sightings->Count = 0;
  // Soldiers do not move during the pass, so their boxes are rounded once for all bullets.
  const TArea playerBody = SoldierBody(w.Player.X, w.Player.Y);
  const int32_t enemyCount = std::clamp(w.Enemies.Count, 0, kMaxEnemies);
  TEnemyCells cells(w.Enemies, enemyCount);
  // Spent bullets are squeezed out in one sweep: the survivors keep their order, as deleting
  // each where it stops would leave them, without moving the rest of the list every time. A
  // survivor's new position is stored once, in the slot it moves to; a spent bullet's slot is
  // past the list's end or taken by a later survivor, so its last flight is never written.
  const int32_t count = std::clamp(w.Bullets.Count, 0, kMaxBullets);
  TMapBullet* const bullets = w.Bullets.Items.data();
  const TExtended range = kBulletRange;
  int32_t kept = 0;
  for (int32_t i = 0; i < count; ++i) {
    const TMapBullet& b = bullets[i];
    const TExtended x = b.X + b.StepX;
    const TExtended y = b.Y - b.StepY;
    const TExtended travelled = b.Travelled + (Abs(b.StepX) + Abs(b.StepY));
    if (travelled >= range) continue;

    const int32_t rx = Rnd(x);
    const int32_t ry = Rnd(y);
    const TArea box{rx, ry, 3, 3};
    if (b.Owner == 1 && Overlaps(playerBody, box)) {
      w.PlayerHP = SaturatingAdd(w.PlayerHP, -int64_t{kEnemyBulletDamage});
      CreateBloodSpot(w, w.Player.X, w.Player.Y);
      events.Queue(TSound::PlayerHit, w.Player.X, w.Player.Y, kSoundOfPlayer);
      continue;
    }

    if (b.Owner == 0) {
      const int32_t e = cells.FirstHit(box);
      if (e != -1) {
        TEnemy& enemy = w.Enemies.Items[e];
        enemy.HP = SaturatingAdd(enemy.HP, -int64_t{kPlayerBulletDamage});
        CreateBloodSpot(w, enemy.X, enemy.Y);
        events.Queue(TSound::EnemyHit, enemy.X, enemy.Y, e);
        if (enemy.HP < 0) {
          enemy.Frame = kFirstDeathFrame;
          events.Queue(TSound::EnemyDeath, enemy.X, enemy.Y, e);
        }
        continue;
      }
    }

    if (sightings != nullptr)
      sightings->Items[static_cast<size_t>(sightings->Count++)] = TBulletSighting{rx, ry, b.Owner};
    TMapBullet& to = bullets[kept];
    if (kept != i) {
      // The steps are copied as bytes: loading and storing extended values costs far more.
      to.Owner = b.Owner;
      std::memcpy(&to.StepX, &b.StepX, sizeof to.StepX);
      std::memcpy(&to.StepY, &b.StepY, sizeof to.StepY);
    }
    to.X = x;
    to.Y = y;
    to.Travelled = travelled;
    ++kept;
  }
  w.Bullets.Count = kept;
}

void AgeBloodSpots(TWorld& w) {
  // One reading of the counter ages the whole pass. The real counter costs tens of nanoseconds
  // a reading, which over thousands of spots would eat the tick; within one pass it can move
  // only by the pass's own duration, so at worst a spot goes one tick later.
  const uint32_t now = GetTickCount();
  // Expired spots are squeezed out in one sweep; the survivors keep their order, exactly as
  // deleting them one by one would leave them. Few go at a time, so the survivors are moved a
  // run at a time.
  const int32_t count = std::clamp(w.BloodSpots.Count, 0, kMaxBloodSpots);
  TBloodSpot* const spots = w.BloodSpots.Items.data();
  auto lasts = [&](int32_t i) { return now - spots[i].Tick < kBloodLifetime; };
  int32_t kept = 0;
  for (int32_t i = 0; i < count;) {
    int32_t end = i;
    while (end < count && lasts(end)) ++end;
    if (kept != i) std::memmove(spots + kept, spots + i, static_cast<size_t>(end - i) * sizeof(TBloodSpot));
    kept += end - i;
    for (i = end; i < count && !lasts(i);) ++i;
  }
  w.BloodSpots.Count = kept;
}
