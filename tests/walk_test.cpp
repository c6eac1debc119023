/*
 * Pins how a soldier walks: the heading worked out towards a target, the 2-pixel step along it,
 * arrival, the slide along rough patches and the walking animation. The fixture puts the player at
 * (500, 500) on a large map; tests then set a target with Click and take single steps with Step,
 * reading the soldier's fields after each. Steps and frames depend on the test clock, so it has to
 * be advanced before anything can move. The last tests turn to TPatchGrid, which may speed up the
 * search for patches but must not alter any step.
 */
#include "game/walk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <set>

#include "game/angle_tables.h"
#include "game/game_scene.h"
#include "game/heading.h"
#include "gui/action.h"
#include "platform/numeric.h"
#include "tests/world_test_kit.h"

namespace {

class WalkTest : public TWorldTest {
 protected:
  void SetUp() override {
    TWorldTest::SetUp();
    World.MapWidth = World.MapHeight = 2304;
    BuildGroundTiles();
    PlacePlayer(500, 500);
    AddEnemy(2000, 2000);  // someone left to fight, so the game keeps running
  }
  // A left click on the map point (x, y), through the game scene's own handler: the screen
  // point under it in the view the last tick left.
  void Click(int32_t x, int32_t y) {
    // The handler expects screen coordinates, so the view's corner is taken off the map point. A
    // failed ASSERT here leaves just this helper, and the calling test runs on.
    game_.Act(PointAction(TActionKind::WalkTo, TPoint{x - World.ViewRect.Left, y - World.ViewRect.Top}));
    ASSERT_FALSE(World.ClickRefused) << x << "," << y;
  }
  // Moves the player directly, without a full tick, so enemies and bullets stay out of it. 7 ms is
  // well over the 2 ms that must lie between two steps.
  void Step() {
    clock_.Advance(7);
    WalkStep(World.Player, kPlayerWalk, RoughPatchesOf(World));
  }
};

const std::optional<int32_t> kNone;

}  // namespace

// Headings run counterclockwise from straight up: 90 is left, 180 down, 270 right, and up itself
// comes out as 360 rather than 0. The strict form has no answer when the target shares the row or
// the column; the inclusive form has none only when it shares both. Half a pixel of offset, as in
// the last row, is already a direction.
TEST(Heading, StrictAndInclusiveForms) {
  const struct {
    double tx, ty;  // from (400, 300)
    std::optional<int32_t> strict, inclusive;
  } cases[] = {
      {400, 100, kNone, 360},                          // straight up
      {400, 500, kNone, 180},                          // down
      {700, 300, kNone, 270},                          // right
      {100, 300, kNone, 90},                           // left
      {400, 300, kNone, kNone}, {500, 200, 315, 315},  // the four diagonals
      {300, 200, 45, 45},       {300, 400, 135, 135},
      {500, 400, 225, 225},     {600, 200, 297, 297},  // 270 + arctan(1/2) = 296.57
      {200, 299, 90, 90},                              // 90 - 0.29 rounds back to 90
      {401, 0, 360, 360},                              // 270 + 89.81
      {400.5, 300, kNone, 270},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HeadingTo(400, 300, c.tx, c.ty, THeadingForm::Strict), c.strict) << c.tx << "," << c.ty;
    EXPECT_EQ(HeadingTo(400, 300, c.tx, c.ty, THeadingForm::Inclusive), c.inclusive) << c.tx << "," << c.ty;
  }
}

// A step moves first and turns afterwards, so a new click shows in the movement one step late. The
// new heading is taken from the position after the move, (498, 500), which is why the angle comes
// from 100 / 102 and not from 100 / 100.
TEST_F(WalkTest, FirstStepGoesAlongTheOldHeadingThenTurns) {
  World.Player.WalkAngle = 90;  // last walk went left
  Click(600, 400);
  Step();
  EXPECT_EQ(World.Player.X, 498);
  // The tolerance leaves room for a table cosine of 90 degrees that isn't exactly zero.
  EXPECT_NEAR(World.Player.Y, 500, 1e-9);
  EXPECT_EQ(World.Player.WalkAngle, 314);  // 270 + arctan(100 / 102)
  Step();
  // The sine of 314 degrees is negative, so subtracting it moves right: about (499.44, 498.61)
  // after this step.
  const TSinCos& a = kWalkSinCos[AngleTableIndex(314)];
  EXPECT_EQ(World.Player.X, 498 - a.Sin * 2);
  EXPECT_EQ(World.Player.Y, 500 - a.Cos * 2);
}

TEST_F(WalkTest, OneStepPerCallAtLeastTwoMillisecondsApart) {
  Click(500, 100);
  World.Player.WalkAngle = 0;
  clock_.Advance(1);
  WalkStep(World.Player, kPlayerWalk, RoughPatchesOf(World));
  EXPECT_EQ(World.Player.Y, 500) << "1 ms is too soon";
  clock_.Advance(5000);  // a long pause still gives one step
  const uint32_t now = clock_.Now();
  WalkStep(World.Player, kPlayerWalk, RoughPatchesOf(World));
  EXPECT_EQ(World.Player.Y, 498);
  // The step's time is set to now, not to the old time plus an interval, so a long pause isn't
  // caught up by later steps.
  EXPECT_EQ(World.Player.StepTick, now);
  EXPECT_EQ(World.Player.TargetX, 500) << "the jitter is undone";
  EXPECT_EQ(World.Player.TargetY, 100);
}

TEST_F(WalkTest, SnapThenArrival) {
  World.Player.WalkAngle = 0;
  Click(500, 494);
  Step();  // (500, 498): a target in the same column gives no new heading; X snaps to 500
  EXPECT_EQ(World.Player.X, 500);
  EXPECT_EQ(World.Player.Y, 498);
  Step();  // (500, 496) lies within 2 of 494: snapped
  EXPECT_EQ(World.Player.Y, 494);
  EXPECT_EQ(World.Player.TargetX, 500);
  // A nonzero frame makes the reset on arrival visible.
  World.Player.Frame = 6;
  // Arrival takes no step, so the step time must stay as it was although 7 ms have passed.
  const uint32_t lastStep = World.Player.StepTick;
  Step();  // arrival is found at the start of the next step
  EXPECT_EQ(World.Player.TargetX, -1);
  EXPECT_EQ(World.Player.TargetY, 494) << "the target Y keeps its value";
  EXPECT_EQ(World.Player.Frame, 0);
  EXPECT_EQ(World.Player.StepTick, lastStep);
  EXPECT_EQ(World.Player.Y, 494);

  // A target on exactly the same row gives no strict heading, so the step goes along the old
  // heading (up); from there the target lies down-right and the walk turns to it. The position
  // then snaps back onto the target's row, being within 2 pixels of it.
  Click(600, 494);
  // The old heading is still 0, so the player first goes from (500, 494) to (500, 492), and the
  // turn is worked out from there: 2 down and 100 right.
  Step();
  EXPECT_EQ(World.Player.X, 500);
  EXPECT_EQ(World.Player.Y, 494);
  EXPECT_EQ(World.Player.WalkAngle, 269);  // 270 - arctan(2 / 100), taken before the snap
  Step();
  EXPECT_EQ(World.Player.X, 500 - 2 * kWalkSinCos[AngleTableIndex(269)].Sin);
}

// At 500.4 the player already counts as standing on 500, so the walk ends before any move, and the
// fraction is kept rather than snapped to the target.
TEST_F(WalkTest, ClickOnOwnPositionStopsAtOnce) {
  World.Player.X = 500.4;
  World.Player.Frame = 3;
  Click(500, 500);
  Step();
  EXPECT_EQ(World.Player.TargetX, -1);
  EXPECT_EQ(World.Player.Frame, 0);
  EXPECT_EQ(World.Player.X, 500.4);
}

TEST_F(WalkTest, SlidesAlongARoughPatchAndTurnsBackOnceClear) {
  // Each case walks up into an obstacle rectangle at (500, 420) from below.
  struct TCase {
    const char* who;
    TWalkParams params;
    TPoint patch;
    double x, y;
    TPoint target;
    int32_t slide;
  };
  // The enemy rows repeat the player rows with start and target moved by (-32, -20) and the patch
  // by (-30, -30), because each kind of walker has its own box and obstacle offsets in its params.
  const TCase cases[] = {
      {"player, target left of the box", kPlayerWalk, {480, 400}, 520, 476, {400, 300}, 90},
      {"player, target right", kPlayerWalk, {480, 400}, 520, 476, {640, 300}, 270},
      {"enemy, target left", kEnemyWalk, {450, 370}, 488, 456, {368, 280}, 90},
      {"enemy, target right", kEnemyWalk, {450, 370}, 488, 456, {608, 280}, 270},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.who);
    World.RoughPatches[0] = TMapObject{c.patch.X, c.patch.Y, 4, 0};
    World.RoughCount = 1;
    const TArea obstacle{c.patch.X + c.params.ObstacleDX, c.patch.Y + c.params.ObstacleDY,
                         c.params.ObstacleWidth, c.params.ObstacleHeight};
    // A soldier of its own rather than one from the world, so the same loop can drive either set
    // of params.
    TSoldier w;
    w.X = c.x;
    w.Y = c.y;
    w.Speed = 2;
    w.TargetX = c.target.X;
    w.TargetY = c.target.Y;
    w.StepTick = clock_.Now();
    // Dereferencing is fine because each start differs from its target in both x and y, which the
    // strict form needs.
    w.WalkAngle = *HeadingTo(w.X, w.Y, w.TargetX, w.TargetY, THeadingForm::Strict);
    // References, so the lambda and the loop see the values as WalkStep changes them.
    const double& x = w.X;
    const double& y = w.Y;
    const int32_t& tx = w.TargetX;
    const int32_t& angle = w.WalkAngle;
    auto overlapping = [&] {
      const TArea box{RoundToInt(x) + c.params.BoxOffset, RoundToInt(y) + c.params.BoxOffset, 64, 64};
      return Overlaps(box, obstacle);
    };

    int32_t steps = 0, slideSteps = 0;
    bool wasBlocked = false, turnedBack = false;
    // The limit ends the loop for a walker that gets stuck; the check for tx == -1 below then
    // fails.
    while (tx != -1 && steps < 400) {
      const double yBefore = y;
      clock_.Advance(7);
      WalkStep(w, c.params, RoughPatchesOf(World));
      ++steps;
      // The step that first touches the obstacle was still taken along the old heading and only
      // its turn is new, so y is compared from the next blocked step on. wasBlocked stays set for
      // the rest of the case.
      if (overlapping()) {
        EXPECT_EQ(angle, c.slide) << "step " << steps;
        if (wasBlocked) {
          EXPECT_EQ(y, yBefore) << "sliding sideways, step " << steps;
          ++slideSteps;
        }
        wasBlocked = true;
      } else if (wasBlocked && !turnedBack) {
        turnedBack = true;
        // The first step that ends clear of the obstacle must already have turned to the target,
        // as seen from its new position.
        EXPECT_EQ(std::optional<int32_t>(angle), HeadingTo(x, y, tx, w.TargetY, THeadingForm::Strict));
        EXPECT_NE(angle, c.slide);
      }
    }
    EXPECT_TRUE(turnedBack);
    // At least 16 steps of 2 pixels, so the walker really followed the side for 32 pixels and
    // didn't just clip a corner.
    EXPECT_GT(slideSteps, 15);
    EXPECT_EQ(tx, -1) << "arrived in the end";
    EXPECT_EQ(RoundToInt(x), c.target.X);
    EXPECT_EQ(RoundToInt(y), c.target.Y);
  }
}

TEST_F(WalkTest, TreesNeverBlock) {
  World.Trees[0] = TMapObject{440, 380, 24, 0};
  World.TreeCount = 1;
  World.Player.WalkAngle = 0;
  Click(500, 300);
  // 60 steps of 2 pixels lead from y 500 to 380, past the tree and still short of the target. The
  // target lies in the same column, so heading 0 is kept throughout.
  for (int32_t i = 0; i < 60; ++i) Step();
  EXPECT_EQ(World.Player.X, 500);
  EXPECT_EQ(World.Player.Y, 380);
}

TEST_F(WalkTest, AnimationRunsWhileWalkingAndAClickHurriesTheNextFrame) {
  Click(500, 2000);
  World.Player.WalkAngle = 180;
  World.Player.AnimTick = clock_.Now();
  std::vector<int32_t> frames;
  // 16 rounds of 20 ms, one frame each, are enough to show the wrap from 14 back to 0.
  for (int32_t t = 0; t < 16; ++t) {
    clock_.Advance(20);
    game_.Process();
    frames.push_back(World.Player.Frame);
  }
  EXPECT_EQ(frames, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0, 1}));
  EXPECT_EQ(World.Player.AnimInterval, 20);

  clock_.Advance(7);
  game_.Process();
  EXPECT_EQ(World.Player.Frame, 1) << "7 ms after a change";
  clock_.Advance(5);
  // Without this click the next frame would be due 20 ms after the last change, so 13 ms would not
  // be enough.
  Click(500, 2000);  // 12 ms after the last change
  clock_.Advance(1);
  game_.Process();
  EXPECT_EQ(World.Player.Frame, 2) << "the click's 10 ms interval has already passed";

  // -1 in TargetX alone means there is no target; TargetY may hold an old value.
  World.Player.TargetX = -1;  // a standing player keeps its frame
  clock_.Advance(100);
  game_.Process();
  EXPECT_EQ(World.Player.Frame, 2);
}

TEST(Rounding, RndIsRoundToInt) {
  // Ties on both sides of zero, a value just under a tie, the edges of the 32-bit range, values
  // far outside it and non-finite ones. 2147483647.4 still rounds to the largest int32_t, while
  // 2147483647.5 rounds past it. The two functions are compared with each other, not with fixed
  // results.
  const long double values[] = {0.5L,
                                1.5L,
                                2.5L,
                                -0.5L,
                                -1.5L,
                                -2.5L,
                                0.49999999999L,
                                7.0L,
                                -7.0L,
                                2147483646.5L,
                                2147483647.4L,
                                2147483647.5L,
                                1e12L,
                                -1e12L,
                                -2147483648.4L,
                                -2147483648.5L,
                                -2147483649.0L,
                                std::numeric_limits<long double>::quiet_NaN(),
                                std::numeric_limits<long double>::infinity(),
                                -std::numeric_limits<long double>::infinity()};
  for (long double v : values) {
    EXPECT_EQ(Rnd(v), RoundToInt(v)) << static_cast<double>(v);
    EXPECT_EQ(Rnd(static_cast<double>(v)), RoundToInt(static_cast<double>(v))) << static_cast<double>(v);
  }
}

TEST_F(WalkTest, ThePatchGridChangesNoStep) {
  // The same steps taken with the tick's patch grid and by scanning every patch, on dense maps
  // and on patches spread over the whole 32-bit range as a saved game could place them.
  std::mt19937 dice(5);
  auto pick = [&](int32_t lo, int32_t hi) {
    // Gives lo up to hi - 1, so hi must be greater than lo. This is why the calls pass
    // kMaxMapObjects + 1 and 361.
    return lo + static_cast<int32_t>(dice() % static_cast<uint32_t>(hi - lo));
  };
  TPatchGrid grid;
  for (int32_t layout = 0; layout < 40; ++layout) {
    const bool spread = layout % 4 == 3;
    // About half the layouts have 0 to 4 patches, the empty map included; the others have from 100
    // up to the maximum.
    World.RoughCount = pick(0, 2) == 0 ? pick(0, 5) : pick(100, kMaxMapObjects + 1);
    for (int32_t i = 0; i < World.RoughCount; ++i) {
      World.RoughPatches[i] =
          spread ? TMapObject{static_cast<int32_t>(dice()), static_cast<int32_t>(dice()), 4, 0}
                 : TMapObject{pick(0, 900), pick(0, 900), 4, 0};
    }
    // Built once per layout, after its patches are final, because the walkers below don't change
    // them.
    grid.Build(RoughPatchesOf(World));
    for (int32_t walker = 0; walker < 50; ++walker) {
      const TWalkParams& params = walker % 2 == 0 ? kPlayerWalk : kEnemyWalk;
      TSoldier start;
      start.Speed = 2;
      start.Frame = 1;
      // Patches spread over the 32-bit range would hardly ever lie near a walker placed at random,
      // so every third walker starts beside one.
      if (spread && World.RoughCount > 0 && walker % 3 == 0) {
        const TMapObject& near = World.RoughPatches[static_cast<size_t>(pick(0, World.RoughCount))];
        start.X = near.X + pick(-80, 160);
        start.Y = near.Y + pick(-80, 160);
      } else {
        // Quarter-pixel fractions bring in positions that have to be rounded.
        start.X = pick(-100, 1000) + pick(0, 4) * 0.25;
        start.Y = pick(-100, 1000) + pick(0, 4) * 0.25;
      }
      start.TargetX = pick(-200, 1100);
      start.TargetY = pick(-200, 1100);
      start.WalkAngle = pick(0, 361);
      start.StepTick = clock_.Now() - 5;
      TSoldier a = start, b = start;
      for (int32_t step = 0; step < 40; ++step) {
        clock_.Advance(3);
        // WalkStep draws its jitter from the shared generator, so both walkers need the same seed
        // right before their step, or they would part for reasons that have nothing to do with the
        // grid. Steps stay below 100, so no two seeds within a layout are equal: walker 2, step 5
        // uses 205.
        RandSeed(static_cast<uint64_t>(step + 100 * walker));
        WalkStep(a, params, RoughPatchesOf(World), &grid);
        RandSeed(static_cast<uint64_t>(step + 100 * walker));
        WalkStep(b, params, RoughPatchesOf(World));
        // Compared after each step, so a failure names the first one where the grid made a
        // difference.
        ASSERT_EQ(a, b) << "layout " << layout << " walker " << walker << " step " << step;
      }
    }
  }
}

TEST_F(WalkTest, ThePatchGridFollowsChangedPatches) {
  TPatchGrid grid;
  // Collects the indexes filed within 100 pixels of a point. The set ignores the order of the
  // visits and any repeats.
  auto near = [&grid](int64_t x, int64_t y) {
    std::set<int32_t> found;
    grid.Visit(x - 100, y - 100, x + 100, y + 100,
               [&found](const TPatchGrid::TFiled& f) { found.insert(f.Index); });
    return found;
  };
  World.RoughCount = 1;
  World.RoughPatches[0] = TMapObject{480, 400, 4, 0};
  grid.Build(RoughPatchesOf(World));
  // Index and count stay the same here, so the second Build has to notice the new coordinates and
  // drop the old place.
  World.RoughPatches[0] = TMapObject{2000, 2000, 4, 0};  // moved, as a loaded game would
  grid.Build(RoughPatchesOf(World));
  EXPECT_TRUE(near(480, 400).empty());
  EXPECT_EQ(near(2000, 2000), std::set<int32_t>{0});
  // The array entry still holds (2000, 2000); the count alone says that the patch is gone.
  World.RoughCount = 0;
  grid.Build(RoughPatchesOf(World));
  EXPECT_TRUE(near(2000, 2000).empty());
}

TEST_F(WalkTest, ThePatchGridFindsOnlyCornersInsideTheRange) {
  TPatchGrid grid;
  World.RoughCount = 2;
  World.RoughPatches[0] = TMapObject{0, 0, 4, 0};
  World.RoughPatches[1] = TMapObject{1000, 1000, 4, 0};
  grid.Build(RoughPatchesOf(World));
  // 2^40 lies far beyond 32-bit map coordinates, so the range has to be brought into the grid's
  // bounds without being cut to 32 bits.
  constexpr int64_t kFar = int64_t{1} << 40;
  // "The second alone" ends exactly on (1000, 1000), so the right and bottom edges belong to the
  // range. A range whose left is greater than its right must find nothing.
  const struct {
    const char* where;
    int64_t left, top, right, bottom;
    std::set<int32_t> found;
  } cases[] = {
      {"both", -5, -5, 1005, 1005, {0, 1}},
      {"the second alone", 990, 990, 1000, 1000, {1}},
      {"right of every corner, beside the last row", 1100, 1000, 1200, 1010, {}},
      {"below every corner", 0, 1100, 10, 1200, {}},
      {"left and above", -200, -200, -1, -1, {}},
      {"turned inside out", 1005, 1005, -5, -5, {}},
      {"far out", kFar, kFar, kFar + 100, kFar + 100, {}},
      {"from far out to far out", -kFar, -kFar, kFar, kFar, {0, 1}},
  };
  for (const auto& c : cases) {
    std::set<int32_t> found;
    grid.Visit(c.left, c.top, c.right, c.bottom,
               [&found](const TPatchGrid::TFiled& f) { found.insert(f.Index); });
    // A superset is allowed, but these ranges are far from the corners they leave out.
    EXPECT_EQ(found, c.found) << c.where;
  }
}
