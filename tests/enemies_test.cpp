#include "game/enemies.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/bullets.h"
#include "platform/numeric.h"
#include "tests/extended_values.h"
#include "tests/world_test_kit.h"

namespace {

class EnemiesTest : public TWorldTest {
 protected:
  void SetUp() override {
    TWorldTest::SetUp();
    World.MapWidth = World.MapHeight = 2304;
    PlacePlayer(1000, 1000);
    World.ViewRect = TRect{600, 700, 1400, 1300};
  }
  // An enemy that keeps still this tick: a target to walk to, its step just taken.
  int32_t StillEnemy(double x, double y) {
    const int32_t i = AddEnemy(x, y);
    World.Enemies.Items[i].TargetX = 2000;
    World.Enemies.Items[i].TargetY = 2000;
    return i;
  }
};

// Seeds whose first draw, the enemy's roll Random(3), gives 2 (it fires) and 1 (it does not),
// worked out once from the generator.
constexpr uint64_t kSeedRollingTwo = 2;
constexpr uint64_t kSeedRollingOne = 6;

}  // namespace

TEST_F(EnemiesTest, FacesThePlayer) {
  const struct {
    double x, y;
    int32_t face;
  } cases[] = {
      {1000, 900, 180},                      // above the player: faces down
      {1000, 1100, 360},                     // below
      {1100, 1000, 90},                      // right of the player: faces left
      {900, 1000, 270},                      // left
      {1100, 1100, 45},  {1000, 1000, 123},  // on the player: keeps its facing
  };
  for (const auto& c : cases) {
    World.Enemies.Count = 0;
    const int32_t i = StillEnemy(c.x, c.y);
    World.Enemies.Items[i].FaceAngle = 123;
    UpdateEnemy(World, SoundEvents, i, RoughPatchesOf(World));
    EXPECT_EQ(World.Enemies.Items[i].FaceAngle, c.face) << c.x << "," << c.y;
  }
}

TEST_F(EnemiesTest, StaysInsideTheMarginAndDropsItsTarget) {
  const struct {
    double x, y, wantX, wantY;
  } cases[] = {
      {50, 1000, 100, 1000},    {2250, 1000, 2204, 1000}, {1000, 99.5, 1000, 100},
      {1000, 2300, 1000, 2204}, {1000, 1000, 1000, 1000},
  };
  for (const auto& c : cases) {
    World.Enemies.Count = 0;
    const int32_t i = StillEnemy(c.x, c.y);
    World.Enemies.Items[i].TargetY = 5555;
    RandSeed(8);
    UpdateEnemy(World, SoundEvents, i, RoughPatchesOf(World));
    const TEnemy& e = World.Enemies.Items[i];
    EXPECT_EQ(e.X, c.wantX);
    EXPECT_EQ(e.Y, c.wantY);
    const bool corrected = c.x != c.wantX || c.y != c.wantY;
    // A corrected enemy picked a new target round its new position in the same update.
    EXPECT_EQ(e.TargetY != 5555, corrected) << c.x << "," << c.y;
    if (corrected) {
      EXPECT_GE(e.TargetX, RoundToInt(c.wantX) - 400);
      EXPECT_LT(e.TargetX, RoundToInt(c.wantX) + 400);
    }
  }
  // On a map narrower than two margins both edges pull, the near one first: the far one wins.
  World.MapWidth = 150;
  World.Enemies.Count = 0;
  const int32_t i = StillEnemy(20, 1000);
  UpdateEnemy(World, SoundEvents, i, RoughPatchesOf(World));
  EXPECT_EQ(World.Enemies.Items[i].X, 50);
  EXPECT_NE(World.Enemies.Items[i].TargetY, 2000);
}

TEST_F(EnemiesTest, ShootsOnlyOnScreenAfter450Milliseconds) {
  const uint64_t two = kSeedRollingTwo;
  const uint64_t one = kSeedRollingOne;
  const struct {
    const char* what;
    double x;
    uint32_t sinceLastShot;
    uint64_t seed;
    bool shoots;
  } cases[] = {
      {"visible, ready, rolls 2", 1000, 450, two, true},
      {"too soon", 1000, 449, two, false},
      {"rolls 1", 1000, 5000, one, false},
      {"off the screen", 300, 5000, two, false},
      // The visibility box spans x - 12 to x + 11: ending on the view's left edge (600) is off.
      {"touching the view", 589, 5000, two, false},
      {"one pixel in", 590, 5000, two, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    World.Enemies.Count = World.Bullets.Count = 0;
    const int32_t i = StillEnemy(c.x, 900);
    World.Enemies.Items[i].FireTick = clock_.Now() - c.sinceLastShot;
    World.Enemies.Items[i].HasFired = true;
    World.Enemies.Items[i].FaceAngle = 77;
    RandSeed(c.seed);
    UpdateEnemy(World, SoundEvents, i, RoughPatchesOf(World));
    ASSERT_EQ(World.Bullets.Count, c.shoots ? 1 : 0);
    if (c.shoots) {
      EXPECT_EQ(World.Enemies.Items[i].FireTick, clock_.Now());
      EXPECT_EQ(World.Bullets.Items[0].Owner, 1);
      // Launched at the muzzle, towards the player below.
      EXPECT_NEAR(Dbl(World.Bullets.Items[0].X), c.x, 6);
      EXPECT_NEAR(Dbl(World.Bullets.Items[0].Y), 900, 6);
      EXPECT_LT(World.Bullets.Items[0].StepY, Ext(0));
    } else {
      EXPECT_EQ(World.Enemies.Items[i].FireTick, clock_.Now() - c.sinceLastShot);
    }
  }
}

// The tick count wraps after 49.7 days of uptime; an enemy's rhythm must not notice.
TEST_F(EnemiesTest, ShootsEvery450MillisecondsAcrossTheTickCountsWrap) {
  const uint64_t two = kSeedRollingTwo;
  const struct {
    const char* what;
    uint32_t now;
    bool hasFired;
    uint32_t lastShot;
    bool shoots;
  } cases[] = {
      {"never fired, just after the wrap", 100, false, 0, true},
      {"never fired, at the last tick before it", 0xFFFFFFFFu, false, 0, true},
      {"449 ms since a shot before the wrap", 149, true, 0xFFFFFFFFu - 299, false},
      {"450 ms since a shot before the wrap", 150, true, 0xFFFFFFFFu - 299, true},
      {"449 ms since a shot at tick 0", 449, true, 0, false},
      {"450 ms since a shot at tick 0", 450, true, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    clock_.Set(c.now);
    World.Enemies.Count = World.Bullets.Count = 0;
    const int32_t i = StillEnemy(1000, 900);
    World.Enemies.Items[i].HasFired = c.hasFired;
    World.Enemies.Items[i].FireTick = c.lastShot;
    RandSeed(two);
    UpdateEnemy(World, SoundEvents, i, RoughPatchesOf(World));
    EXPECT_EQ(World.Bullets.Count, c.shoots ? 1 : 0);
    EXPECT_EQ(World.Enemies.Items[i].FireTick, c.shoots ? c.now : c.lastShot);
    EXPECT_TRUE(World.Enemies.Items[i].HasFired || !c.shoots);
  }
}

TEST_F(EnemiesTest, VisibilityUsesThePositionBeforeTheMarginCorrection) {
  // Stored at x = 50 (box 38..61), corrected to 100 (box 88..111) in the same update.
  const uint64_t two = kSeedRollingTwo;
  const struct {
    int32_t viewLeft;
    bool shoots;
  } cases[] = {{70, false}, {-750, true}};
  for (const auto& c : cases) {
    World.Enemies.Count = World.Bullets.Count = 0;
    World.ViewRect = TRect{c.viewLeft, 700, c.viewLeft + 800, 1300};
    const int32_t i = StillEnemy(50, 1000);
    RandSeed(two);
    UpdateEnemy(World, SoundEvents, i, RoughPatchesOf(World));
    ASSERT_EQ(World.Bullets.Count, c.shoots ? 1 : 0) << c.viewLeft;
    if (c.shoots) {
      // Fired from the corrected position, facing right (the player is at x 1000): k = 4.
      EXPECT_NEAR(Dbl(World.Bullets.Items[0].X), 98, 1e-9);
      EXPECT_NEAR(Dbl(World.Bullets.Items[0].Y), 996, 1e-9);
    }
  }
}

TEST_F(EnemiesTest, TheRollIsDrawnWhateverTheTimers) {
  // Only the roll is drawn by a still enemy, shooting or not: the generator's next output is
  // its second from the seed (written down once).
  const uint32_t next = 2338043315u;
  for (uint32_t since : {0u, 449u, 450u, 100000u}) {
    for (double x : {1000.0, 300.0}) {
      World.Enemies.Count = World.Bullets.Count = 0;
      const int32_t i = StillEnemy(x, 1000);
      World.Enemies.Items[i].FireTick = clock_.Now() - since;
      World.Enemies.Items[i].HasFired = true;
      RandSeed(kSeedRollingTwo);
      UpdateEnemy(World, SoundEvents, i, RoughPatchesOf(World));
      EXPECT_EQ(RandomBits(), next) << since << " ms, x " << x;
    }
  }
}

TEST_F(EnemiesTest, TargetsOnARefusedRectangleAreDrawnAgain) {
  // From seed 12 an enemy standing at (1000, 1000) picks (679, 1251) first and (780, 1102)
  // next (written down once). A patch's refused rectangle (px - 10, py - 10, 90, 60), borders
  // included, is put just on or just off the first pick.
  const uint64_t seed = 12;
  const int32_t tx1 = 679, ty1 = 1251, tx2 = 780, ty2 = 1102;
  const struct {
    const char* where;
    int32_t px, py;
    bool refused;
  } cases[] = {
      {"left border", tx1 + 10, ty1 - 20, true},   {"left of it", tx1 + 11, ty1 - 20, false},
      {"right border", tx1 - 80, ty1 - 20, true},  {"right of it", tx1 - 81, ty1 - 20, false},
      {"top border", tx1 - 20, ty1 + 10, true},    {"above it", tx1 - 20, ty1 + 11, false},
      {"bottom border", tx1 - 20, ty1 - 50, true}, {"below it", tx1 - 20, ty1 - 51, false},
  };
  // Scanning every patch, and looking up only those the tick's grid filed at the target.
  for (const auto& c : cases) {
    for (const bool filed : {false, true}) {
      SCOPED_TRACE(std::string(c.where) + (filed ? ", grid" : ", scan"));
      World.Enemies.Count = 0;
      World.RoughPatches[0] = TMapObject{c.px, c.py, 4, 0};
      World.RoughCount = 1;
      TPatchGrid grid;
      grid.Build(RoughPatchesOf(World));
      const int32_t i = AddEnemy(1000, 1000);
      RandSeed(seed);
      UpdateEnemy(World, SoundEvents, i, RoughPatchesOf(World), filed ? &grid : nullptr);
      const TEnemy& e = World.Enemies.Items[i];
      EXPECT_EQ(e.TargetX, c.refused ? tx2 : tx1);
      EXPECT_EQ(e.TargetY, c.refused ? ty2 : ty1);
      EXPECT_EQ(e.Speed, 2.0);
      EXPECT_EQ(e.AnimInterval, 20);
    }
  }
}

TEST_F(EnemiesTest, AMapPackedWithPatchesLeavesTheEnemyWithoutTarget) {
  // Refused rectangles tiling the whole target range: the pick gives up for this tick.
  World.RoughCount = 0;
  for (int32_t x = 500; x < 1500 && World.RoughCount < kMaxMapObjects; x += 80) {
    for (int32_t y = 600; y < 1400 && World.RoughCount < kMaxMapObjects; y += 50) {
      World.RoughPatches[World.RoughCount++] = TMapObject{x, y, 4, 0};
    }
  }
  const int32_t i = AddEnemy(1000, 1000);
  UpdateEnemy(World, SoundEvents, i, RoughPatchesOf(World));
  const TEnemy& e = World.Enemies.Items[i];
  EXPECT_EQ(e.TargetX, -1);
  EXPECT_EQ(e.X, 1000);
  EXPECT_EQ(e.Y, 1000);
}

TEST_F(EnemiesTest, NewTargetSetsTheHeadingAndTheWalkStarts) {
  const int32_t i = AddEnemy(1000, 1000);
  World.Enemies.Items[i].Frame = 0;
  clock_.Advance(20);
  UpdateEnemy(World, SoundEvents, i, RoughPatchesOf(World));
  const TEnemy& e = World.Enemies.Items[i];
  ASSERT_NE(e.TargetX, -1);
  EXPECT_EQ(e.Frame, 1);
  EXPECT_EQ(e.AnimTick, clock_.Now());
  EXPECT_EQ(e.StepTick, clock_.Now());
  EXPECT_NEAR(std::hypot(e.X - 1000, e.Y - 1000), 2.0, 1e-9) << "the first step goes along the new heading";
}

TEST_F(EnemiesTest, AfterArrivingShowsFrameZeroForOneTick) {
  const int32_t i = AddEnemy(1000, 1000);
  TEnemy& e = World.Enemies.Items[i];
  e.TargetX = 1000;
  e.TargetY = 1000;
  e.Frame = 7;
  e.AnimTick = clock_.Now();  // no frame change due this tick
  clock_.Advance(5);
  UpdateEnemy(World, SoundEvents, i, RoughPatchesOf(World));
  EXPECT_EQ(World.Enemies.Items[i].TargetX, -1);
  EXPECT_EQ(World.Enemies.Items[i].Frame, 0);
  clock_.Advance(20);
  UpdateEnemy(World, SoundEvents, i, RoughPatchesOf(World));
  EXPECT_NE(World.Enemies.Items[i].TargetX, -1);
  EXPECT_EQ(World.Enemies.Items[i].Frame, 1);
}

TEST_F(EnemiesTest, DyingAdvancesOneFramePerTickUpTo52) {
  const int32_t i = AddEnemy(1000, 1000);
  TEnemy& e = World.Enemies.Items[i];
  e.HP = -4;
  e.Frame = 32;
  e.FaceAngle = 10;
  e.FireTick = 0;
  const TEnemy before = e;
  const uint32_t firstDraw = 338748765u;  // seed 5's first output (written down once)
  std::vector<int32_t> frames;
  for (int32_t t = 0; t < 25; ++t) {
    clock_.Advance(t == 3 ? 10 : 100);  // a slow tick rate still gives one frame per tick
    RandSeed(5);
    UpdateEnemy(World, SoundEvents, i, RoughPatchesOf(World));
    EXPECT_EQ(RandomBits(), firstDraw) << "a dying enemy draws nothing";
    frames.push_back(World.Enemies.Items[i].Frame);
  }
  const std::vector<int32_t> expected{33, 34, 35, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44,
                                      45, 46, 47, 48, 49, 50, 51, 52, 52, 52, 52, 52};
  EXPECT_EQ(frames, expected);
  EXPECT_EQ(World.Enemies.Items[i].X, before.X);
  EXPECT_EQ(World.Enemies.Items[i].FaceAngle, 10);
  EXPECT_EQ(World.Bullets.Count, 0);
}
