// The end of the game: when the flags are set, and what a set flag stops.
#include <gtest/gtest.h>

#include <set>

#include "game/bullets.h"
#include "game/composition.h"
#include "game/game_scene.h"
#include "tests/world_test_kit.h"

namespace {

class EndOfGameTest : public TPlayfieldTest {
 protected:
  void Tick() {
    clock_.Advance(7);
    game_.Process();
  }
  size_t Soldiers() const {
    return ItemsAt(kDepthPlayerLegs).size() + ItemsAt(kDepthPlayerBody).size() +
           ItemsAt(kDepthEnemyLegs).size() + ItemsAt(kDepthEnemyBody).size();
  }
};

}  // namespace

TEST_F(EndOfGameTest, BothFlagsOnOneTickThenTheWorldStandsStill) {
  const int32_t last = AddEnemy(1200, 1000);
  World.Enemies.Items[last].HP = 100;
  const int32_t dead = AddEnemy(1300, 1100);
  World.Enemies.Items[dead].HP = -4;
  World.Enemies.Items[dead].Frame = 40;
  World.PlayerHP = 71;
  BulletLandingAt(0, 1198, 992);  // into the last living enemy, however it steps this tick
  BulletLandingAt(1, 998, 990);   // into the player
  Tick();

  EXPECT_TRUE(World.GameWon);
  EXPECT_TRUE(World.GameLost);
  EXPECT_EQ(World.PlayerHP, 0);
  EXPECT_EQ(World.Enemies.Items[last].HP, -151);
  EXPECT_EQ(World.Enemies.Items[last].Frame, 32);
  EXPECT_EQ(World.Bullets.Count, 0);
  EXPECT_EQ(World.BloodSpots.Count, 2);
  // That tick's frame still shows the soldiers, the last enemy in its first death frame.
  EXPECT_EQ(ItemsAt(kDepthPlayerLegs).size(), 1u);
  EXPECT_EQ(ItemsAt(kDepthPlayerBody).size(), 1u);
  std::multiset<int32_t> bodies;  // the dead one keeps frame 40: 20 ms have not passed
  for (const auto& item : ItemsAt(kDepthBullet)) bodies.insert(item.TexCoord.Pattern);
  EXPECT_EQ(bodies, (std::multiset<int32_t>{32, 40}));

  // From the next tick on nothing moves and no soldier, bullet, marker or dot is queued.
  World.Player.TargetX = 1500;
  World.Player.TargetY = 1000;
  World.ClickRefused = true;
  World.ClickTick = clock_.Now();
  BulletLandingAt(0, 600, 600);
  const TMapBullet parked = World.Bullets.Items[0];
  const double enemyX = World.Enemies.Items[0].X;
  World.MouseX = 0;
  World.MouseY = 300;
  const int32_t aim = World.PlayerAimAngle;
  for (int32_t t = 0; t < 10; ++t) Tick();
  EXPECT_EQ(World.Player.X, 1000);
  EXPECT_EQ(World.PlayerAimAngle, aim);
  EXPECT_EQ(World.Enemies.Items[0].X, enemyX);
  EXPECT_EQ(World.Enemies.Items[last].Frame, 32) << "dying enemies stop too";
  EXPECT_EQ(World.Bullets.Items[0].X, parked.X);
  EXPECT_EQ(Soldiers(), 0u);
  EXPECT_TRUE(ItemsAt(kDepthBullet).empty());
  EXPECT_TRUE(ItemsAt(kDepthMarker).empty());
  EXPECT_TRUE(World.ClickRefused) << "the marker is not even aged";
  EXPECT_EQ(ItemsAt(kDepthMinimap).size(), 4u) << "the frame bars only";
  EXPECT_FALSE(ItemsAt(kDepthGround).empty());
  EXPECT_EQ(ItemsAt(kDepthBlood).size(), 2u);

  // Blood goes on ageing.
  clock_.Advance(14000);
  Tick();
  EXPECT_EQ(ItemsAt(kDepthBlood).size(), 2u);
  EXPECT_EQ(World.BloodSpots.Count, 0);
}

TEST_F(EndOfGameTest, WhoCountsAsLivingAndWhatLoses) {
  const struct {
    const char* what;
    int32_t enemyHP, playerHP;
    bool won, lost;
    int32_t hpAfter;
  } cases[] = {
      {"a healthy enemy", 1000, 500, false, false, 500},
      {"an enemy at exactly 0 is not living", 0, 500, true, false, 500},
      {"a dying enemy is not living", -1, 500, true, false, 500},
      {"player at exactly 0 loses", 1000, 0, false, true, 0},
      {"negative hit points show as 0", 1000, -50, false, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    World.GameWon = World.GameLost = false;
    World.Enemies.Count = 0;
    const int32_t i = AddEnemy(1100, 1000);
    World.Enemies.Items[i].HP = c.enemyHP;
    World.PlayerHP = c.playerHP;
    Tick();
    EXPECT_EQ(World.GameWon, c.won);
    EXPECT_EQ(World.GameLost, c.lost);
    EXPECT_EQ(World.PlayerHP, c.hpAfter);
    // An enemy at 0 is still drawn standing on this tick.
    EXPECT_EQ(ItemsAt(kDepthEnemyLegs).size(), c.enemyHP >= 0 ? 1u : 0u);
  }
}

TEST_F(EndOfGameTest, ThePlayerSurvivesFourHitsPerEnemyLessOne) {
  for (int32_t i = 0; i < 3; ++i) AddEnemy(2000, 300 + 300 * i);  // far off, never shooting
  World.PlayerHP = 3 * 284;
  for (int32_t hit = 1; hit <= 12; ++hit) {
    BulletLandingAt(1, 998, 990);
    Tick();
    EXPECT_EQ(World.GameLost, hit == 12) << "hit " << hit;
  }
}
