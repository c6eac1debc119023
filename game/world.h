// The state of a game as one plain value, and the game's textures.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/extended.h"
#include "platform/types.h"

class TAGFImage;

// One rough patch or tree.
struct TMapObject {
  int32_t X = 0;        // left edge, map pixels
  int32_t Y = 0;        // top edge
  int32_t Depth = 0;    // draw depth (4 rough patches, 24 trees); low 16 bits reach the list
  int32_t Pattern = 0;  // 0..15
  friend bool operator==(const TMapObject&, const TMapObject&) = default;
};

inline constexpr int32_t kMaxMapObjects = 1000;
inline constexpr int32_t kMaxEnemies = 200;
inline constexpr int32_t kMaxBullets = 500;
inline constexpr int32_t kMaxBloodSpots = 50200;

// Tick fields hold GetTickCount values; elapsed time is (now - stored) modulo 2^32.

// What the player and every enemy have: where the soldier stands, where it walks and how fast,
// and its legs' animation. Stepping and animating work on this record alone.
struct TSoldier {
  double X = 0, Y = 0;        // centre of the 64 x 64 sprite, map pixels
  double Speed = 0;           // 2.0
  int32_t TargetX = 0;        // -1: standing
  int32_t TargetY = 0;
  uint32_t StepTick = 0;
  int32_t Frame = 0;          // 0..14 walking (enemies: 32..52 dying, 52 dead)
  uint32_t AnimTick = 0;
  int32_t AnimInterval = 0;   // 20; a fresh click makes the player's next frame come after 10
  int32_t WalkAngle = 0;      // degrees, legs
  friend bool operator==(const TSoldier&, const TSoldier&) = default;
};

struct TEnemy : TSoldier {
  int32_t HP = 0;             // 1000 when placed; below 0 dying, then dead
  int32_t FaceAngle = 0;      // degrees, towards the player
  uint32_t FireTick = 0;      // last shot
  bool HasFired = false;      // FireTick holds a shot (every tick count, 0 too, is a moment)
  friend bool operator==(const TEnemy&, const TEnemy&) = default;
};

// The lists keep every slot's content past Count: a slot reused later starts from what it held
// (an enemy's last shot survives a new game or a load), so copies and comparisons take them all.
struct TEnemyArray {
  std::array<TEnemy, kMaxEnemies> Items{};
  int32_t Count = 0;
  friend bool operator==(const TEnemyArray&, const TEnemyArray&) = default;
};

struct TMapBullet {
  uint8_t Owner = 0;       // 0 the player's, 1 an enemy's
  TExtended StepX, StepY;  // per tick: x += StepX, y -= StepY
  TExtended X, Y;          // top-left of the 3 x 3 sprite
  TExtended Travelled;     // sum of |StepX| + |StepY|; removed at 600
  friend bool operator==(const TMapBullet&, const TMapBullet&) = default;
};

struct TMapBulletArray {
  std::array<TMapBullet, kMaxBullets> Items{};
  int32_t Count = 0;
  bool Full() const { return Count >= kMaxBullets; }
  friend bool operator==(const TMapBulletArray&, const TMapBulletArray&) = default;
};

struct TBloodSpot {
  int32_t X = 0, Y = 0;  // centre, map pixels
  int32_t Angle = 0;     // 0..359
  uint32_t Tick = 0;     // creation; removed 14000 ms later
  friend bool operator==(const TBloodSpot&, const TBloodSpot&) = default;
};

// Held on the heap (some 800 kB), so a world value stays small enough to copy anywhere.
struct TBloodArray {
  std::vector<TBloodSpot> Items = std::vector<TBloodSpot>(kMaxBloodSpots);
  int32_t Count = 0;
  bool Full() const { return Count >= kMaxBloodSpots; }
  friend bool operator==(const TBloodArray&, const TBloodArray&) = default;
};

inline constexpr uint16_t MinimapSize = 192;

// The whole state of a game as one value: generation, the tick, the scene's input handlers,
// its render and the saved-game code all work on it. A fresh value is a world at program
// start; a copy is a snapshot; == says whether two worlds are the same to the last bit.
struct TWorld {
  // The map
  int32_t MapWidth = 0;
  int32_t MapHeight = 0;
  std::vector<TPoint> GroundTiles;  // top-left corners of the 384 x 384 tiles, row-major
  std::array<TMapObject, kMaxMapObjects> RoughPatches{};
  int32_t RoughCount = 0;
  std::array<TMapObject, kMaxMapObjects> Trees{};
  int32_t TreeCount = 0;

  // The last left click
  bool ClickRefused = false;
  int32_t ClickX = 0, ClickY = 0;
  uint32_t ClickTick = 0;

  // The player: the walking soldier at the screen centre, its hit points and its aim
  TSoldier Player;
  int32_t PlayerHP = 0;
  int32_t PlayerAimAngle = 0;

  TEnemyArray Enemies;
  TMapBulletArray Bullets;
  TBloodArray BloodSpots;

  // View, flags and input
  TRect ViewRect{};  // the 800 x 600 part of the map on screen
  bool ShowItemBounds = false;
  bool GameWon = false;
  bool GameLost = false;
  int32_t MouseX = 0, MouseY = 0;

  friend bool operator==(const TWorld&, const TWorld&) = default;
};

// The game's pictures, loaded once by the game scene. Sprites name each texture by its member's
// address, so a texture replaced since the tick still draws.
struct TGameTextures {
  TAGFImage* Ground = nullptr;
  TAGFImage* Rough = nullptr;
  TAGFImage* Tree = nullptr;
  TAGFImage* Blood = nullptr;
  TAGFImage* Man = nullptr;
};
