// The picture half of the tick: each step reads the world, changes nothing of it, and queues
// sprites into the frame's draw list for the render to draw in depth order. Screen positions
// are map positions minus ViewRect's corner.
#pragma once

#include <cstdint>

#include "game/bullets.h"
#include "game/view_options.h"
#include "game/world.h"

class TPDR_ZBuffer;

// Where a frame's sprites go, and the textures they name.
struct TSprites {
  TPDR_ZBuffer* List = nullptr;
  TGameTextures* Textures = nullptr;
  TAGFImage** Gui = nullptr;  // the shell's interface texture
  TViewOptions View;
};

// Depths, bottom to top.
inline constexpr int16_t kDepthGround = 0;
inline constexpr int16_t kDepthMarker = 6;
inline constexpr int16_t kDepthBlood = 7;
inline constexpr int16_t kDepthBullet = 9;  // dying and dead enemies lie here too
inline constexpr int16_t kDepthPlayerLegs = 10;
inline constexpr int16_t kDepthPlayerBody = 11;
inline constexpr int16_t kDepthEnemyLegs = 15;
inline constexpr int16_t kDepthEnemyBody = 16;
inline constexpr int16_t kDepthMinimap = 110;

// Colours, $AABBGGRR.
inline constexpr uint32_t kWhite = 0xFFFFFFFF;
inline constexpr uint32_t kShadedTree = 0x66FFFFFF;
inline constexpr uint32_t kSoldierTint = 0xFF8888FF;
inline constexpr uint32_t kPlayerBulletColor = 0xFF000084;
inline constexpr uint32_t kEnemyBulletColor = 0xFF840000;
inline constexpr uint32_t kWalkMarkerColor = 0xFF008000;
inline constexpr uint32_t kRefusedMarkerColor = 0xFF000080;
inline constexpr uint32_t kEnemyDotColor = 0xFF1111DD;
inline constexpr uint32_t kBloodColor = 0xCC000066;
inline constexpr uint32_t kMinimapFrameColor = 0xFF000088;

void BeginFrame(TSprites& s);                                              // empties the list
void QueueBullets(TSprites& s, const TWorld& w, const TBulletSightings& bullets);  // where the tick left them
void QueueBullets(TSprites& s, const TWorld& w);                                    // every bullet in flight
void QueueBullet(TSprites& s, const TWorld& w, const TMapBullet& bullet);  // not culled
void QueueBulletAt(TSprites& s, const TWorld& w, uint8_t owner, int32_t mapX,
                   int32_t mapY);                    // position rounded
void QueueScenery(TSprites& s, const TWorld& w);     // ground tiles, rough patches, trees (culled)
void QueueMarkers(TSprites& s, const TWorld& w);     // walk target; refused click
void QueuePlayer(TSprites& s, const TWorld& w);      // legs, upper body, minimap dot (or plus)
void QueueEnemies(TSprites& s, const TWorld& w);     // sprites and dots
void QueueBloodSpots(TSprites& s, const TWorld& w);  // every spot, while the list takes them
void QueueBloodSpot(TSprites& s, const TWorld& w, const TBloodSpot& spot);  // culled
void QueueMinimapFrame(TSprites& s);
void FinishFrame(TSprites& s);  // sorts the list by depth
