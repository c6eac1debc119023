// The soldier sheet's frames and the drawing device's blending codes, named once for the game
// and for the art tools that draw the sheet.
#pragma once

#include <cstdint>

// man.tga: 64 x 64 patterns, 8 to a row.
inline constexpr int32_t kSoldierSide = 64;
inline constexpr int32_t kSoldierColumns = 8, kSoldierRows = 7;
inline constexpr int32_t kWalkFrames = 15;           // legs 0..14, looping while walking
inline constexpr int32_t kLastWalkFrame = kWalkFrames - 1;
inline constexpr int32_t kUpperBodyOffset = 16;      // the upper body of walk frame n is n + 16
inline constexpr int32_t kFirstDeathFrame = 32;      // a hit enemy starts dying here ...
inline constexpr int32_t kLastDyingFrame = 51;       // ... steps on every 20 ms to here ...
inline constexpr int32_t kDeadFrame = 52;            // ... and lies dead

// How TPowerDraw::TextureMap blends a quad over what is drawn.
inline constexpr int32_t kBlendNone = 0;             // opaque
inline constexpr int32_t kBlendTexelAlpha = 4;       // texel alpha, the colour's alpha ignored
inline constexpr int32_t kBlendTexelColorAlpha = 5;  // texel alpha times the colour's alpha
