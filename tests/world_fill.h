// Worlds built by hand for tests and benchmarks: a player, enemies, and a map filled on every
// cell of the generator's grids.
#pragma once

#include "game/new_game.h"
#include "game/world.h"
#include "platform/clock.h"

// A standing player at (x, y) with 4 enemies' worth of hit points and the
// ticks of the walk and animation at "now".
inline void PlacePlayer(double x, double y) {
  World.Player.X = x;
  World.Player.Y = y;
  World.Player.TargetX = -1;
  World.Player.TargetY = -1;
  World.Player.Speed = 2.0;
  World.Player.Frame = 0;
  World.Player.AnimInterval = 20;
  World.Player.StepTick = GetTickCount();
  World.Player.AnimTick = GetTickCount();
  World.PlayerHP = 1136;
}

// An enemy as the generator places it, appended to Enemies; returns its index.
inline int32_t AddEnemy(double x, double y) {
  TEnemy& e = World.Enemies.Items[World.Enemies.Count];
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
  return World.Enemies.Count++;
}

// A square map of `side` with a rough patch, tree and enemy on every cell of the generator's
// grids (on 2304: 300 patches, 324 trees, 121 enemies), patterns cycling through 0..15.
inline void FillWorld(int32_t side) {
  World.MapWidth = World.MapHeight = side;
  BuildGroundTiles();
  World.RoughCount = World.TreeCount = 0;
  World.Enemies.Count = World.Bullets.Count = World.BloodSpots.Count = 0;
  World.GameWon = World.GameLost = World.ShowItemBounds = false;
  for (int32_t i = 0; i < side / 150; ++i) {
    for (int32_t j = 0; j < side / 115; ++j) {
      World.RoughPatches[World.RoughCount] = TMapObject{i * 150, j * 115, 4, World.RoughCount % 16};
      ++World.RoughCount;
    }
  }
  for (int32_t i = 0; i < side / 128; ++i) {
    for (int32_t j = 0; j < side / 128; ++j) {
      World.Trees[World.TreeCount] = TMapObject{i * 128, j * 128, 24, World.TreeCount % 16};
      ++World.TreeCount;
    }
  }
  PlacePlayer(500, 500);
  World.PlayerHP = 0;
  for (int32_t i = 1; i < side / 192; ++i) {
    for (int32_t j = 1; j < side / 192; ++j) {
      AddEnemy(i * 192.0, j * 192.0);
      World.PlayerHP += 284;
    }
  }
  World.ViewRect = TRect{0, 0, 800, 600};
}
