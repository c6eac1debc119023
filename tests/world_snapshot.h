// A snapshot of the world is a copy of it; a comparison that names what differs, for tests
// that must show an operation left the world exactly as it was.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "game/world.h"

using TWorldSnapshot = TWorld;

inline TWorldSnapshot TakeWorldSnapshot(const TWorld& w) { return w; }

// The names of the members in which the two worlds differ; empty when they are equal.
inline std::vector<std::string> WorldDifferences(const TWorld& a, const TWorld& b) {
  std::vector<std::string> out;
  if (a == b) return out;
#define VORLIX_COMPARE_FIELD(f) \
  if (!(a.f == b.f)) out.push_back(#f)
  VORLIX_COMPARE_FIELD(MapWidth);
  VORLIX_COMPARE_FIELD(MapHeight);
  VORLIX_COMPARE_FIELD(GroundTiles);
  VORLIX_COMPARE_FIELD(RoughPatches);
  VORLIX_COMPARE_FIELD(RoughCount);
  VORLIX_COMPARE_FIELD(Trees);
  VORLIX_COMPARE_FIELD(TreeCount);
  VORLIX_COMPARE_FIELD(ClickRefused);
  VORLIX_COMPARE_FIELD(ClickX);
  VORLIX_COMPARE_FIELD(ClickY);
  VORLIX_COMPARE_FIELD(ClickTick);
  VORLIX_COMPARE_FIELD(Player);
  VORLIX_COMPARE_FIELD(PlayerHP);
  VORLIX_COMPARE_FIELD(PlayerAimAngle);
  VORLIX_COMPARE_FIELD(Enemies);
  VORLIX_COMPARE_FIELD(Bullets);
  VORLIX_COMPARE_FIELD(BloodSpots);
  VORLIX_COMPARE_FIELD(ViewRect);
  VORLIX_COMPARE_FIELD(ShowItemBounds);
  VORLIX_COMPARE_FIELD(GameWon);
  VORLIX_COMPARE_FIELD(GameLost);
  VORLIX_COMPARE_FIELD(MouseX);
  VORLIX_COMPARE_FIELD(MouseY);
#undef VORLIX_COMPARE_FIELD
  return out;
}

inline std::string JoinNames(const std::vector<std::string>& names) {
  std::ostringstream s;
  for (const std::string& n : names) s << n << ' ';
  return s.str();
}

// Fills every world variable and list with distinctive values, so a change anywhere shows.
inline void FillWorldWithMarkers(TWorld& w) {
  w.MapWidth = w.MapHeight = 1536;
  w.GroundTiles.assign(16, TPoint{7, 7});
  for (int32_t i = 0; i < kMaxMapObjects; ++i) {
    w.RoughPatches[i] = {i, i + 1, 4, i % 16};
    w.Trees[i] = {i + 2, i + 3, 24, (i + 5) % 16};
  }
  w.RoughCount = 12;
  w.TreeCount = 9;
  w.ClickRefused = true;
  w.ClickX = 31;
  w.ClickY = 32;
  w.ClickTick = 33;
  w.PlayerHP = 567;
  w.Player = TSoldier{612.25, 733.75, 2.0, 900, 901, 34, 7, 35, 20, 123};
  w.PlayerAimAngle = 321;
  w.ViewRect = {212, 434, 1012, 1034};
  w.ShowItemBounds = true;
  w.GameWon = false;
  w.GameLost = true;
  w.MouseX = 444;
  w.MouseY = 333;
  for (int32_t i = 0; i < kMaxEnemies; ++i) {
    w.Enemies.Items[i] = TEnemy{{100.5 + i, 200.25 + i, 2.0, i, -i, uint32_t(40 + i), i % 15, uint32_t(50 + i), 20, i % 360},
                                1000 - i,
                                (i * 7) % 360,
                                uint32_t(60 + i)};
  }
  w.Enemies.Count = 17;
  for (int32_t i = 0; i < kMaxBullets; ++i) {
    w.Bullets.Items[i] = TMapBullet{uint8_t(i % 2), 1.5L + i, -2.5L, 10.0L + i, 20.0L + i, 3.0L * i};
  }
  w.Bullets.Count = 5;
  for (int32_t i = 0; i < 1000; ++i) w.BloodSpots.Items[i] = TBloodSpot{i, i + 1, i % 360, uint32_t(i * 3)};
  w.BloodSpots.Count = 6;
}
