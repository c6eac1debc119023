// A copy of every world variable, and a field-by-field comparison that names what differs,
// for tests that must show an operation left the world exactly as it was.
#pragma once

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/world.h"

struct TWorldSnapshot {
  int32_t MapWidth = 0, MapHeight = 0;
  std::vector<TPoint> GroundTiles;
  std::array<TMapObject, kMaxMapObjects> RoughPatches{};
  int32_t RoughCount = 0;
  std::array<TMapObject, kMaxMapObjects> Trees{};
  int32_t TreeCount = 0;
  bool ClickRefused = false;
  int32_t ClickX = 0, ClickY = 0;
  uint32_t ClickTick = 0;
  int32_t PlayerHP = 0;
  double PlayerX = 0, PlayerY = 0, PlayerSpeed = 0;
  int32_t PlayerTargetX = 0, PlayerTargetY = 0;
  uint32_t PlayerStepTick = 0;
  int32_t PlayerFrame = 0;
  uint32_t PlayerAnimTick = 0;
  int32_t PlayerAnimInterval = 0, PlayerWalkAngle = 0, PlayerAimAngle = 0;
  TRect ViewRect{};
  bool ShowItemBounds = false, GameWon = false, GameLost = false;
  int32_t MouseX = 0, MouseY = 0;
  std::unique_ptr<TEnemyArray> Enemies;
  std::unique_ptr<TMapBulletArray> Bullets;
  std::unique_ptr<TBloodArray> BloodSpots;
};

inline TWorldSnapshot TakeWorldSnapshot() {
  TWorldSnapshot s;
  s.MapWidth = MapWidth;
  s.MapHeight = MapHeight;
  s.GroundTiles = GroundTiles;
  s.RoughPatches = RoughPatches;
  s.RoughCount = RoughCount;
  s.Trees = Trees;
  s.TreeCount = TreeCount;
  s.ClickRefused = ClickRefused;
  s.ClickX = ClickX;
  s.ClickY = ClickY;
  s.ClickTick = ClickTick;
  s.PlayerHP = PlayerHP;
  s.PlayerX = PlayerX;
  s.PlayerY = PlayerY;
  s.PlayerSpeed = PlayerSpeed;
  s.PlayerTargetX = PlayerTargetX;
  s.PlayerTargetY = PlayerTargetY;
  s.PlayerStepTick = PlayerStepTick;
  s.PlayerFrame = PlayerFrame;
  s.PlayerAnimTick = PlayerAnimTick;
  s.PlayerAnimInterval = PlayerAnimInterval;
  s.PlayerWalkAngle = PlayerWalkAngle;
  s.PlayerAimAngle = PlayerAimAngle;
  s.ViewRect = ViewRect;
  s.ShowItemBounds = ShowItemBounds;
  s.GameWon = GameWon;
  s.GameLost = GameLost;
  s.MouseX = MouseX;
  s.MouseY = MouseY;
  if (Enemies != nullptr) s.Enemies = std::make_unique<TEnemyArray>(*Enemies);
  if (Bullets != nullptr) s.Bullets = std::make_unique<TMapBulletArray>(*Bullets);
  if (BloodSpots != nullptr) s.BloodSpots = std::make_unique<TBloodArray>(*BloodSpots);
  return s;
}

namespace world_snapshot_detail {

inline bool SameEnemy(const TEnemy& a, const TEnemy& b) {
  return a.HP == b.HP && a.X == b.X && a.Y == b.Y && a.Speed == b.Speed && a.TargetX == b.TargetX &&
         a.TargetY == b.TargetY && a.StepTick == b.StepTick && a.Frame == b.Frame &&
         a.AnimTick == b.AnimTick && a.AnimInterval == b.AnimInterval && a.WalkAngle == b.WalkAngle &&
         a.FaceAngle == b.FaceAngle && a.FireTick == b.FireTick;
}
inline bool SameBullet(const TMapBullet& a, const TMapBullet& b) {
  return a.Owner == b.Owner && a.StepX == b.StepX && a.StepY == b.StepY && a.X == b.X && a.Y == b.Y &&
         a.Travelled == b.Travelled;
}
inline bool SameBlood(const TBloodSpot& a, const TBloodSpot& b) {
  return a.X == b.X && a.Y == b.Y && a.Angle == b.Angle && a.Tick == b.Tick;
}

template <typename List, typename Same>
void CompareList(const char* name, const List* a, const List* b, Same same, std::vector<std::string>& out) {
  if ((a == nullptr) != (b == nullptr)) {
    out.push_back(std::string(name) + " (existence)");
    return;
  }
  if (a == nullptr) return;
  if (a->Count != b->Count) out.push_back(std::string(name) + ".Count");
  // Slots beyond Count count too: the game keeps them (an enemy's FireTick, say).
  for (size_t i = 0; i < a->Items.size(); ++i) {
    if (!same(a->Items[i], b->Items[i])) {
      out.push_back(std::string(name) + ".Items[" + std::to_string(i) + "]");
      return;
    }
  }
}

}  // namespace world_snapshot_detail

// The names of the fields in which the two snapshots differ; empty when they are equal.
inline std::vector<std::string> WorldDifferences(const TWorldSnapshot& a, const TWorldSnapshot& b) {
  using namespace world_snapshot_detail;
  std::vector<std::string> out;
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
  VORLIX_COMPARE_FIELD(PlayerHP);
  VORLIX_COMPARE_FIELD(PlayerX);
  VORLIX_COMPARE_FIELD(PlayerY);
  VORLIX_COMPARE_FIELD(PlayerSpeed);
  VORLIX_COMPARE_FIELD(PlayerTargetX);
  VORLIX_COMPARE_FIELD(PlayerTargetY);
  VORLIX_COMPARE_FIELD(PlayerStepTick);
  VORLIX_COMPARE_FIELD(PlayerFrame);
  VORLIX_COMPARE_FIELD(PlayerAnimTick);
  VORLIX_COMPARE_FIELD(PlayerAnimInterval);
  VORLIX_COMPARE_FIELD(PlayerWalkAngle);
  VORLIX_COMPARE_FIELD(PlayerAimAngle);
  VORLIX_COMPARE_FIELD(ViewRect);
  VORLIX_COMPARE_FIELD(ShowItemBounds);
  VORLIX_COMPARE_FIELD(GameWon);
  VORLIX_COMPARE_FIELD(GameLost);
  VORLIX_COMPARE_FIELD(MouseX);
  VORLIX_COMPARE_FIELD(MouseY);
#undef VORLIX_COMPARE_FIELD
  CompareList("Enemies", a.Enemies.get(), b.Enemies.get(), SameEnemy, out);
  CompareList("Bullets", a.Bullets.get(), b.Bullets.get(), SameBullet, out);
  CompareList("BloodSpots", a.BloodSpots.get(), b.BloodSpots.get(), SameBlood, out);
  return out;
}

inline std::string JoinNames(const std::vector<std::string>& names) {
  std::ostringstream s;
  for (const std::string& n : names) s << n << ' ';
  return s.str();
}

// Fills every world variable and list with distinctive values, so a change anywhere shows.
inline void FillWorldWithMarkers() {
  MapWidth = MapHeight = 1536;
  GroundTiles.assign(16, TPoint{7, 7});
  for (int32_t i = 0; i < kMaxMapObjects; ++i) {
    RoughPatches[i] = {i, i + 1, 4, i % 16};
    Trees[i] = {i + 2, i + 3, 24, (i + 5) % 16};
  }
  RoughCount = 12;
  TreeCount = 9;
  ClickRefused = true;
  ClickX = 31;
  ClickY = 32;
  ClickTick = 33;
  PlayerHP = 567;
  PlayerX = 612.25;
  PlayerY = 733.75;
  PlayerSpeed = 2.0;
  PlayerTargetX = 900;
  PlayerTargetY = 901;
  PlayerStepTick = 34;
  PlayerFrame = 7;
  PlayerAnimTick = 35;
  PlayerAnimInterval = 20;
  PlayerWalkAngle = 123;
  PlayerAimAngle = 321;
  ViewRect = {212, 434, 1012, 1034};
  ShowItemBounds = true;
  GameWon = false;
  GameLost = true;
  MouseX = 444;
  MouseY = 333;
  for (int32_t i = 0; i < kMaxEnemies; ++i) {
    Enemies->Items[i] = TEnemy{1000 - i,         100.5 + i, 200.25 + i,       2.0, i,       -i,
                               uint32_t(40 + i), i % 15,    uint32_t(50 + i), 20,  i % 360, (i * 7) % 360,
                               uint32_t(60 + i)};
  }
  Enemies->Count = 17;
  for (int32_t i = 0; i < kMaxBullets; ++i) {
    Bullets->Items[i] = TMapBullet{uint8_t(i % 2), 1.5L + i, -2.5L, 10.0L + i, 20.0L + i, 3.0L * i};
  }
  Bullets->Count = 5;
  for (int32_t i = 0; i < 1000; ++i) BloodSpots->Items[i] = TBloodSpot{i, i + 1, i % 360, uint32_t(i * 3)};
  BloodSpots->Count = 6;
}
