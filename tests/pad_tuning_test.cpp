// The gamepad as the player tunes it: the dead zone and the aim's far end in the stick's law,
// the options' numbers kept inside their ranges, and the sticks following a new tuning from
// their next reading on, in the game and in the menu.
#include "settings/pad_tuning.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <vector>

#include "settings/bindings.h"
#include "app/pad_actions.h"
#include "app/stick.h"
#include "game/heading.h"
#include "game/world.h"

namespace {

TEST(PadTuning, TheDeadZoneAndTheAimsFarEndMoveTheCursor) {
  const TPadTuning narrow{0.10, 280}, wide{0.40, 280}, nearAim{0.25, 120}, farAim{0.25, 400};
  const struct {
    TPadTuning tuning;
    TStick stick;
    std::optional<TPoint> cursor;
  } cases[] = {
      {narrow, {0.09, 0}, std::nullopt},      // just inside a narrow dead zone
      {narrow, {0, 0.11}, TPoint{400, 366}},  // just outside it: 64 + 216 / 90
      {wide, {0.39, 0}, std::nullopt},        // just inside a wide one
      {wide, {0.3, 0.2}, std::nullopt},       // a push the default would take
      {wide, {-0.41, 0}, TPoint{332, 300}},   // just outside it: 64 + 216 / 60
      {wide, {0.7, 0}, TPoint{572, 300}},     // half way past it: (64 + 280) / 2
      {nearAim, {1, 0}, TPoint{520, 300}},    // the full throw reaches the far end
      {nearAim, {0, 1}, TPoint{400, 420}},
      {nearAim, {0.625, 0}, TPoint{492, 300}},  // half way: (64 + 120) / 2
      {farAim, {-1, 0}, TPoint{0, 300}},        // 400 pixels: the screen's left edge
      {farAim, {0.6, 0}, TPoint{621, 300}},     // 64 + 336 x 0.35 / 0.75
      // Where the screen ends before the far end, the cursor stops at its edge (the cursor's
      // picture reaching to it) in the stick's own direction.
      {farAim, {1, 0}, TPoint{786, 300}},
      {farAim, {0, -1}, TPoint{400, 0}},
      {farAim, {0, 1}, TPoint{400, 580}},
      {farAim, {1, 1}, TPoint{680, 580}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "dead zone " << c.tuning.DeadZone << ", aim " << c.tuning.AimFar
                                    << ": " << c.stick.X << ", " << c.stick.Y);
    const auto cursor = AimCursor(c.stick, c.tuning);
    ASSERT_EQ(cursor.has_value(), c.cursor.has_value());
    if (cursor) {
      EXPECT_EQ(*cursor, *c.cursor);
    }
  }
}

// At every aim distance the options offer, the whole cursor stays on the screen and the game's
// aim, taken from the cursor, is the stick's direction.
TEST(PadTuning, AtEveryAimDistanceTheCursorStaysOnTheScreenInTheSticksDirection) {
  for (int far = kAimDistanceMin; far <= kAimDistanceMax; far += kAimDistanceStep) {
    const TPadTuning tuning{0.25, static_cast<double>(far)};
    for (int degrees = 0; degrees < 360; degrees += 3) {
      const double a = degrees * std::numbers::pi / 180;
      const TStick stick{std::sin(a), -std::cos(a)};  // the full throw, clockwise from up
      const auto cursor = AimCursor(stick, tuning);
      ASSERT_TRUE(cursor.has_value());
      EXPECT_TRUE(cursor->X >= 0 && cursor->X + 14 <= 800 && cursor->Y >= 0 && cursor->Y + 20 <= 600)
          << degrees << " degrees at " << far;
      const auto aim = HeadingTo(400, 300, cursor->X, cursor->Y, THeadingForm::Inclusive);
      ASSERT_TRUE(aim.has_value());
      EXPECT_LE(std::abs(std::remainder(*aim - (360 - degrees) % 360, 360.0)), 1.0)
          << degrees << " degrees at " << far;
    }
  }
}

TEST(PadTuning, TheOptionsNumbersBecomeATuningInsideTheRanges) {
  const struct {
    int deadZone, aimDistance;
    TPadTuning tuning;
  } cases[] = {
      {kDeadZoneDefault, kAimDistanceDefault, TPadTuning{}},  // the game as it plays untuned
      {10, 200, TPadTuning{0.10, 200}},
      {0, 0, TPadTuning{0.05, 120}},
      {-20, -1, TPadTuning{0.05, 120}},
      {90, 1000, TPadTuning{0.40, 400}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.deadZone << " %, " << c.aimDistance << " px");
    EXPECT_EQ(PadTuning(c.deadZone, c.aimDistance), c.tuning);
  }
  // The defaults are the constants the sticks were built with, to the last bit.
  EXPECT_EQ(TPadTuning{}.DeadZone, 0.25);
  EXPECT_EQ(TPadTuning{}.AimFar, 280.0);
  EXPECT_EQ(WithinRanges(TPadTuning{NAN, NAN}), (TPadTuning{0.05, 120}));
}

// A sink that runs one screen: the game's aim or the menu's steps.
class TScreen : public TActionSink {
 public:
  explicit TScreen(TInputContext context) : context_(context) {}
  TInputContext Context() const override { return context_; }
  std::optional<TPoint> Cursor() const override { return cursor_; }
  void Act(const TAction& action) override {
    actions.push_back(action.Kind);
    if (action.Kind == TActionKind::Aim) cursor_ = action.At;
  }

  std::vector<TActionKind> actions;

 private:
  TInputContext context_;
  TPoint cursor_{};
};

TEST(PadTuning, TheAimFollowsANewTuningAtTheNextTick) {
  const TBindings bindings = DefaultBindings();
  TPadActions pad(bindings);
  TScreen game(TInputContext::Game);
  const auto world = std::make_unique<TWorld>();
  const auto aimAt = [&](TStick right) {
    pad.Sticks(TPadSticks{{}, right}, game);
    pad.GameTick(*world, game);
    return game.Cursor();
  };

  EXPECT_EQ(aimAt({1, 0}), (TPoint{680, 300}));
  pad.SetTuning(TPadTuning{0.25, 200});
  pad.GameTick(*world, game);
  EXPECT_EQ(game.Cursor(), (TPoint{600, 300})) << "the stick held where it was";

  EXPECT_EQ(aimAt({0.3, 0}), (TPoint{473, 300}));  // 64 + 136 / 15
  const size_t aims = game.actions.size();
  pad.SetTuning(TPadTuning{0.35, 200});
  EXPECT_EQ(aimAt({0.34, 0}), (TPoint{473, 300})) << "a push inside the wider dead zone aims nowhere";
  EXPECT_EQ(game.actions.size(), aims);
  EXPECT_EQ(aimAt({0.5, 0}), (TPoint{495, 300}));  // 64 + 136 x 0.15 / 0.65

  pad.SetTuning(TPadTuning{0.99, 9999});
  EXPECT_EQ(pad.Tuning(), (TPadTuning{0.40, 400})) << "kept inside the ranges";
}

// The menu steps once per lean: the stick must come back into the dead zone, as wide as it is
// now, before it steps again.
TEST(PadTuning, TheMenuStepWaitsForTheStickInsideTheTunedDeadZone) {
  const TBindings bindings = DefaultBindings();
  const struct {
    double deadZone;
    int steps;
  } cases[] = {{0.25, 1}, {0.35, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.deadZone);
    TPadActions pad(bindings);
    pad.SetTuning(TPadTuning{c.deadZone, 280});
    TScreen menu(TInputContext::Menu);
    for (const double y : {0.6, 0.3, 0.6}) pad.Sticks(TPadSticks{{0, y}, {}}, menu);
    EXPECT_EQ(menu.actions, std::vector<TActionKind>(static_cast<size_t>(c.steps), TActionKind::MenuNext));
  }
}

}  // namespace
