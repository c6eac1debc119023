// The state of the running game: plain global data shared by the generator, the tick, the
// game scene's input handlers, its render and the saved-game code. One game at a time.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/types.h"

class TAGFImage;
class TPDR_ZBuffer;
class TCanvFont;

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
struct TEnemy {
  int32_t HP = 0;             // 1000 when placed; below 0 dying, then dead
  double X = 0, Y = 0;        // centre of the 64 x 64 sprite
  double Speed = 0;           // 2.0
  int32_t TargetX = 0;        // -1: no target
  int32_t TargetY = 0;
  uint32_t StepTick = 0;
  int32_t Frame = 0;          // 0..14 walking, 32..52 dying (52 dead)
  uint32_t AnimTick = 0;
  int32_t AnimInterval = 0;   // 20
  int32_t WalkAngle = 0;      // degrees, legs
  int32_t FaceAngle = 0;      // degrees, towards the player
  uint32_t FireTick = 0;      // last shot
};

struct TEnemyArray {
  std::array<TEnemy, kMaxEnemies> Items{};
  int32_t Count = 0;
};

struct TMapBullet {
  uint8_t Owner = 0;             // 0 the player's, 1 an enemy's
  long double StepX = 0, StepY = 0;  // per tick: x += StepX, y -= StepY
  long double X = 0, Y = 0;      // top-left of the 3 x 3 sprite
  long double Travelled = 0;     // sum of |StepX| + |StepY|; removed at 600
};

struct TMapBulletArray {
  std::array<TMapBullet, kMaxBullets> Items{};
  int32_t Count = 0;
  void Delete(int32_t index);
  bool Full() const { return Count >= kMaxBullets; }
};

struct TBloodSpot {
  int32_t X = 0, Y = 0;  // centre, map pixels
  int32_t Angle = 0;     // 0..359
  uint32_t Tick = 0;     // creation; removed 14000 ms later
};

struct TBloodArray {
  std::array<TBloodSpot, kMaxBloodSpots> Items{};
  int32_t Count = 0;
  void Delete(int32_t index);
  bool Full() const { return Count >= kMaxBloodSpots; }
};

// Map
extern int32_t MapWidth;
extern int32_t MapHeight;
extern std::vector<TPoint> GroundTiles;  // top-left corners of the 384 x 384 tiles, row-major
extern std::array<TMapObject, kMaxMapObjects> RoughPatches;
extern int32_t RoughCount;
extern std::array<TMapObject, kMaxMapObjects> Trees;
extern int32_t TreeCount;

// The player (the last left click, then the soldier)
extern bool ClickRefused;
extern int32_t ClickX, ClickY;
extern uint32_t ClickTick;
extern int32_t PlayerHP;
extern double PlayerX, PlayerY;       // centre of the sprite, map pixels
extern double PlayerSpeed;
extern int32_t PlayerTargetX, PlayerTargetY;  // PlayerTargetX = -1: standing
extern uint32_t PlayerStepTick;
extern int32_t PlayerFrame;
extern uint32_t PlayerAnimTick;
extern int32_t PlayerAnimInterval;
extern int32_t PlayerWalkAngle;
extern int32_t PlayerAimAngle;

// View, flags and input
extern TRect ViewRect;  // the 800 x 600 part of the map on screen
extern bool ShowItemBounds;
extern bool GameWon;
extern bool GameLost;
extern int32_t MouseX, MouseY;
inline constexpr uint16_t MinimapSize = 192;

// Lists, created by the game scene's start-up (or CreateWorldLists in tests)
extern TEnemyArray* Enemies;
extern TMapBulletArray* Bullets;
extern TBloodArray* BloodSpots;

// Drawing resources owned by the game scene
extern TPDR_ZBuffer* DrawList;
extern TAGFImage* GroundTexture;
extern TAGFImage* RoughTexture;
extern TAGFImage* TreeTexture;
extern TAGFImage* ManTexture;
extern TAGFImage* BloodTexture;
extern TCanvFont* GameFont;

// Creates the three lists (zeroed); DestroyWorldLists frees them.
void CreateWorldLists();
void DestroyWorldLists();
// Zeroes every world variable as at program start (the lists' contents too, when they exist).
void ResetWorld();
