// A snapshot of the world is a copy of it; a comparison that names what differs, for tests
// that must show an operation left the world exactly as it was.
#pragma once

#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "game/world.h"
#include "tests/extended_values.h"

using TWorldSnapshot = TWorld;

inline TWorldSnapshot TakeWorldSnapshot(const TWorld& w) { return w; }

// One member of the world by name, for the comparison below.
struct TWorldField {
  const char* Name;
  bool (*Same)(const TWorld& a, const TWorld& b);
};

#define VORLIX_WORLD_FIELD(f) TWorldField{#f, [](const TWorld& a, const TWorld& b) { return a.f == b.f; }}
inline constexpr TWorldField kWorldFields[] = {
    VORLIX_WORLD_FIELD(MapWidth),       VORLIX_WORLD_FIELD(MapHeight),      VORLIX_WORLD_FIELD(GroundTiles),
    VORLIX_WORLD_FIELD(RoughPatches),   VORLIX_WORLD_FIELD(RoughCount),     VORLIX_WORLD_FIELD(Trees),
    VORLIX_WORLD_FIELD(TreeCount),      VORLIX_WORLD_FIELD(ClickRefused),   VORLIX_WORLD_FIELD(ClickX),
    VORLIX_WORLD_FIELD(ClickY),         VORLIX_WORLD_FIELD(ClickTick),      VORLIX_WORLD_FIELD(Player),
    VORLIX_WORLD_FIELD(PlayerHP),       VORLIX_WORLD_FIELD(PlayerAimAngle), VORLIX_WORLD_FIELD(Enemies),
    VORLIX_WORLD_FIELD(Bullets),        VORLIX_WORLD_FIELD(BloodSpots),     VORLIX_WORLD_FIELD(ViewRect),
    VORLIX_WORLD_FIELD(ShowItemBounds), VORLIX_WORLD_FIELD(GameWon),        VORLIX_WORLD_FIELD(GameLost),
    VORLIX_WORLD_FIELD(MouseX),         VORLIX_WORLD_FIELD(MouseY),
};
#undef VORLIX_WORLD_FIELD

// The names of the listed members in which the two worlds differ; empty only when they are
// ==. Worlds that differ where no listed member does (a member added to TWorld and not to the
// list) give "differs elsewhere", so such a comparison never passes as equal.
inline std::vector<std::string> WorldDifferences(const TWorld& a, const TWorld& b,
                                                 std::span<const TWorldField> fields = kWorldFields) {
  std::vector<std::string> out;
  if (a == b) return out;
  for (const TWorldField& f : fields)
    if (!f.Same(a, b)) out.push_back(f.Name);
  if (out.empty()) out.push_back("differs elsewhere");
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
    w.Bullets.Items[i] =
        TMapBullet{uint8_t(i % 2), Ext(1.5 + i), Ext(-2.5), Ext(10.0 + i), Ext(20.0 + i), Ext(3.0 * i)};
  }
  w.Bullets.Count = 5;
  for (int32_t i = 0; i < 1000; ++i) w.BloodSpots.Items[i] = TBloodSpot{i, i + 1, i % 360, uint32_t(i * 3)};
  w.BloodSpots.Count = 6;
}
