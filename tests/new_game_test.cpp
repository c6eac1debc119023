#include "game/new_game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

#include "game/game_scene.h"
#include "game/tick.h"
#include "saves/saved_game.h"
#include "tests/test_support.h"
#include "tests/world_test_kit.h"

namespace {

class NewGameTest : public TWorldTest {};

std::vector<TPoint> Grid(int32_t across, int32_t down) {
  std::vector<TPoint> out;
  for (int32_t y = 0; y < down; ++y) {
    for (int32_t x = 0; x < across; ++x) out.push_back(TPoint{x * 384, y * 384});
  }
  return out;
}

}  // namespace

TEST_F(NewGameTest, GeneratedMapsFollowTheGrids) {
  std::set<int32_t> sides;
  for (uint64_t seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    RandSeed(seed);
    GenerateWorld();
    const int32_t s = World.MapWidth;
    sides.insert(s);
    ASSERT_EQ(World.MapHeight, s);
    ASSERT_TRUE(s == 1152 || s == 1536 || s == 1920 || s == 2304) << s;
    EXPECT_EQ(World.GroundTiles, Grid(s / 384, s / 384));

    ASSERT_LE(World.RoughCount, (s / 150) * (s / 115));
    for (int32_t i = 0; i < World.RoughCount; ++i) {
      const TMapObject& p = World.RoughPatches[i];
      EXPECT_EQ(p.X % 150, 0);
      EXPECT_EQ(p.Y % 115, 0);
      EXPECT_LT(p.X, 150 * (s / 150));
      EXPECT_LT(p.Y, 115 * (s / 115));
      EXPECT_EQ(p.Depth, 4);
      EXPECT_TRUE(p.Pattern >= 0 && p.Pattern < 16);
    }
    ASSERT_LE(World.TreeCount, (s / 128) * (s / 128));
    for (int32_t i = 0; i < World.TreeCount; ++i) {
      const TMapObject& t = World.Trees[i];
      EXPECT_EQ(t.X % 128, 0);
      EXPECT_EQ(t.Y % 128, 0);
      EXPECT_LT(t.X, s);
      EXPECT_EQ(t.Depth, 24);
      EXPECT_TRUE(t.Pattern >= 0 && t.Pattern < 16);
    }
    ASSERT_LE(World.Enemies.Count, (s / 192 - 1) * (s / 192 - 1));
    for (int32_t i = 0; i < World.Enemies.Count; ++i) {
      const TEnemy& e = World.Enemies.Items[i];
      EXPECT_EQ(static_cast<int32_t>(e.X) % 192, 0);
      EXPECT_EQ(static_cast<int32_t>(e.Y) % 192, 0);
      EXPECT_GE(e.X, 192);
      EXPECT_GE(e.Y, 192);
      EXPECT_LT(e.X, s);
    }
    EXPECT_EQ(World.PlayerHP, 284 * World.Enemies.Count);
    // Placement order: i (x) outer, j (y) inner.
    for (int32_t i = 1; i < World.RoughCount; ++i) {
      const TMapObject &a = World.RoughPatches[i - 1], &b = World.RoughPatches[i];
      EXPECT_TRUE(a.X < b.X || (a.X == b.X && a.Y < b.Y));
    }
  }
  EXPECT_EQ(sides.size(), 4u) << "sixty seeds should reach every map size";
}

TEST_F(NewGameTest, StartValuesOfPlayerAndEnemies) {
  clock_.Set(777000);
  GenerateWorld();
  EXPECT_EQ(World.ViewRect, (TRect{0, 0, 800, 600}));
  EXPECT_EQ(World.Player.X, 500.0);
  EXPECT_EQ(World.Player.Y, 500.0);
  EXPECT_EQ(World.Player.TargetX, -1);
  EXPECT_EQ(World.Player.TargetY, -1);
  EXPECT_EQ(World.Player.AnimTick, 777000u);
  EXPECT_EQ(World.Player.StepTick, 777000u);
  ASSERT_GT(World.Enemies.Count, 0);
  for (int32_t i = 0; i < World.Enemies.Count; ++i) {
    const TEnemy& e = World.Enemies.Items[i];
    EXPECT_EQ(e.HP, 1000);
    EXPECT_EQ(e.Speed, 2.0);
    EXPECT_EQ(e.TargetX, -1);
    EXPECT_EQ(e.TargetY, -1);
    EXPECT_EQ(e.StepTick, 777000u);
    EXPECT_EQ(e.AnimTick, 777000u);
    EXPECT_EQ(e.Frame, 0);
    EXPECT_EQ(e.AnimInterval, 20);
    EXPECT_EQ(e.WalkAngle, 0);
    EXPECT_EQ(e.FaceAngle, 0);
  }
}

TEST_F(NewGameTest, SameSeedSameWorld) {
  RandSeed(99);
  GenerateWorld();
  const auto rough = World.RoughPatches;
  const auto trees = World.Trees;
  const int32_t counts[] = {World.MapWidth, World.RoughCount, World.TreeCount, World.Enemies.Count};
  RandSeed(99);
  GenerateWorld();
  EXPECT_EQ(rough, World.RoughPatches);
  EXPECT_EQ(trees, World.Trees);
  EXPECT_EQ((std::vector<int32_t>{counts, counts + 4}),
            (std::vector<int32_t>{World.MapWidth, World.RoughCount, World.TreeCount, World.Enemies.Count}));
}

TEST_F(NewGameTest, ReplacesTheGameButKeepsClickSpeedAndAngles) {
  World.ClickRefused = true;
  World.ClickX = 11;
  World.ClickY = 22;
  World.ClickTick = 33;
  World.Player.Speed = 2.0;
  World.Player.AnimInterval = 10;
  World.Player.WalkAngle = 123;
  World.PlayerAimAngle = 45;
  World.GameWon = World.GameLost = World.ShowItemBounds = true;
  World.Bullets.Count = 7;
  World.BloodSpots.Count = 9;
  World.Enemies.Items[0].FireTick = 4242;  // never written by the generator
  World.Player.Frame = 9;

  NewGame(World);  // the real reseed: the map is unknown, its invariants are not
  SCOPED_TRACE(SeedNote());
  EXPECT_FALSE(World.GameWon);
  EXPECT_FALSE(World.GameLost);
  EXPECT_FALSE(World.ShowItemBounds);
  EXPECT_EQ(World.Bullets.Count, 0);
  EXPECT_EQ(World.BloodSpots.Count, 0);
  EXPECT_EQ(World.Player.Frame, 0);
  EXPECT_TRUE(World.ClickRefused);
  EXPECT_EQ(World.ClickX, 11);
  EXPECT_EQ(World.ClickY, 22);
  EXPECT_EQ(World.ClickTick, 33u);
  EXPECT_EQ(World.Player.AnimInterval, 10);
  EXPECT_EQ(World.Player.WalkAngle, 123);
  EXPECT_EQ(World.PlayerAimAngle, 45);
  EXPECT_EQ(World.Enemies.Items[0].FireTick, 4242u);
  EXPECT_EQ(World.PlayerHP, 284 * World.Enemies.Count);
}

TEST_F(NewGameTest, MapWithoutEnemiesEndsBothWaysOnTheFirstTick) {
  // About one 1152 map in 250 places no enemy; look for a seed that makes one.
  uint64_t seed = 1;
  for (;; ++seed) {
    ASSERT_LT(seed, 20000u);
    RandSeed(seed);
    GenerateWorld();
    if (World.Enemies.Count == 0) break;
  }
  EXPECT_EQ(World.PlayerHP, 0);
  game_.Process();
  EXPECT_TRUE(World.GameWon);
  EXPECT_TRUE(World.GameLost);
}

TEST_F(NewGameTest, GroundTilesForAnySide) {
  const struct {
    int32_t width, height;
    std::vector<TPoint> tiles;
  } cases[] = {
      {1152, 1152, Grid(3, 3)},
      {2304, 2304, Grid(6, 6)},
      {384, 768, Grid(1, 2)},
      // Sides a saved game may bring: the partly covered row and column still get a tile.
      {1000, 400, Grid(3, 2)},
      {1, 1, Grid(1, 1)},
      {0, 1152, {}},
      {-384, 1152, {}},
  };
  for (const auto& c : cases) {
    World.MapWidth = c.width;
    World.MapHeight = c.height;
    BuildGroundTiles();
    EXPECT_EQ(World.GroundTiles, c.tiles) << c.width << " x " << c.height;
  }
  // The tile corners of a 1152 map, spelled out.
  World.MapWidth = World.MapHeight = 1152;
  BuildGroundTiles();
  const std::vector<TPoint> corners{{0, 0},     {384, 0}, {768, 0},   {0, 384},  {384, 384},
                                    {768, 384}, {0, 768}, {384, 768}, {768, 768}};
  EXPECT_EQ(World.GroundTiles, corners);
  ClearGroundTiles(World);
  EXPECT_TRUE(World.GroundTiles.empty());
}

TEST_F(NewGameTest, AbsurdSidesStopAtATileLimit) {
  World.MapWidth = World.MapHeight = 2147483647;
  BuildGroundTiles();
  EXPECT_EQ(World.GroundTiles.size(), 65536u);
  EXPECT_EQ(World.GroundTiles.back().Y, 0);  // the first row alone is longer than the limit
}

// Worlds of known seeds, written down once from the generator: any change to the order or
// the number of its draws, to its grids or to its chances moves them. Two small maps in full,
// and one of each size by its counts and the generator's next draw.
TEST_F(NewGameTest, KnownSeedsGiveKnownWorlds) {
  const struct {
    uint64_t seed;
    int32_t side;
    std::vector<TMapObject> rough, trees;
    std::vector<TPoint> enemies;
  } full[] = {
      {5,
       1152,
       {{0, 690, 4, 8}, {0, 805, 4, 7}, {150, 230, 4, 0}, {150, 460, 4, 7}, {300, 115, 4, 4}, {300, 345, 4, 5}},
       {{0, 384, 24, 1}, {128, 1024, 24, 13}, {256, 1024, 24, 7}, {384, 384, 24, 0}, {768, 896, 24, 15}},
       {{384, 576}, {768, 192}}},
      {7,
       1536,
       {{0, 0, 4, 6},
        {0, 690, 4, 14},
        {300, 805, 4, 7},
        {450, 230, 4, 3},
        {750, 805, 4, 8},
        {900, 805, 4, 2},
        {1050, 345, 4, 10},
        {1050, 575, 4, 11},
        {1050, 1150, 4, 6},
        {1050, 1380, 4, 5},
        {1350, 115, 4, 15},
        {1350, 230, 4, 2}},
       {{640, 640, 24, 15},
        {896, 896, 24, 11},
        {896, 1152, 24, 15},
        {1152, 128, 24, 2},
        {1152, 1024, 24, 12},
        {1280, 0, 24, 7},
        {1408, 384, 24, 10}},
       {{384, 384}, {576, 576}, {576, 960}, {768, 960}, {1152, 192}, {1344, 192}}},
  };
  for (const auto& c : full) {
    SCOPED_TRACE(testing::Message() << "seed " << c.seed);
    RandSeed(c.seed);
    GenerateWorld();
    EXPECT_EQ(World.MapWidth, c.side);
    EXPECT_EQ(std::vector<TMapObject>(World.RoughPatches.begin(), World.RoughPatches.begin() + World.RoughCount),
              c.rough);
    EXPECT_EQ(std::vector<TMapObject>(World.Trees.begin(), World.Trees.begin() + World.TreeCount), c.trees);
    std::vector<TPoint> placed;
    for (int32_t i = 0; i < World.Enemies.Count; ++i) {
      placed.push_back(
          TPoint{static_cast<int32_t>(World.Enemies.Items[i].X), static_cast<int32_t>(World.Enemies.Items[i].Y)});
    }
    EXPECT_EQ(placed, c.enemies);
  }

  const struct {
    uint64_t seed;
    int32_t side, rough, trees, enemies;
    uint32_t nextDraw;  // the generator draws nothing more than the world takes
  } counted[] = {
      {4, 1152, 8, 9, 1, 4046577739u},
      {1, 1536, 17, 8, 11, 1813690732u},
      {3, 1920, 19, 17, 18, 3612823014u},
      {2, 2304, 40, 16, 21, 3307142790u},
  };
  for (const auto& c : counted) {
    SCOPED_TRACE(testing::Message() << "seed " << c.seed);
    RandSeed(c.seed);
    GenerateWorld();
    EXPECT_EQ(World.MapWidth, c.side);
    EXPECT_EQ(World.RoughCount, c.rough);
    EXPECT_EQ(World.TreeCount, c.trees);
    EXPECT_EQ(World.Enemies.Count, c.enemies);
    EXPECT_EQ(RandomBits(), c.nextDraw);
  }
}

namespace {

std::vector<TPoint> EnemyPoints(const TWorld& w) {
  std::vector<TPoint> out;
  for (int32_t i = 0; i < w.Enemies.Count; ++i) {
    out.push_back(TPoint{static_cast<int32_t>(w.Enemies.Items[i].X), static_cast<int32_t>(w.Enemies.Items[i].Y)});
  }
  return out;
}

double DistanceFromStart(TPoint p) { return std::hypot(p.X - 500.0, p.Y - 500.0); }

// Whether every point of part is in whole, in whole's order.
bool InOrderWithin(const std::vector<TPoint>& part, const std::vector<TPoint>& whole) {
  auto at = whole.begin();
  for (const TPoint& p : part) {
    at = std::find(at, whole.end(), p);
    if (at == whole.end()) return false;
    ++at;
  }
  return true;
}

}  // namespace

// Two seeds written out at each difficulty. Seed 5's Normal enemies both stand within Easy's
// clear radius, so Easy keeps the farther one rather than hand out a map with none.
TEST_F(NewGameTest, KnownSeedsAtEachDifficulty) {
  const struct {
    uint64_t seed;
    TDifficulty difficulty;
    int32_t hitPoints;
    std::vector<TPoint> enemies;
  } cases[] = {
      {5, TDifficulty::Easy, 3 * 568, {{768, 192}}},
      {5, TDifficulty::Normal, 568, {{384, 576}, {768, 192}}},
      {5,
       TDifficulty::Hard,
       568,
       {{192, 960}, {384, 576}, {384, 768}, {576, 576}, {768, 192}, {768, 384}, {768, 576}, {960, 768}}},
      {7, TDifficulty::Easy, 3 * 1704, {{1152, 192}}},
      {7, TDifficulty::Normal, 1704, {{384, 384}, {576, 576}, {576, 960}, {768, 960}, {1152, 192}, {1344, 192}}},
      {7,
       TDifficulty::Hard,
       1704,
       {{192, 192},   {192, 1152}, {384, 384},  {384, 1152},  {384, 1344}, {576, 384},
        {576, 576},   {576, 960},  {768, 768},  {768, 960},   {768, 1152}, {960, 192},
        {960, 768},   {960, 1344}, {1152, 192}, {1152, 576},  {1344, 192}, {1344, 384}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "seed " << c.seed << ", " << DifficultyRules(c.difficulty).Name);
    World = TWorld{};
    RandSeed(c.seed);
    GenerateWorld(c.difficulty);
    EXPECT_EQ(World.PlayerHP, c.hitPoints);
    EXPECT_EQ(EnemyPoints(World), c.enemies);
  }
}

// The same seed at each difficulty makes the same map and leaves the generator where Normal
// does; only the enemies and the player's hit points differ, and only as the rules say.
TEST_F(NewGameTest, DifficultiesChangeOnlyTheEnemiesAndHitPoints) {
  const TDifficultyRules& easy = DifficultyRules(TDifficulty::Easy);
  const TDifficultyRules& hard = DifficultyRules(TDifficulty::Hard);
  int64_t normalEnemies = 0, hardEnemies = 0;
  for (uint64_t seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    World = TWorld{};
    RandSeed(seed);
    GenerateWorld(TDifficulty::Normal);
    const TWorld normal = World;
    const uint32_t nextDraw = RandomBits();
    const std::vector<TPoint> normalPoints = EnemyPoints(normal);
    ASSERT_FALSE(normalPoints.empty());
    normalEnemies += normal.Enemies.Count;

    for (TDifficulty difficulty : {TDifficulty::Easy, TDifficulty::Hard}) {
      SCOPED_TRACE(DifficultyRules(difficulty).Name);
      const TDifficultyRules& rules = DifficultyRules(difficulty);
      World = TWorld{};
      RandSeed(seed);
      GenerateWorld(difficulty);
      EXPECT_EQ(RandomBits(), nextDraw);
      EXPECT_EQ(int64_t{World.PlayerHP}, int64_t{normal.PlayerHP} * rules.HitPointsPercent / 100);
      // Every enemy starts as Normal's do, on the enemy grid.
      for (int32_t i = 0; i < World.Enemies.Count; ++i) {
        TEnemy expected = normal.Enemies.Items[0];
        expected.X = World.Enemies.Items[i].X;
        expected.Y = World.Enemies.Items[i].Y;
        EXPECT_EQ(World.Enemies.Items[i], expected);
        EXPECT_EQ(static_cast<int32_t>(expected.X) % 192, 0);
        EXPECT_EQ(static_cast<int32_t>(expected.Y) % 192, 0);
      }
      // Everything else is Normal's world.
      TWorld rest = World;
      rest.Enemies = normal.Enemies;
      rest.PlayerHP = normal.PlayerHP;
      EXPECT_TRUE(rest == normal);
    }

    // Easy: every other one of Normal's enemies beyond the clear radius, or the farthest one
    // when none is beyond it.
    World = TWorld{};
    RandSeed(seed);
    GenerateWorld(TDifficulty::Easy);
    const std::vector<TPoint> easyPoints = EnemyPoints(World);
    std::vector<TPoint> beyond;
    for (const TPoint& p : normalPoints)
      if (DistanceFromStart(p) >= easy.ClearRadius) beyond.push_back(p);
    EXPECT_TRUE(InOrderWithin(easyPoints, beyond.empty() ? normalPoints : beyond));
    if (beyond.empty()) {
      ASSERT_EQ(easyPoints.size(), 1u);
      for (const TPoint& p : normalPoints) EXPECT_LE(DistanceFromStart(p), DistanceFromStart(easyPoints[0]));
    } else {
      EXPECT_EQ(easyPoints.size(), (beyond.size() + 1) / 2);
    }

    // Hard: Normal's enemies and more.
    World = TWorld{};
    RandSeed(seed);
    GenerateWorld(TDifficulty::Hard);
    EXPECT_TRUE(InOrderWithin(normalPoints, EnemyPoints(World)));
    hardEnemies += World.Enemies.Count;
  }
  // Two draws of five place an enemy at Hard, one at Normal.
  EXPECT_NEAR(static_cast<double>(hardEnemies) / normalEnemies, hard.PlacingDraws, 0.25);
}

TEST(DifficultyLineTest, EachDifficultySaysWhatItChanges) {
  const struct {
    TDifficulty difficulty;
    const char* line;
  } cases[] = {
      {TDifficulty::Easy, "Easy: half the enemies, none within 600 px of start, 3x hit points"},
      {TDifficulty::Normal, "Normal: the game as it was made"},
      {TDifficulty::Hard, "Hard: twice the enemies"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DifficultyLine(c.difficulty), c.line);
    EXPECT_LE(DifficultyLine(c.difficulty).size(), 70u);  // one line of the options screen
  }
}

// The difficulty is neither saved nor known to the rules of play: a saved Easy game loads with
// its own enemies and hit points and plays alike whatever difficulty the last new game had.
TEST_F(NewGameTest, SavedEasyGamePlaysAlikeAfterANewGameAtAnyDifficulty) {
  RandSeed(7);
  GenerateWorld(TDifficulty::Easy);
  const int32_t hitPoints = World.PlayerHP;
  const std::vector<uint8_t> file = SavedGameFileBytes(World);

  std::optional<TWorld> first;
  for (TDifficulty last : {TDifficulty::Easy, TDifficulty::Normal, TDifficulty::Hard}) {
    SCOPED_TRACE(DifficultyRules(last).Name);
    clock_.Set(100000);
    World = TWorld{};
    RandSeed(11);
    GenerateWorld(last);
    LoadGameFromBytes(World, file, "easy.vsf");
    EXPECT_EQ(World.PlayerHP, hitPoints);
    EXPECT_EQ(World.Enemies.Count, 1);
    RandSeed(3);
    for (int32_t tick = 0; tick < 9000 && GameRunning(World); ++tick) {
      clock_.Advance(7);
      game_.Process();
    }
    // The slots past the count still hold the enemies of the game before the load.
    TWorld played = World;
    std::fill(played.Enemies.Items.begin() + played.Enemies.Count, played.Enemies.Items.end(), TEnemy{});
    if (!first) {
      first = played;
      EXPECT_LT(played.PlayerHP, hitPoints) << "the enemy should have found the player";
    } else {
      EXPECT_TRUE(played == *first) << JoinNames(WorldDifferences(played, *first));
    }
  }
}
