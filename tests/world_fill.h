// Worlds built by hand for tests and benchmarks: a player, enemies, and a map filled on every
// cell of the generator's grids.
#pragma once

#include "game/new_game.h"
#include "game/world.h"
#include "platform/clock.h"

// A standing player at (x, y) with 4 enemies' worth of hit points and the
// ticks of the walk and animation at "now".
inline void PlacePlayer(double x, double y) {
  PlayerX = x;
  PlayerY = y;
  PlayerTargetX = -1;
  PlayerTargetY = -1;
  PlayerSpeed = 2.0;
  PlayerFrame = 0;
  PlayerAnimInterval = 20;
  PlayerStepTick = GetTickCount();
  PlayerAnimTick = GetTickCount();
  PlayerHP = 1136;
}

// An enemy as the generator places it, appended to Enemies; returns its index.
inline int32_t AddEnemy(double x, double y) {
  TEnemy& e = Enemies->Items[Enemies->Count];
  e = TEnemy{};
  e.HP = 1000;
  e.X = x;
  e.Y = y;
  e.Speed = 2.0;
  e.TargetX = -1;
  e.TargetY = -1;
  e.StepTick = GetTickCount();
  e.AnimTick = GetTickCount();
  e.AnimInterval = 20;
  return Enemies->Count++;
}

// A square map of `side` with a rough patch, tree and enemy on every cell of the generator's
// grids (on 2304: 300 patches, 324 trees, 121 enemies), patterns cycling through 0..15.
inline void FillWorld(int32_t side) {
  MapWidth = MapHeight = side;
  BuildGroundTiles();
  RoughCount = TreeCount = 0;
  Enemies->Count = Bullets->Count = BloodSpots->Count = 0;
  GameWon = GameLost = ShowItemBounds = false;
  for (int32_t i = 0; i < side / 150; ++i) {
    for (int32_t j = 0; j < side / 115; ++j) {
      RoughPatches[RoughCount] = TMapObject{i * 150, j * 115, 4, RoughCount % 16};
      ++RoughCount;
    }
  }
  for (int32_t i = 0; i < side / 128; ++i) {
    for (int32_t j = 0; j < side / 128; ++j) {
      Trees[TreeCount] = TMapObject{i * 128, j * 128, 24, TreeCount % 16};
      ++TreeCount;
    }
  }
  PlacePlayer(500, 500);
  PlayerHP = 0;
  for (int32_t i = 1; i < side / 192; ++i) {
    for (int32_t j = 1; j < side / 192; ++j) {
      AddEnemy(i * 192.0, j * 192.0);
      PlayerHP += 284;
    }
  }
  ViewRect = TRect{0, 0, 800, 600};
}
