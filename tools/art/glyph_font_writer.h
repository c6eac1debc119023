// Writes glyph font files (".gft"): a system font rendered through the canvas into the
// row-major 16 x 16 grid of a 32-bit TGA (white glyphs, coverage in alpha), with the 256
// advance widths, in the compressed container.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/bitmap_ex.h"

// The default makes the game's HUD font: 19 points is 25 pixels, the largest size whose
// line (30 pixels with DejaVu Sans) still fits a 32-texel cell of a 512 texture. The
// biggest source keeps text sharpest when the HUD scales it up to 1.5 and 3 times
// (scales 384 and 768), and halving it (scale 128) filters down cleanly.
struct TGlyphFontSource {
  std::string FaceName = "sans-serif";
  int32_t PointSize = 19;
  int32_t TextureSide = 512;  // S; cells are S/16 texels square
};

// The uncompressed content: S, the 256 widths, N, then the picture bytes.
std::vector<uint8_t> BuildGlyphFontContent(uint16_t side, const uint8_t (&widths)[256],
                                           const std::vector<uint8_t>& picture);
// A whole compressed glyph font file rendered from a system font: each code at its cell's
// top-left, widths the font's advances clamped to the cell; control characters (0..31 and
// 127) have width 0 and an empty cell. Same bytes on every run with the same fonts
// installed. Throws std::invalid_argument when the side is not a multiple of 16 within
// 16..4096 or the font's line does not fit a cell, EFontError when no font can be used.
std::vector<uint8_t> RenderGlyphFontFile(const TGlyphFontSource& source);
