#include "game/new_game.h"

#include <algorithm>

#include "game/world.h"
#include "platform/clock.h"
#include "platform/random.h"

namespace {

constexpr int32_t kTileSide = 384;
// A saved game may bring any side; beyond this many tiles the grid stops growing rather than
// exhaust memory (a generated map has at most 36).
constexpr int64_t kMaxGroundTiles = 1 << 16;

TMapObject MakeMapObject(int32_t x, int32_t y, int32_t depth) {
  TMapObject o;
  o.X = x;
  o.Y = y;
  o.Depth = depth;
  o.Pattern = Random(16);
  return o;
}

}  // namespace

void BuildGroundTiles() {
  World.GroundTiles.clear();
  if (World.MapWidth <= 0 || World.MapHeight <= 0) return;
  // Sides that are not multiples of the tile get a partly covered last row and column; the
  // array holds exactly the corners produced.
  const int64_t across = (static_cast<int64_t>(World.MapWidth) + kTileSide - 1) / kTileSide;
  const int64_t down = (static_cast<int64_t>(World.MapHeight) + kTileSide - 1) / kTileSide;
  World.GroundTiles.reserve(static_cast<size_t>(std::min(across * down, kMaxGroundTiles)));
  for (int64_t y = 0; y < World.MapHeight; y += kTileSide) {
    for (int64_t x = 0; x < World.MapWidth; x += kTileSide) {
      if (static_cast<int64_t>(World.GroundTiles.size()) >= kMaxGroundTiles) return;
      World.GroundTiles.push_back(TPoint{static_cast<int32_t>(x), static_cast<int32_t>(y)});
    }
  }
}

void ClearGroundTiles() {
  World.GroundTiles.clear();
  World.GroundTiles.shrink_to_fit();
}

void GenerateWorld() {

  const int32_t side = (Random(4) + 3) * kTileSide;
  World.MapWidth = side;
  World.MapHeight = side;
  BuildGroundTiles();
  World.ViewRect = TRect{0, 0, 800, 600};

  World.RoughCount = 0;
  World.TreeCount = 0;
  World.Bullets.Count = 0;
  World.BloodSpots.Count = 0;
  World.Enemies.Count = 0;
  World.ShowItemBounds = false;
  World.GameWon = false;
  World.GameLost = false;

  const uint32_t now = GetTickCount();
  // The click fields, speed, animation interval and both angles carry over from the last game.
  World.Player.X = 500.0;
  World.Player.Y = 500.0;
  World.Player.TargetX = -1;
  World.Player.TargetY = -1;
  World.Player.Frame = 0;
  World.Player.AnimTick = now;
  World.Player.StepTick = now;

  for (int32_t i = 0; i < World.MapWidth / 150; ++i) {
    for (int32_t j = 0; j < World.MapHeight / 115; ++j) {
      if (Random(9) == 8 && World.RoughCount < kMaxMapObjects) {
        World.RoughPatches[World.RoughCount++] = MakeMapObject(i * 150, j * 115, 4);
      }
    }
  }
  for (int32_t i = 0; i < World.MapWidth / 128; ++i) {
    for (int32_t j = 0; j < World.MapHeight / 128; ++j) {
      if (Random(17) == 16 && World.TreeCount < kMaxMapObjects) {
        World.Trees[World.TreeCount++] = MakeMapObject(i * 128, j * 128, 24);
      }
    }
  }

  World.PlayerHP = 0;
  for (int32_t i = 1; i < World.MapWidth / 192; ++i) {
    for (int32_t j = 1; j < World.MapHeight / 192; ++j) {
      if (Random(5) == 4 && World.Enemies.Count < kMaxEnemies) {
        TEnemy& e = World.Enemies.Items[World.Enemies.Count++];
        e.HP = 1000;
        e.X = i * 192.0;
        e.Y = j * 192.0;
        e.Speed = 2.0;
        e.TargetX = -1;
        e.TargetY = -1;
        e.StepTick = now;
        e.Frame = 0;
        e.AnimTick = now;
        e.AnimInterval = 20;
        e.WalkAngle = 0;
        e.FaceAngle = 0;
        World.PlayerHP += 284;
      }
    }
  }
}

void NewGame() {
  Randomize();
  GenerateWorld();
}
