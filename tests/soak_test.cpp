// A long run of the tick on the heaviest generated world with random clicks and shots: every
// count stays within its list, every position stays finite, and the tick never faults.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <random>
#include <string>

#include "game/bullets.h"
#include "game/game_scene.h"
#include "game/walk.h"
#include "gui/action.h"
#include "tests/world_test_kit.h"

namespace {

int64_t SoakTicks() {
  // The build shortens the run where the game runs many times slower (the sanitizer build and
  // the Windows build under Wine; see VORLIX_SHORT_SLOW_TESTS in CMakeLists.txt).
  if (const char* env = std::getenv("VORLIX_SOAK_TICKS")) {
    const int64_t n = std::strtoll(env, nullptr, 10);
    if (n > 0) return n;
  }
  return 1000000;
}

// The resident set of this process in kilobytes, from /proc; 0 where there is none. A Windows
// build does not look: Windows has no /proc, and what Wine's drive mapping would find under
// that name is no measure a Windows program can rely on.
int64_t ResidentKb() {
#ifdef _WIN32
  return 0;
#else
  std::ifstream status("/proc/self/status");
  std::string key;
  int64_t kb = 0;
  while (status >> key) {
    if (key == "VmRSS:") {
      status >> kb;
      break;
    }
  }
  return kb;
#endif
}

class SoakTest : public TWorldTest {};

}  // namespace

TEST_F(SoakTest, AMillionTicksStayWithinEveryList) {
  const int64_t ticks = SoakTicks();
  std::mt19937 dice(2024);  // the test's own choices, apart from the game's generator
  auto roll = [&](uint32_t n) { return static_cast<int32_t>(dice() % n); };
  RandSeed(99);
  FillWorld(2304);
  int64_t games = 1, shots = 0, maxBullets = 0, maxBlood = 0;
  int64_t earlyKb = 0;

  for (int64_t t = 0; t < ticks; ++t) {
    if (t == ticks / 10) earlyKb = ResidentKb();  // once the lists have filled up
    clock_.Advance(5 + roll(5));  // about 7 ms a tick, 150 ticks a second
    // The player's input through the scene's own handlers, as the binding table hands it on:
    // the mouse moving, a left click (refused near the map's edge) and a right click. After
    // the end of a game the scene itself ignores the clicks.
    if (roll(8) == 0) game_.Act(PointAction(TActionKind::Aim, TPoint{roll(800), roll(600)}));
    if (roll(300) == 0) game_.Act(PointAction(TActionKind::WalkTo, TPoint{World.MouseX, World.MouseY}));
    if (roll(20) == 0) {
      const int32_t before = World.Bullets.Count;
      game_.Act(Command(TActionKind::Fire));
      shots += World.Bullets.Count > before ? 1 : 0;
    }

    game_.Process();

    ASSERT_GE(World.Bullets.Count, 0);
    ASSERT_LE(World.Bullets.Count, kMaxBullets);
    ASSERT_GE(World.BloodSpots.Count, 0);
    ASSERT_LE(World.BloodSpots.Count, kMaxBloodSpots);
    ASSERT_EQ(World.Enemies.Count, 121);
    ASSERT_LE(game_.DrawList().Count(), 512);
    ASSERT_TRUE(std::isfinite(World.Player.X) && std::isfinite(World.Player.Y));
    maxBullets = std::max<int64_t>(maxBullets, World.Bullets.Count);
    maxBlood = std::max<int64_t>(maxBlood, World.BloodSpots.Count);
    if (t % 64 == 0) {
      for (int32_t i = 0; i < World.Enemies.Count; ++i) {
        const TEnemy& e = World.Enemies.Items[i];
        ASSERT_TRUE(std::isfinite(e.X) && std::isfinite(e.Y)) << "enemy " << i << " at tick " << t;
        ASSERT_TRUE(e.HP >= 0 ? e.Frame >= 0 && e.Frame <= 14 : e.Frame >= 32 && e.Frame <= 52);
        if (e.HP >= 0) {
          // Inside the margin, give or take the step taken after the correction.
          ASSERT_GE(e.X, 100 - 2.01);
          ASSERT_LE(e.X, World.MapWidth - 100 + 2.01);
        }
      }
      for (int32_t i = 0; i < World.Bullets.Count; ++i) {
        const TMapBullet& b = World.Bullets.Items[i];
        ASSERT_TRUE(Finite(b.X) && Finite(b.Y) && b.Travelled < Ext(600));
      }
    }
    if (World.GameWon || World.GameLost) {  // start over on a freshly filled world
      FillWorld(2304);
      ++games;
    }
  }
  RecordProperty("games", std::to_string(games));
  // The tick allocates nothing, so the process stays the same size from the first tenth of
  // the run to its end.
  const int64_t lateKb = ResidentKb();
  if (earlyKb > 0 && lateKb > 0) {
    RecordProperty("resident_kb_growth", std::to_string(lateKb - earlyKb));
    EXPECT_LT(lateKb - earlyKb, 4096) << "resident set grew from " << earlyKb << " kB to " << lateKb << " kB";
  } else {
    // Said out loud, so that a run without the measurement is not taken for one with it.
    RecordProperty("resident_kb_growth", "not measured");
    std::printf("[   NOTE   ] no resident set to read on this system: its growth was not measured\n");
  }
  EXPECT_GT(shots, ticks / 40);
  EXPECT_GT(maxBullets, 10);
  EXPECT_GT(maxBlood, 0);
}

TEST_F(SoakTest, ExtremeWorldStatesRunWithoutFault) {
  // Values at the ends of the 32-bit fields, as no generated game but a damaged or hand-made
  // world could hold; the sanitizer build turns any overflow into a failure here.
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  const struct {
    const char* what;
    int32_t side;
    double px, py;
    int32_t target, frame, hp, interval;
    double ex, ey;
    int32_t patch;
  } cases[] = {
      {"far corner", kMax, 2147483000.0, 2147483000.0, kMax, kMax, kMax, kMin, 2147483000.0, 2147483000.0,
       kMax},
      {"negative corner", 1152, -2147483000.0, -2147483000.0, kMin, kMin, kMin + 3, kMax, -2147483600.0, 1e9,
       kMin},
      {"no map", 0, 500, 500, 600, 3, 1, 20, 300, 300, 0},
      {"negative map", -4000, 10, 10, -5, 14, 71, 0, 150, 150, 100},
      {"beyond the 32-bit range", 2304, 5e9, -5e9, 500, 0, 1000, 20, -5e9, 5e9, 2147483600},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    World = TWorld{};
    World.MapWidth = World.MapHeight = c.side;
    BuildGroundTiles();
    PlacePlayer(c.px, c.py);
    World.Player.TargetX = c.target;
    World.Player.TargetY = c.target;
    World.Player.Frame = c.frame;
    World.PlayerHP = c.hp;
    World.Player.AnimInterval = c.interval;
    World.Player.WalkAngle = c.frame;
    for (int32_t i = 0; i < 3; ++i) {
      const int32_t e = AddEnemy(c.ex, c.ey);
      World.Enemies.Items[e].TargetX = c.target;
      World.Enemies.Items[e].TargetY = c.target;
      World.Enemies.Items[e].Frame = c.frame;
      World.Enemies.Items[e].AnimInterval = c.interval;
      World.Enemies.Items[e].WalkAngle = c.frame;
      World.Enemies.Items[e].FaceAngle = c.frame;
    }
    World.Enemies.Items[2].HP = -1;
    for (int32_t i = 0; i < 5; ++i) {
      World.RoughPatches[World.RoughCount++] =
          TMapObject{SaturatingAdd(c.patch, -40 * i), SaturatingAdd(c.patch, 40 * i), c.patch, c.patch};
      World.Trees[World.TreeCount++] = TMapObject{c.patch, SaturatingAdd(c.patch, -i), c.patch, c.patch};
    }
    World.ClickRefused = true;
    World.ClickX = World.ClickY = c.target;
    World.MouseX = c.target;
    World.MouseY = c.frame;
    for (int32_t i = 0; i < 20; ++i) {
      LaunchBullet(World, static_cast<uint8_t>(i % 2), c.frame, Ext(c.ex), Ext(c.py));
      World.BloodSpots.Items[World.BloodSpots.Count++] = TBloodSpot{c.target, c.patch, c.frame, clock_.Now()};
    }
    for (int32_t t = 0; t < 300; ++t) {
      clock_.Advance(7);
      game_.Process();
      ASSERT_LE(game_.DrawList().Count(), 512);
      ASSERT_TRUE(std::isfinite(World.Player.X) && std::isfinite(World.Player.Y));
      for (int32_t i = 0; i < World.Enemies.Count; ++i) ASSERT_TRUE(std::isfinite(World.Enemies.Items[i].X));
    }
    ASSERT_LE(World.Bullets.Count, kMaxBullets);
    ASSERT_LE(World.BloodSpots.Count, kMaxBloodSpots);
  }
}
