// The pictures of img/, each drawn from code. Every function is deterministic: it uses only
// its own seeded generators, so the files come out byte for byte the same on every build.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/sprites.h"
#include "platform/bitmap_ex.h"

// Layout of the pattern pictures, as the game cuts them.
inline constexpr int kGroundSide = 512;    // dirt2.jpg
inline constexpr int kGroundPeriod = 384;  // the part drawn as every ground tile
inline constexpr int kRoughWidth = 86, kRoughHeight = 51, kRoughColumns = 4, kRoughRows = 4;
inline constexpr int kTreeSide = 128, kTreeColumns = 4, kTreeRows = 4;
inline constexpr int kManSide = kSoldierSide, kManColumns = kSoldierColumns, kManRows = kSoldierRows;
inline constexpr int kManWalkFrames = kWalkFrames, kManUpperFirst = kUpperBodyOffset;
inline constexpr int kManDyingFirst = kFirstDeathFrame, kManDead = kDeadFrame;

TBitmapEx DrawInterfaceTexture();  // tex0.tga: 256 x 256, magenta is transparent
TBitmapEx DrawMenuTexture();       // tex1.tga: 256 x 256 with alpha
TBitmapEx DrawGround();            // dirt2.jpg: 512 x 512, opaque, repeats every 384
TBitmapEx DrawRough();             // rough.tga: 344 x 204, 16 patterns of 86 x 51
TBitmapEx DrawTrees();             // tree.tga: 512 x 512, 16 patterns of 128 x 128
TBitmapEx DrawBlood();             // blood.tga: 64 x 64, white with alpha
TBitmapEx DrawSoldiers();          // man.tga: 512 x 448, patterns of 64 x 64

struct TAssetFile {
  std::string Name;
  std::vector<uint8_t> Bytes;
};
// All eight files of img/, encoded, in a fixed order.
std::vector<TAssetFile> BuildAssetFiles();
// Writes them into `dir` (created when missing); throws on failure.
void WriteAssetFiles(const std::string& dir);
