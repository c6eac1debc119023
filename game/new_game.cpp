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

void GenerateWorld(TWorld& w) {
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
  w.Player.X = 500.0;
  w.Player.Y = 500.0;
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

  w.PlayerHP = 0;
  for (int32_t i = 1; i < w.MapWidth / 192; ++i) {
    for (int32_t j = 1; j < w.MapHeight / 192; ++j) {
      if (Random(5) == 4 && w.Enemies.Count < kMaxEnemies) {
        TEnemy& e = w.Enemies.Items[w.Enemies.Count++];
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
        w.PlayerHP += 284;
      }
    }
  }
}

void NewGame(TWorld& world) {
  Randomize();
  GenerateWorld(world);
}
