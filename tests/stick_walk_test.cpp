// The sticks as the game takes them: the dead zone and the aim's distance law, and the walk the
// left stick makes out of walk actions, played through the game scene's own actions and tick.
#include "app/stick_walk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "app/stick.h"
#include "game/game_scene.h"
#include "game/heading.h"
#include "game/tick.h"
#include "tests/world_test_kit.h"

namespace {

TEST(StickLaw, TheDeadZoneAndTheAimsDistance) {
  const struct {
    TStick stick;
    std::optional<TPoint> cursor;
  } cases[] = {
      {{0, 0}, std::nullopt},
      {{0.2, 0.1}, std::nullopt},
      {{0.25, 0}, std::nullopt},         // the dead zone's edge still rests
      {{0, -0.26}, TPoint{400, 233}},    // just past it: kAimNear and a little
      {{0.625, 0}, TPoint{572, 300}},    // half way: (64 + 280) / 2 = 172
      {{-0.3, -0.4}, TPoint{318, 191}},  // a third of the way along (-0.6, -0.8): 136
      {{1, 0}, TPoint{680, 300}},        // the full throw: the default far end, 280
      {{0, -1}, TPoint{400, 20}},
      {{0, 1}, TPoint{400, 580}},
      {{-1, 0}, TPoint{120, 300}},
      {{1, 1}, TPoint{598, 498}},  // a corner beyond the full throw counts as full
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.stick.X << ", " << c.stick.Y);
    const auto cursor = AimCursor(c.stick, TPadTuning{});
    ASSERT_EQ(cursor.has_value(), c.cursor.has_value());
    if (cursor) {
      EXPECT_EQ(*cursor, *c.cursor);
    }
  }
}

// Whatever the direction and deflection, the whole cursor stays on the screen and the game's
// aim, taken from the cursor, is the stick's direction.
TEST(StickLaw, TheUpperBodyTurnsWithTheStick) {
  for (int degrees = 0; degrees < 360; degrees += 3) {
    for (const double deflection : {0.3, 0.6, 1.0, 1.3}) {
      const double a = degrees * std::numbers::pi / 180;
      const TStick stick{deflection * std::sin(a), -deflection * std::cos(a)};  // clockwise from up
      const auto cursor = AimCursor(stick, TPadTuning{});
      ASSERT_TRUE(cursor.has_value());
      EXPECT_TRUE(cursor->X >= 0 && cursor->X + 14 <= 800 && cursor->Y >= 0 && cursor->Y + 20 <= 600)
          << degrees << " degrees at " << deflection;
      const auto aim = HeadingTo(400, 300, cursor->X, cursor->Y, THeadingForm::Inclusive);
      ASSERT_TRUE(aim.has_value());
      // The game counts its angles the other way round, from up.
      const int expected = (360 - degrees) % 360;
      EXPECT_LE(std::abs(std::remainder(*aim - expected, 360.0)), 1.0)
          << degrees << " degrees at " << deflection;
    }
  }
}

class StickWalkTest : public TPlayfieldTest {
 protected:
  void SetUp() override {
    TPlayfieldTest::SetUp();
    AddEnemy(2150, 2150);  // far off: the game runs, and nobody shoots
    UpdateViewRect(World);
  }
  void Place(double x, double y, int32_t facing) {
    PlacePlayer(x, y);
    World.Player.WalkAngle = facing;
    UpdateViewRect(World);
  }
  // The gap between two ticks with the stick where it is, then the tick.
  void Tick(TStick stick) {
    if (const auto click = walk.Click(World, stick, TPadTuning{}.DeadZone)) {
      clicks.push_back(TPoint{World.ViewRect.Left + click->X, World.ViewRect.Top + click->Y});
      game_.Act(PointAction(TActionKind::WalkTo, *click));
    }
    clock_.Advance(7);
    game_.Process();
  }

  TStickWalk walk;
  std::vector<TPoint> clicks;  // in map pixels
};

TEST_F(StickWalkTest, HeldInAnyDirectionThePlayerWalksWithoutAStopAndLetGoHeStops) {
  const struct {
    TStick stick;
    int32_t facing;  // the heading the player stands with
  } cases[] = {
      {{1, 0}, 0},     {{-1, 0}, 0},       {{0, 1}, 0},        {{0, -1}, 180},   {{0, -1}, 0},
      {{0.7, 0.7}, 0}, {{-0.5, -0.5}, 90}, {{0.9, -0.2}, 270}, {{0.02, 0.6}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.stick.X << ", " << c.stick.Y << " facing " << c.facing);
    Place(1000, 1000, c.facing);
    clicks.clear();
    constexpr int kTicks = 200;
    for (int i = 0; i < kTicks; ++i) {
      Tick(c.stick);
      ASSERT_NE(World.Player.TargetX, -1) << "stood at tick " << i;
    }
    const double dx = World.Player.X - 1000, dy = World.Player.Y - 1000;
    EXPECT_GE(std::hypot(dx, dy), 2.0 * (kTicks - 3));
    const double off =
        std::remainder(std::atan2(dy, dx) - std::atan2(c.stick.Y, c.stick.X), 2 * std::numbers::pi);
    EXPECT_LT(std::abs(off) * 180 / std::numbers::pi, 1.5);
    EXPECT_LE(clicks.size(), 2u * kTicks / (kWalkReach - kWalkRenew) + 1) << "a click a stride, not a tick";

    const double x = World.Player.X, y = World.Player.Y;
    Tick(TStick{});
    EXPECT_EQ(World.Player.TargetX, -1) << "stops at the next step";
    EXPECT_EQ(World.Player.X, x);
    EXPECT_EQ(World.Player.Y, y);
    for (int i = 0; i < 10; ++i) Tick(TStick{0.1, -0.2});  // inside the dead zone
    EXPECT_EQ(World.Player.X, x);
    EXPECT_EQ(World.Player.Y, y);
  }
}

TEST_F(StickWalkTest, TurningTheStickSetsANewTargetAndAWaverDoesNot) {
  auto at = [](double degrees) {
    const double a = degrees * std::numbers::pi / 180;
    return TStick{std::cos(a), std::sin(a)};
  };
  for (int i = 0; i < 10; ++i) Tick(at(0));
  ASSERT_EQ(clicks.size(), 1u);
  for (int i = 0; i < 10; ++i) Tick(at(i % 2 == 0 ? 4 : -4));
  EXPECT_EQ(clicks.size(), 1u);
  const TPoint from{Rnd(World.Player.X), Rnd(World.Player.Y)};
  Tick(at(30));
  ASSERT_EQ(clicks.size(), 2u);
  const TPoint t = clicks.back();
  EXPECT_EQ((TPoint{World.Player.TargetX, World.Player.TargetY}), t);
  EXPECT_NEAR(std::atan2(t.Y - from.Y, t.X - from.X) * 180 / std::numbers::pi, 30, 1);
  EXPECT_NEAR(Distance(t, from), kWalkReach, 1);
}

TEST_F(StickWalkTest, AtTheEdgeTheTargetStaysInsideTheMarginAndPushingOutIsRefusedOnce) {
  const int32_t edge = World.MapWidth - static_cast<int32_t>(kClickMargin);
  Place(edge - 40, 1000, 270);
  Tick(TStick{1, 0});
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0], (TPoint{edge, 1000}));
  EXPECT_FALSE(World.ClickRefused);
  for (int i = 0; i < 30 && World.Player.TargetX != -1; ++i) Tick(TStick{1, 0});
  ASSERT_EQ(World.Player.TargetX, -1);
  EXPECT_EQ(Rnd(World.Player.X), edge);

  // No room further: the game refuses the click where the stick points and shows its marker,
  // and the stick does not ask again while it is held that way.
  Tick(TStick{1, 0});
  ASSERT_EQ(clicks.size(), 2u);
  EXPECT_EQ(clicks[1], (TPoint{edge + kWalkReach, 1000}));
  EXPECT_TRUE(World.ClickRefused);
  EXPECT_EQ(World.Player.TargetX, -1);
  const uint32_t refusedAt = World.ClickTick;
  for (int i = 0; i < 20; ++i) Tick(TStick{1, 0.03});
  EXPECT_EQ(clicks.size(), 2u);
  EXPECT_EQ(World.ClickTick, refusedAt);

  // Held at a slant, the player slides along the edge.
  for (int i = 0; i < 60; ++i) Tick(TStick{0.7, -0.7});
  EXPECT_EQ(Rnd(World.Player.X), edge);
  EXPECT_LT(World.Player.Y, 1000 - 100);
  EXPECT_NE(World.Player.TargetX, -1);
  for (const TPoint& c : std::vector<TPoint>(clicks.begin() + 2, clicks.end())) EXPECT_LE(c.X, edge);
}

TEST_F(StickWalkTest, LetGoTheStickStopsOnlyItsOwnWalk) {
  for (int i = 0; i < 5; ++i) Tick(TStick{0, 1});
  // The mouse sets another target in the same gap as the stick is let go.
  game_.Act(PointAction(TActionKind::WalkTo, TPoint{100, 300}));
  const TPoint mouseTarget{World.Player.TargetX, World.Player.TargetY};
  for (int i = 0; i < 20; ++i) Tick(TStick{});
  EXPECT_EQ(clicks.size(), 1u);
  EXPECT_EQ((TPoint{World.Player.TargetX, World.Player.TargetY}), mouseTarget);
  EXPECT_LT(World.Player.X, 1000 - 30);
}

}  // namespace
