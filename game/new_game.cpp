#include "game/new_game.h"

#include <algorithm>
#include <vector>

#include "game/world.h"
#include "platform/clock.h"
#include "platform/numeric.h"
#include "platform/random.h"

namespace {

constexpr int32_t kTileSide = 384;
// A saved game may bring any side; beyond this many tiles the grid stops growing rather than
// exhaust memory (a generated map has at most 36).
constexpr int64_t kMaxGroundTiles = 1 << 16;

constexpr double kPlayerStart = 500.0;  // both coordinates
constexpr int32_t kEnemyGrid = 192;
constexpr int32_t kNormalHitPointsPerEnemy = 284;

TMapObject MakeMapObject(int32_t x, int32_t y, int32_t depth) {
  TMapObject o;
  o.X = x;
  o.Y = y;
  o.Depth = depth;
  o.Pattern = Random(16);
  return o;
}

void PlaceEnemy(TEnemy& e, TPoint at, uint32_t now) {
  e.HP = 1000;
  e.X = at.X;
  e.Y = at.Y;
  e.Speed = 2.0;
  e.TargetX = -1;
  e.TargetY = -1;
  e.StepTick = now;
  e.Frame = 0;
  e.AnimTick = now;
  e.AnimInterval = 20;
  e.WalkAngle = 0;
  e.FaceAngle = 0;
}

double SquaredDistanceFromStart(TPoint p) {
  const double dx = p.X - kPlayerStart;
  const double dy = p.Y - kPlayerStart;
  return dx * dx + dy * dy;
}

// The grid points that keep an enemy: those away from the start, thinned. A map left empty
// that way keeps the placed enemy farthest from the start, so that no difficulty hands out a
// won game; a map where none was placed stays empty as it would at Normal.
std::vector<TPoint> Survivors(const std::vector<TPoint>& placed, const TDifficultyRules& rules) {
  std::vector<TPoint> kept;
  int32_t away = 0;
  for (const TPoint& p : placed) {
    if (SquaredDistanceFromStart(p) < static_cast<double>(rules.ClearRadius) * rules.ClearRadius) continue;
    if (away++ % rules.KeepEvery == 0) kept.push_back(p);
  }
  if (kept.empty() && !placed.empty()) {
    kept.push_back(*std::max_element(placed.begin(), placed.end(), [](TPoint a, TPoint b) {
      return SquaredDistanceFromStart(a) < SquaredDistanceFromStart(b);
    }));
  }
  return kept;
}

// The enemies on their grid, i (x) outer and j (y) inner, and the player's hit points for them.
void PlaceEnemies(TWorld& w, const TDifficultyRules& rules, uint32_t now) {
  std::vector<TPoint> placed;
  int32_t normalCount = 0;  // the enemies Normal would place on this map
  for (int32_t i = 1; i < w.MapWidth / kEnemyGrid; ++i) {
    for (int32_t j = 1; j < w.MapHeight / kEnemyGrid; ++j) {
      const int32_t draw = Random(5);
      if (draw >= 5 - rules.PlacingDraws && std::ssize(placed) < kMaxEnemies) {
        placed.push_back(TPoint{i * kEnemyGrid, j * kEnemyGrid});
      }
      if (draw == 4 && normalCount < kMaxEnemies) ++normalCount;
    }
  }
  const std::vector<TPoint> kept = Survivors(placed, rules);
  w.Enemies.Count = static_cast<int32_t>(kept.size());
  for (size_t k = 0; k < kept.size(); ++k) PlaceEnemy(w.Enemies.Items[k], kept[k], now);
  w.PlayerHP = SaturateToInt32(int64_t{kNormalHitPointsPerEnemy} * normalCount * rules.HitPointsPercent / 100);
}

}  // namespace

void BuildGroundTiles(TWorld& w) {
  w.GroundTiles.clear();
  if (w.MapWidth <= 0 || w.MapHeight <= 0) return;
  // Sides that are not multiples of the tile get a partly covered last row and column; the
  // array holds exactly the corners produced.
  const int64_t across = (static_cast<int64_t>(w.MapWidth) + kTileSide - 1) / kTileSide;
  const int64_t down = (static_cast<int64_t>(w.MapHeight) + kTileSide - 1) / kTileSide;
  w.GroundTiles.reserve(static_cast<size_t>(std::min(across * down, kMaxGroundTiles)));
  for (int64_t y = 0; y < w.MapHeight; y += kTileSide) {
    for (int64_t x = 0; x < w.MapWidth; x += kTileSide) {
      if (static_cast<int64_t>(w.GroundTiles.size()) >= kMaxGroundTiles) return;
      w.GroundTiles.push_back(TPoint{static_cast<int32_t>(x), static_cast<int32_t>(y)});
    }
  }
}

void ClearGroundTiles(TWorld& w) {
  w.GroundTiles.clear();
  w.GroundTiles.shrink_to_fit();
}

void GenerateWorld(TWorld& w, TDifficulty difficulty) {
  const int32_t side = (Random(4) + 3) * kTileSide;
  w.MapWidth = side;
  w.MapHeight = side;
  BuildGroundTiles(w);
  w.ViewRect = TRect{0, 0, 800, 600};

  w.RoughCount = 0;
  w.TreeCount = 0;
  w.Bullets.Count = 0;
  w.BloodSpots.Count = 0;
  w.Enemies.Count = 0;
  w.ShowItemBounds = false;
  w.GameWon = false;
  w.GameLost = false;

  const uint32_t now = GetTickCount();
  // The click fields, speed, animation interval and both angles carry over from the last game.
  w.Player.X = kPlayerStart;
  w.Player.Y = kPlayerStart;
  w.Player.TargetX = -1;
  w.Player.TargetY = -1;
  w.Player.Frame = 0;
  w.Player.AnimTick = now;
  w.Player.StepTick = now;

  for (int32_t i = 0; i < w.MapWidth / 150; ++i) {
    for (int32_t j = 0; j < w.MapHeight / 115; ++j) {
      if (Random(9) == 8 && w.RoughCount < kMaxMapObjects) {
        w.RoughPatches[w.RoughCount++] = MakeMapObject(i * 150, j * 115, 4);
      }
    }
  }
  for (int32_t i = 0; i < w.MapWidth / 128; ++i) {
    for (int32_t j = 0; j < w.MapHeight / 128; ++j) {
      if (Random(17) == 16 && w.TreeCount < kMaxMapObjects) {
        w.Trees[w.TreeCount++] = MakeMapObject(i * 128, j * 128, 24);
      }
    }
  }

  PlaceEnemies(w, DifficultyRules(difficulty), now);
}

void NewGame(TWorld& world, TDifficulty difficulty) {
  Randomize();
  GenerateWorld(world, difficulty);
}
