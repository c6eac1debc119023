// The order of the steps inside one tick, seen from outside: which random draw goes to whom,
// which view an enemy is judged against, and when a fresh enemy bullet first moves. Each step
// has its own tests; these pin how WorldTick strings them together, which the replays depend on.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "game/bullets.h"
#include "game/composition.h"
#include "game/enemies.h"
#include "game/tick.h"
#include "platform/numeric.h"
#include "tests/extended_values.h"
#include "tests/world_test_kit.h"

namespace {

class TickOrderTest : public TPlayfieldTest {
 protected:
  void Tick() {
    TSprites sprites = game_.Sprites();
    WorldTick(World, grid_, SoundEvents, sprites);
  }
  static void Walk(TSoldier& s, int32_t tx, int32_t ty, int32_t angle) {
    s.TargetX = tx;
    s.TargetY = ty;
    s.WalkAngle = angle;
  }

  TPatchGrid grid_;
};

// A seed whose enemy roll fires (Random(3) gives 2), with or without the player's walk jitter
// (four Random(2)) drawn first; worked out once from the generator.
constexpr uint64_t kFiringSeed = 2;

}  // namespace

TEST_F(TickOrderTest, RandomDrawsGoPlayerThenEnemiesInOrderThenHits) {
  // Enemy 0 walks and may fire; enemies 1 and 2 stand without a target and pick one, enemy 1's
  // first pick landing on a rough patch; then an enemy bullet hits the player and a player
  // bullet hits enemy 2. What lands in the world (the shot, the targets, the blood angles)
  // and the generator's final state tell whether each took its draws in this order.
  // Seed 3, its draws worked out once: the player's walk jitter (4 draws), enemy 0's roll of
  // 2 (it fires) and jitter, enemy 1's roll, a first pick at (445, 1690), which the patch
  // below refuses, and the pick it keeps, its jitter, enemy 2's roll, pick and jitter, then a
  // blood angle for each hit. Enemy 1's first pick lies well off the targets and the patch
  // far from every soldier, so the patch refuses that one pick and blocks no step.
  const uint64_t seed = 3;
  const TMapObject patch{425, 1670, 4, 0};
  const TPoint kept1{586, 1633}, kept2{2091, 1479};
  const int32_t hitAngles[] = {42, 167};
  const uint64_t finalState = 17273996592058627934ull;
  const TPoint enemyAt[] = {{1200, 900}, {700, 1500}, {1700, 1700}};

  World.RoughPatches[0] = patch;
  World.RoughCount = 1;
  Walk(World.Player, 1300, 1000, 270);
  for (const TPoint& at : enemyAt) AddEnemy(at.X, at.Y);
  Walk(World.Enemies.Items[0], 1200, 1500, 180);
  clock_.Advance(7);
  World.Enemies.Items[0].FireTick = clock_.Now() - 1000;
  World.Enemies.Items[1].FireTick = World.Enemies.Items[2].FireTick = clock_.Now();
  World.Enemies.Items[1].HasFired = World.Enemies.Items[2].HasFired = true;
  BulletLandingAt(1, 998, 990);   // into the player, wherever its step takes it
  BulletLandingAt(0, 1698, 1690);  // into enemy 2, likewise
  UpdateViewRect(World);
  RandSeed(seed);
  Tick();

  EXPECT_EQ(World.Enemies.Items[0].FireTick, clock_.Now()) << "enemy 0's roll";
  EXPECT_EQ(World.Enemies.Items[1].TargetX, kept1.X);
  EXPECT_EQ(World.Enemies.Items[1].TargetY, kept1.Y);
  EXPECT_EQ(World.Enemies.Items[2].TargetX, kept2.X);
  EXPECT_EQ(World.Enemies.Items[2].TargetY, kept2.Y);
  ASSERT_EQ(World.BloodSpots.Count, 2);
  EXPECT_EQ(World.BloodSpots.Items[0].X, Rnd(World.Player.X)) << "hits in the order of the bullet list";
  EXPECT_EQ(World.BloodSpots.Items[0].Angle, hitAngles[0]);
  EXPECT_EQ(World.BloodSpots.Items[1].X, Rnd(World.Enemies.Items[2].X));
  EXPECT_EQ(World.BloodSpots.Items[1].Angle, hitAngles[1]);
  EXPECT_EQ(RandomState(), finalState) << "no draw more or fewer";
}

TEST_F(TickOrderTest, AnEnemyIsSeenThroughTheViewAfterThePlayersStep) {
  // The enemy's body spans x - 12 to x + 11; the view's left edge is the player's x - 400.
  // At x 589 the body ends on that edge (not seen), at 590 it reaches one pixel in.
  const struct {
    const char* what;
    int32_t walkTo;  // -1: the player stands
    int32_t walkAngle;
    int32_t viewLeft;  // after the tick
    double enemyX;
    bool fires;
  } cases[] = {
      {"standing, the body touches the edge", -1, 0, 600, 589, false},
      {"standing, one pixel in", -1, 0, 600, 590, true},
      {"the player's step left brings it in", 500, 90, 598, 589, true},
      {"the player's step right takes it out", 1500, 270, 602, 590, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PlacePlayer(1000, 1000);
    World.Enemies.Count = World.Bullets.Count = 0;
    const bool walks = c.walkTo != -1;
    if (walks) Walk(World.Player, c.walkTo, 1000, c.walkAngle);
    // The view the previous tick left, round the player's position before this step.
    UpdateViewRect(World);
    const int32_t i = AddEnemy(c.enemyX, 1000);
    Walk(World.Enemies.Items[i], 589, 1500, 180);
    World.Enemies.Items[i].FireTick = clock_.Now() - 1000;
    clock_.Advance(7);
    RandSeed(kFiringSeed);
    Tick();
    ASSERT_EQ(World.ViewRect.Left, c.viewLeft);
    EXPECT_EQ(World.Enemies.Items[i].FireTick == clock_.Now(), c.fires);
    EXPECT_EQ(World.Bullets.Count, c.fires ? 1 : 0);
  }
}

TEST_F(TickOrderTest, AnEnemyBulletMovesOnTheTickItIsFired) {
  const int32_t i = AddEnemy(1100, 950);
  Walk(World.Enemies.Items[i], 1100, 1400, 180);
  World.Enemies.Items[i].FireTick = clock_.Now() - 1000;
  UpdateViewRect(World);
  clock_.Advance(7);
  RandSeed(kFiringSeed);
  Tick();
  ASSERT_EQ(World.Bullets.Count, 1);

  // Launched from where the enemy stood before its step, towards the player.
  auto launch = std::make_unique<TWorld>();
  ASSERT_TRUE(LaunchBullet(*launch, 1, World.Enemies.Items[i].FaceAngle, Ext(1100), Ext(950)));
  const TMapBullet& start = launch->Bullets.Items[0];
  const TMapBullet& b = World.Bullets.Items[0];
  EXPECT_EQ(b.X, start.X + start.StepX);
  EXPECT_EQ(b.Y, start.Y - start.StepY);
  EXPECT_EQ(b.Travelled, Abs(start.StepX) + Abs(start.StepY));
  EXPECT_EQ(ItemsAt(kDepthBullet).size(), 1u) << "and is drawn on that tick's frame";
}
