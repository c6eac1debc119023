// The recording's integrity hash: the same for equal worlds on every build, different when
// any value that play reads differs.
#include "game/world_hash.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "game/bullets.h"
#include "game/new_game.h"
#include "game/world.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "tests/extended_values.h"

namespace {

// A generated map with some play in it: a bullet of each side, blood, an enemy that fired.
TWorld PlayedWorld() {
  TManualClock clock(1000);
  RandSeed(20240611);
  TWorld w;
  GenerateWorld(w);
  w.Bullets.Count = 2;
  // Steps and distances no double holds: 4.8, 6.05, -0.1 and 3.3 rounded to 64 bits.
  w.Bullets.Items[0] =
      TMapBullet{0,          kBulletSpeed, Ext(-1.25),
                 Ext(510.5), Ext(499.0),   TExtended::FromBits({0xc19999999999999aull, 0x4001})};
  w.Bullets.Items[1] = TMapBullet{1,
                                  TExtended::FromBits({0xcccccccccccccccdull, 0xbffb}),
                                  TExtended::FromBits({0xd333333333333333ull, 0x4000}),
                                  Ext(700.0),
                                  Ext(320.0),
                                  Ext(120.0)};
  w.BloodSpots.Count = 1;
  w.BloodSpots.Items[0] = TBloodSpot{640, 480, 90, 1234};
  w.Enemies.Items[0].FireTick = 900;
  w.Enemies.Items[0].HasFired = true;
  return w;
}

TEST(WorldHash, IsPinnedForAGeneratedWorldOnEveryBuild) {
  // The value every build must give (g++, clang, Windows): a recording made on one is checked
  // on another. Changing it means a new recording format version.
  EXPECT_EQ(WorldHash(PlayedWorld()), 0xa35970167b84f5b9ull);
}

TEST(WorldHash, EqualWorldsHashEqualWhateverTheirStorageHolds) {
  const TWorld a = PlayedWorld();
  TWorld b = PlayedWorld();
  EXPECT_EQ(WorldHash(a), WorldHash(b));
  // The bullets' extended reals leave padding in their storage that no value reaches.
  for (TMapBullet& bullet : b.Bullets.Items) {
    const TMapBullet value = bullet;
    std::memset(static_cast<void*>(&bullet), 0xA5, sizeof bullet);
    // Field by field: a whole record's copy would bring the padding along.
    bullet.Owner = value.Owner;
    bullet.StepX = value.StepX;
    bullet.StepY = value.StepY;
    bullet.X = value.X;
    bullet.Y = value.Y;
    bullet.Travelled = value.Travelled;
  }
  EXPECT_EQ(WorldHash(a), WorldHash(b));
  // Records past a list's count are not read by play (an enemy's last shot aside).
  b.Bullets.Items[5].X = Ext(77);
  b.BloodSpots.Items[9].Tick = 5;
  b.Trees[kMaxMapObjects - 1].Pattern = 3;
  b.Enemies.Items[kMaxEnemies - 1].HP = 55;
  EXPECT_EQ(WorldHash(a), WorldHash(b));
}

TEST(WorldHash, ChangesWithAnyValuePlayReads) {
  const struct {
    const char* field;
    std::function<void(TWorld&)> change;
  } cases[] = {
      {"map width", [](TWorld& w) { w.MapWidth += 384; }},
      {"a ground tile", [](TWorld& w) { w.GroundTiles.back().X += 1; }},
      {"a rough patch's pattern", [](TWorld& w) { w.RoughPatches[0].Pattern ^= 1; }},
      {"the tree count", [](TWorld& w) { --w.TreeCount; }},
      {"the refused click's time", [](TWorld& w) { w.ClickTick += 1; }},
      {"the player's x by one ulp", [](TWorld& w) { w.Player.X = std::nextafter(w.Player.X, 1e9); }},
      {"the player's step time", [](TWorld& w) { w.Player.StepTick += 1; }},
      {"the player's aim", [](TWorld& w) { w.PlayerAimAngle += 1; }},
      {"an enemy's hit points", [](TWorld& w) { w.Enemies.Items[0].HP -= 1; }},
      {"an enemy's y", [](TWorld& w) { w.Enemies.Items[1].Y += 0.5; }},
      {"the last shot of an enemy past the count",
       [](TWorld& w) { w.Enemies.Items[kMaxEnemies - 1].FireTick += 1; }},
      {"whether an enemy past the count fired",
       [](TWorld& w) { w.Enemies.Items[kMaxEnemies - 1].HasFired = true; }},
      {"a bullet's step by one ulp",
       [](TWorld& w) { w.Bullets.Items[1].StepX = OneUlpOut(w.Bullets.Items[1].StepX); }},
      {"a bullet's owner", [](TWorld& w) { w.Bullets.Items[0].Owner = 1; }},
      {"the bullet count", [](TWorld& w) { w.Bullets.Count = 1; }},
      {"a blood spot's time", [](TWorld& w) { w.BloodSpots.Items[0].Tick += 1; }},
      {"the view", [](TWorld& w) { w.ViewRect.Top += 1; }},
      {"the outline view", [](TWorld& w) { w.ShowItemBounds = true; }},
      {"a won game", [](TWorld& w) { w.GameWon = true; }},
      {"the mouse", [](TWorld& w) { w.MouseY += 1; }},
  };
  const TWorld base = PlayedWorld();
  const uint64_t baseHash = WorldHash(base);
  for (const auto& c : cases) {
    TWorld changed = base;
    c.change(changed);
    ASSERT_FALSE(changed == base) << c.field;
    EXPECT_NE(WorldHash(changed), baseHash) << c.field;
  }
}

}  // namespace
