#include "game/bullets.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

#include "game/composition.h"
#include "game/walk.h"
#include "tests/extended_values.h"
#include "tests/world_test_kit.h"

namespace {

class BulletsTest : public TWorldTest {
 protected:
  void SetUp() override {
    TWorldTest::SetUp();
    World.MapWidth = World.MapHeight = 2304;
    PlacePlayer(300, 300);
    World.ViewRect = TRect{0, 0, 800, 600};
  }

  // A bullet that, after its next advance, stands with its top-left corner at (x, y).
  TMapBullet& PutBullet(uint8_t owner, double x, double y, TExtended stepX = kBulletSpeed) {
    TMapBullet& b = World.Bullets.Items[World.Bullets.Count++];
    b = TMapBullet{};
    b.Owner = owner;
    b.StepX = stepX;
    b.X = Ext(x) - stepX;
    b.Y = Ext(y);
    return b;
  }

  void Pass() { BulletPass(World, SoundEvents); }
  // The pass, then the bullets of the frame as the tick composes them from what is left.
  void PassAndDraw() {
    Pass();
    QueueBullets(sprites_, World);
  }
  // The blood of the frame, then the ageing that follows it in the tick.
  void DrawAndAgeBlood() {
    QueueBloodSpots(sprites_, World);
    AgeBloodSpots(World);
  }

  TSprites sprites_ = game_.Sprites();
};

}  // namespace

TEST_F(BulletsTest, LaunchStartsAtTheMuzzle) {
  const double cx = 1000.5, cy = 700.25;
  const struct {
    int32_t angle;
    double stepX, stepY, x, y;
  } cases[] = {
      {270, 4.8, 0, cx - 2, cy - 4},  // right: cos u = 1, k = 4
      {90, -4.8, 0, cx - 2, cy + 2},  // left: cos u = -1, k = 2
      {45, -3.39411255, 3.39411255, cx - 3.41421356, cy + 1.41421356},
      {180, 0, -4.8, cx + 2, cy},  // down: sin u = -1, cos u = 0 counts as not negative
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.angle);
    World.Bullets.Count = 0;
    ASSERT_TRUE(LaunchBullet(World, 1, c.angle, Ext(cx), Ext(cy)));
    ASSERT_EQ(World.Bullets.Count, 1);
    const TMapBullet& b = World.Bullets.Items[0];
    EXPECT_EQ(b.Owner, 1);
    EXPECT_NEAR(Dbl(b.StepX), c.stepX, 1e-8);
    EXPECT_NEAR(Dbl(b.StepY), c.stepY, 1e-8);
    EXPECT_NEAR(Dbl(b.X), c.x, 1e-8);
    EXPECT_NEAR(Dbl(b.Y), c.y, 1e-8);
    EXPECT_EQ(b.Travelled, Ext(0));
  }
}

TEST_F(BulletsTest, LaunchOnAFullListIsRefused) {
  World.Bullets.Count = kMaxBullets;
  EXPECT_FALSE(LaunchBullet(World, 0, 0, Ext(10), Ext(10)));
  EXPECT_EQ(World.Bullets.Count, kMaxBullets);
}

TEST_F(BulletsTest, FlightAndRange) {
  const struct {
    int32_t angle;
    int32_t advances;  // the one that removes it
  } cases[] = {
      {45, 89},  // 88 x 6.7882 = 597.4
      // 4.8 in extended precision lies just below 4.8, so 125 axis steps stay short of 600.
      {270, 126},
      {0, 126},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.angle);
    World.Bullets.Count = 0;
    LaunchBullet(World, 0, c.angle, Ext(1000), Ext(1000));
    const TMapBullet start = World.Bullets.Items[0];
    for (int32_t n = 1; n < c.advances; ++n) {
      Pass();
      ASSERT_EQ(World.Bullets.Count, 1) << "advance " << n;
    }
    const TMapBullet& b = World.Bullets.Items[0];
    const int32_t n = c.advances - 1;
    EXPECT_NEAR(Dbl(b.X), Dbl(start.X) + n * Dbl(start.StepX), 1e-9);
    EXPECT_NEAR(Dbl(b.Y), Dbl(start.Y) - n * Dbl(start.StepY), 1e-9);
    EXPECT_LT(b.Travelled, Ext(600));
    Pass();
    EXPECT_EQ(World.Bullets.Count, 0);
  }
  // Up-left moves 3.3941 left and 3.3941 up per tick.
  World.Bullets.Count = 0;
  LaunchBullet(World, 0, 45, Ext(1000), Ext(1000));
  const TExtended x0 = World.Bullets.Items[0].X, y0 = World.Bullets.Items[0].Y;
  Pass();
  EXPECT_NEAR(Dbl(World.Bullets.Items[0].X - x0), -3.3941, 1e-4);
  EXPECT_NEAR(Dbl(World.Bullets.Items[0].Y - y0), -3.3941, 1e-4);
}

TEST_F(BulletsTest, PlayerBulletHurtsOnlyTheFirstOverlappingEnemy) {
  AddEnemy(1000, 1000);
  AddEnemy(1001, 1000);
  PutBullet(0, 990, 990);
  PassAndDraw();
  EXPECT_EQ(World.Bullets.Count, 0);
  EXPECT_EQ(World.Enemies.Items[0].HP, 749);
  EXPECT_EQ(World.Enemies.Items[1].HP, 1000);
  ASSERT_EQ(World.BloodSpots.Count, 1);
  EXPECT_EQ(World.BloodSpots.Items[0].X, 1000);
  EXPECT_EQ(World.BloodSpots.Items[0].Y, 1000);
  EXPECT_EQ(World.BloodSpots.Items[0].Tick, clock_.Now());
  EXPECT_TRUE(ItemsAt(kDepthBullet).empty()) << "a bullet that hit is not drawn";
}

TEST_F(BulletsTest, FourthHitKillsAndZeroHitPointsStillCount) {
  AddEnemy(1000, 1000);
  const int32_t expectedHP[] = {749, 498, 247, -4};
  for (int32_t hit = 0; hit < 4; ++hit) {
    PutBullet(0, 990, 990);
    Pass();
    EXPECT_EQ(World.Enemies.Items[0].HP, expectedHP[hit]);
    EXPECT_EQ(World.Enemies.Items[0].Frame, hit == 3 ? 32 : 0);
  }
  // A dying enemy is flown over.
  PutBullet(0, 990, 990);
  Pass();
  EXPECT_EQ(World.Enemies.Items[0].HP, -4);
  EXPECT_EQ(World.Bullets.Count, 1);

  World.Bullets.Count = 0;
  World.Enemies.Items[0].HP = 0;
  World.Enemies.Items[0].Frame = 5;
  PutBullet(0, 990, 990);
  Pass();
  EXPECT_EQ(World.Enemies.Items[0].HP, -251);
  EXPECT_EQ(World.Enemies.Items[0].Frame, 32);
}

TEST_F(BulletsTest, EachSideHurtsOnlyTheOther) {
  AddEnemy(1000, 1000);
  PutBullet(1, 990, 990);  // an enemy bullet through an enemy
  PutBullet(0, 290, 290);  // a player bullet through the player
  PassAndDraw();
  EXPECT_EQ(World.Bullets.Count, 2);
  EXPECT_EQ(World.Enemies.Items[0].HP, 1000);
  EXPECT_EQ(World.PlayerHP, 1136);
  ASSERT_EQ(ItemsAt(kDepthBullet).size(), 2u);
  EXPECT_EQ(ItemsAt(kDepthBullet)[0].Colors[0], kEnemyBulletColor);
  EXPECT_EQ(ItemsAt(kDepthBullet)[1].Colors[0], kPlayerBulletColor);

  World.Bullets.Count = 0;
  World.Player.X = 300.5;  // rounds to 300
  PutBullet(1, 290, 290);
  Pass();
  EXPECT_EQ(World.Bullets.Count, 0);
  EXPECT_EQ(World.PlayerHP, 1136 - 71);
  ASSERT_EQ(World.BloodSpots.Count, 1);
  EXPECT_EQ(World.BloodSpots.Items[0].X, 300);
}

TEST_F(BulletsTest, PlayerHitBoxEdges) {
  // The body is (rnd(x) - 12, rnd(y) - 23, 23, 29): x 288..311, y 277..306 (exclusive ends).
  const struct {
    double x, y;
    bool hit;
  } cases[] = {
      {286, 290, true}, {285, 290, false}, {310, 290, true}, {311, 290, false},
      {300, 275, true}, {300, 274, false}, {300, 305, true}, {300, 306, false},
  };
  for (const auto& c : cases) {
    World.Bullets.Count = 0;
    World.PlayerHP = 1000;
    PutBullet(1, c.x, c.y);
    Pass();
    EXPECT_EQ(World.PlayerHP == 929, c.hit) << c.x << "," << c.y;
  }
}

TEST_F(BulletsTest, RangeComesBeforeTheHit) {
  AddEnemy(1000, 1000);
  TMapBullet& b = PutBullet(0, 990, 990);
  b.Travelled = Ext(595.2);  // this advance reaches 600
  Pass();
  EXPECT_EQ(World.Bullets.Count, 0);
  EXPECT_EQ(World.Enemies.Items[0].HP, 1000);
}

TEST_F(BulletsTest, TheBulletMovedIntoAFreedSlotStillAdvances) {
  AddEnemy(1000, 1000);
  PutBullet(0, 990, 990);  // hits
  PutBullet(0, 100, 100);
  PutBullet(1, 200, 200);
  PassAndDraw();
  ASSERT_EQ(World.Bullets.Count, 2);
  EXPECT_EQ(World.Bullets.Items[0].X, Ext(100));
  EXPECT_EQ(World.Bullets.Items[1].X, Ext(200));
  EXPECT_EQ(World.Bullets.Items[1].Owner, 1);
  EXPECT_EQ(ItemsAt(kDepthBullet).size(), 2u);
}

TEST_F(BulletsTest, HitPointsSaturate) {
  World.PlayerHP = std::numeric_limits<int32_t>::min() + 5;
  PutBullet(1, 290, 290);
  Pass();
  EXPECT_EQ(World.PlayerHP, std::numeric_limits<int32_t>::min());
}

TEST_F(BulletsTest, BloodIsDrawnOnceMoreOnTheTickItExpires) {
  CreateBloodSpot(World, 300.5, 299.5);  // rounds to (300, 300)
  CreateBloodSpot(World, 310, 310);
  World.BloodSpots.Items[1].Tick = clock_.Now() + 1;
  clock_.Advance(13999);
  DrawAndAgeBlood();
  EXPECT_EQ(World.BloodSpots.Count, 2);
  EXPECT_EQ(ItemsAt(kDepthBlood).size(), 2u);

  game_.DrawList().Clear();
  clock_.Advance(1);  // 14000 ms for the first spot
  DrawAndAgeBlood();
  EXPECT_EQ(ItemsAt(kDepthBlood).size(), 2u);
  ASSERT_EQ(World.BloodSpots.Count, 1);
  EXPECT_EQ(World.BloodSpots.Items[0].X, 310);

  game_.DrawList().Clear();
  clock_.Advance(1);
  DrawAndAgeBlood();
  EXPECT_EQ(ItemsAt(kDepthBlood).size(), 1u);
  EXPECT_EQ(World.BloodSpots.Count, 0);
}

TEST_F(BulletsTest, BloodSpotRecordAndAFullList) {
  // From seed 3 the angle is 255 and the generator's next output 2880989984 (written down once).
  const int32_t angle = 255;
  const uint32_t after = 2880989984u;
  RandSeed(3);
  CreateBloodSpot(World, 2.5, -2.5);
  EXPECT_EQ(World.BloodSpots.Items[0].X, 2);  // halves to even
  EXPECT_EQ(World.BloodSpots.Items[0].Y, -2);
  EXPECT_EQ(World.BloodSpots.Items[0].Angle, angle);
  EXPECT_EQ(World.BloodSpots.Items[0].Tick, clock_.Now());

  // A full list drops the spot but draws its angle all the same.
  World.BloodSpots.Count = kMaxBloodSpots;
  RandSeed(3);
  CreateBloodSpot(World, 1, 1);
  EXPECT_EQ(World.BloodSpots.Count, kMaxBloodSpots);
  EXPECT_EQ(RandomBits(), after);
}

TEST_F(BulletsTest, CrowdedHitsGoToTheFirstLivingEnemyInArrayOrder) {
  // Many enemies packed close together, dying ones among them, and a stream of player bullets
  // through the crowd; each hit must go where a plain scan of the list in order sends it. Some
  // rounds split the crowd into groups far apart across the map (and beyond, as a saved game
  // may place them), so that the pass's filing of the boxes by columns runs out of columns.
  std::mt19937 dice(17);
  auto pick = [&](int32_t n) { return static_cast<int32_t>(dice() % static_cast<uint32_t>(n)); };
  for (int32_t round = 0; round < 30; ++round) {
    World.Enemies.Count = World.Bullets.Count = World.BloodSpots.Count = 0;
    const int32_t enemies = 1 + pick(kMaxEnemies);
    const int32_t groups = round % 3 == 2 ? 3 : 1;
    auto offset = [&] { return pick(groups) * 30000; };
    for (int32_t e = 0; e < enemies; ++e) {
      const int32_t i = AddEnemy(1000 + offset() + pick(120) + pick(2) * 0.5, 1000 + pick(120));
      World.Enemies.Items[i].HP = pick(6) == 0 ? -5 : pick(4) * 250;
    }
    std::vector<int32_t> hp;
    for (int32_t e = 0; e < enemies; ++e) hp.push_back(World.Enemies.Items[e].HP);
    const int32_t bullets = 1 + pick(kMaxBullets);
    int32_t expectedLeft = 0;
    for (int32_t k = 0; k < bullets; ++k) {
      const double x = 970 + offset() + pick(170), y = 960 + pick(170);
      PutBullet(0, x, y);
      // The plain rule: the first enemy in order, alive, whose box meets the bullet's.
      const TArea box{static_cast<int64_t>(x), static_cast<int64_t>(y), 3, 3};
      int32_t target = -1;
      for (int32_t e = 0; e < enemies && target == -1; ++e) {
        const TEnemy& en = World.Enemies.Items[e];
        const TArea body{Rnd(en.X) - 12, Rnd(en.Y) - 23, 32, 32};
        if (hp[e] >= 0 && Overlaps(body, box)) target = e;
      }
      if (target == -1) {
        ++expectedLeft;
      } else {
        hp[target] -= 251;
      }
    }
    Pass();
    ASSERT_EQ(World.Bullets.Count, expectedLeft) << "round " << round;
    for (int32_t e = 0; e < enemies; ++e)
      ASSERT_EQ(World.Enemies.Items[e].HP, hp[e]) << "round " << round << " enemy " << e;
  }
}
