// The order of the steps inside one tick, seen from outside: which random draw goes to whom,
// which view an enemy is judged against, and when a fresh enemy bullet first moves. Each step
// has its own tests; these pin how WorldTick strings them together, which the replays depend on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "game/bullets.h"
#include "game/composition.h"
#include "game/enemies.h"
#include "game/tick.h"
#include "platform/numeric.h"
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

// The walk step's jitter: two draws per axis.
void WalkJitter() {
  for (int32_t i = 0; i < 4; ++i) Random(2);
}

// The first seed whose Random(3) after `skipped` walk-jitter draws gives 2, the roll that fires.
uint64_t SeedFiringAfter(int32_t skipped) {
  for (uint64_t seed = 1;; ++seed) {
    RandSeed(seed);
    for (int32_t i = 0; i < skipped; ++i) Random(2);
    if (Random(3) == 2) return seed;
  }
}

bool Near(int32_t ax, int32_t ay, int32_t bx, int32_t by, int32_t d) {
  return std::abs(ax - bx) <= d && std::abs(ay - by) <= d;
}

}  // namespace

TEST_F(TickOrderTest, RandomDrawsGoPlayerThenEnemiesInOrderThenHits) {
  // Enemy 0 walks and may fire; enemies 1 and 2 stand without a target and pick one, enemy 1's
  // first pick landing on a rough patch; then an enemy bullet hits the player and a player
  // bullet hits enemy 2. What lands in the world (the shot, the targets, the blood angles)
  // and the generator's final state tell whether each took its draws in this order.
  struct TExpected {
    uint64_t seed = 0;
    TMapObject patch;
    int32_t tx1 = 0, ty1 = 0, tx2 = 0, ty2 = 0;
    int32_t hitAngle0 = 0, hitAngle1 = 0;
    uint64_t state = 0;
  };
  const TPoint enemyAt[] = {{1200, 900}, {700, 1500}, {1700, 1700}};
  auto expect = [&](uint64_t seed) {
    TExpected x;
    x.seed = seed;
    RandSeed(seed);
    WalkJitter();                      // the player
    const int32_t roll0 = Random(3);  // enemy 0, which has a target
    WalkJitter();
    Random(3);  // enemy 1: a refused pick, then the one it keeps
    const int32_t refusedX = enemyAt[1].X - 400 + Random(800);
    const int32_t refusedY = enemyAt[1].Y - 300 + Random(600);
    x.patch = TMapObject{refusedX - 20, refusedY - 20, 4, 0};
    x.tx1 = enemyAt[1].X - 400 + Random(800);
    x.ty1 = enemyAt[1].Y - 300 + Random(600);
    WalkJitter();
    Random(3);  // enemy 2
    x.tx2 = enemyAt[2].X - 400 + Random(800);
    x.ty2 = enemyAt[2].Y - 300 + Random(600);
    WalkJitter();
    x.hitAngle0 = Random(360);
    x.hitAngle1 = Random(360);
    x.state = RandomState();
    // Keep to seeds where enemy 0 fires, the kept picks lie well off the patch, and the patch
    // lies far from every soldier, so it refuses that one pick and blocks no step.
    bool usable = roll0 == 2 && !Near(x.tx1, x.ty1, refusedX, refusedY, 100) &&
                  !Near(x.tx2, x.ty2, refusedX, refusedY, 100) && !Near(x.patch.X, x.patch.Y, 1000, 1000, 200);
    for (const TPoint& e : enemyAt) usable = usable && !Near(x.patch.X, x.patch.Y, e.X, e.Y, 200);
    return usable ? x : TExpected{};
  };
  TExpected x;
  for (uint64_t seed = 1; x.seed == 0; ++seed) x = expect(seed);

  World.RoughPatches[0] = x.patch;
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
  RandSeed(x.seed);
  Tick();

  EXPECT_EQ(World.Enemies.Items[0].FireTick, clock_.Now()) << "enemy 0's roll";
  EXPECT_EQ(World.Enemies.Items[1].TargetX, x.tx1);
  EXPECT_EQ(World.Enemies.Items[1].TargetY, x.ty1);
  EXPECT_EQ(World.Enemies.Items[2].TargetX, x.tx2);
  EXPECT_EQ(World.Enemies.Items[2].TargetY, x.ty2);
  ASSERT_EQ(World.BloodSpots.Count, 2);
  EXPECT_EQ(World.BloodSpots.Items[0].X, Rnd(World.Player.X)) << "hits in the order of the bullet list";
  EXPECT_EQ(World.BloodSpots.Items[0].Angle, x.hitAngle0);
  EXPECT_EQ(World.BloodSpots.Items[1].X, Rnd(World.Enemies.Items[2].X));
  EXPECT_EQ(World.BloodSpots.Items[1].Angle, x.hitAngle1);
  EXPECT_EQ(RandomState(), x.state) << "no draw more or fewer";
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
    RandSeed(SeedFiringAfter(walks ? 4 : 0));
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
  RandSeed(SeedFiringAfter(0));
  Tick();
  ASSERT_EQ(World.Bullets.Count, 1);

  // Launched from where the enemy stood before its step, towards the player.
  auto launch = std::make_unique<TWorld>();
  ASSERT_TRUE(LaunchBullet(*launch, 1, World.Enemies.Items[i].FaceAngle, 1100, 950));
  const TMapBullet& start = launch->Bullets.Items[0];
  const TMapBullet& b = World.Bullets.Items[0];
  EXPECT_EQ(b.X, start.X + start.StepX);
  EXPECT_EQ(b.Y, start.Y - start.StepY);
  EXPECT_EQ(b.Travelled, std::fabs(start.StepX) + std::fabs(start.StepY));
  EXPECT_EQ(ItemsAt(kDepthBullet).size(), 1u) << "and is drawn on that tick's frame";
}
