#include "game/new_game.h"

#include <algorithm>

#include "app/shell_state.h"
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
  GroundTiles.clear();
  if (MapWidth <= 0 || MapHeight <= 0) return;
  // Sides that are not multiples of the tile get a partly covered last row and column; the
  // array holds exactly the corners produced.
  const int64_t across = (static_cast<int64_t>(MapWidth) + kTileSide - 1) / kTileSide;
  const int64_t down = (static_cast<int64_t>(MapHeight) + kTileSide - 1) / kTileSide;
  GroundTiles.reserve(static_cast<size_t>(std::min(across * down, kMaxGroundTiles)));
  for (int64_t y = 0; y < MapHeight; y += kTileSide) {
    for (int64_t x = 0; x < MapWidth; x += kTileSide) {
      if (static_cast<int64_t>(GroundTiles.size()) >= kMaxGroundTiles) return;
      GroundTiles.push_back(TPoint{static_cast<int32_t>(x), static_cast<int32_t>(y)});
    }
  }
}

void ClearGroundTiles() {
  GroundTiles.clear();
  GroundTiles.shrink_to_fit();
}

void GenerateWorld() {
  CreateWorldLists();  // normally made by the game scene's start-up already

  const int32_t side = (Random(4) + 3) * kTileSide;
  MapWidth = side;
  MapHeight = side;
  BuildGroundTiles();
  ViewRect = TRect{0, 0, 800, 600};

  RoughCount = 0;
  TreeCount = 0;
  Bullets->Count = 0;
  BloodSpots->Count = 0;
  Enemies->Count = 0;
  ShowItemBounds = false;
  GameWon = false;
  GameLost = false;

  const uint32_t now = GetTickCount();
  // The click fields, speed, animation interval and both angles carry over from the last game.
  PlayerX = 500.0;
  PlayerY = 500.0;
  PlayerTargetX = -1;
  PlayerTargetY = -1;
  PlayerFrame = 0;
  PlayerAnimTick = now;
  PlayerStepTick = now;

  for (int32_t i = 0; i < MapWidth / 150; ++i) {
    for (int32_t j = 0; j < MapHeight / 115; ++j) {
      if (Random(9) == 8 && RoughCount < kMaxMapObjects) {
        RoughPatches[RoughCount++] = MakeMapObject(i * 150, j * 115, 4);
      }
    }
  }
  for (int32_t i = 0; i < MapWidth / 128; ++i) {
    for (int32_t j = 0; j < MapHeight / 128; ++j) {
      if (Random(17) == 16 && TreeCount < kMaxMapObjects) {
        Trees[TreeCount++] = MakeMapObject(i * 128, j * 128, 24);
      }
    }
  }

  PlayerHP = 0;
  for (int32_t i = 1; i < MapWidth / 192; ++i) {
    for (int32_t j = 1; j < MapHeight / 192; ++j) {
      if (Random(5) == 4 && Enemies->Count < kMaxEnemies) {
        TEnemy& e = Enemies->Items[Enemies->Count++];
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
        PlayerHP += 284;
      }
    }
  }

  CurrentScene = sceneGame;
}

void NewGame() {
  Randomize();
  GenerateWorld();
}
