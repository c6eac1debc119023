// Worlds built by hand for tests and benchmarks: a player, enemies, and a map filled on every
// cell of the generator's grids.
#pragma once

#include "game/new_game.h"
#include "game/world.h"
#include "platform/clock.h"

// A standing player at (x, y) with 4 enemies' worth of hit points and the
// ticks of the walk and animation at "now".
inline void PlacePlayer(TWorld& w, double x, double y) {
  w.Player.X = x;
  w.Player.Y = y;
  w.Player.TargetX = -1;
  w.Player.TargetY = -1;
  w.Player.Speed = 2.0;
  w.Player.Frame = 0;
  w.Player.AnimInterval = 20;
  w.Player.StepTick = GetTickCount();
  w.Player.AnimTick = GetTickCount();
  w.PlayerHP = 1136;
}

// An enemy as the generator places it, appended to Enemies; returns its index.
inline int32_t AddEnemy(TWorld& w, double x, double y) {
  TEnemy& e = w.Enemies.Items[w.Enemies.Count];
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
  return w.Enemies.Count++;
}

// A square map of `side` with a rough patch, tree and enemy on every cell of the generator's
// grids (on 2304: 300 patches, 324 trees, 121 enemies), patterns cycling through 0..15.
inline void FillWorld(TWorld& w, int32_t side) {
  w.MapWidth = w.MapHeight = side;
  BuildGroundTiles(w);
  w.RoughCount = w.TreeCount = 0;
  w.Enemies.Count = w.Bullets.Count = w.BloodSpots.Count = 0;
  w.GameWon = w.GameLost = w.ShowItemBounds = false;
  for (int32_t i = 0; i < side / 150; ++i) {
    for (int32_t j = 0; j < side / 115; ++j) {
      w.RoughPatches[w.RoughCount] = TMapObject{i * 150, j * 115, 4, w.RoughCount % 16};
      ++w.RoughCount;
    }
  }
  for (int32_t i = 0; i < side / 128; ++i) {
    for (int32_t j = 0; j < side / 128; ++j) {
      w.Trees[w.TreeCount] = TMapObject{i * 128, j * 128, 24, w.TreeCount % 16};
      ++w.TreeCount;
    }
  }
  PlacePlayer(w, 500, 500);
  w.PlayerHP = 0;
  for (int32_t i = 1; i < side / 192; ++i) {
    for (int32_t j = 1; j < side / 192; ++j) {
      AddEnemy(w, i * 192.0, j * 192.0);
      w.PlayerHP += 284;
    }
  }
  w.ViewRect = TRect{0, 0, 800, 600};
}
