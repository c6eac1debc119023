// Writes glyph font files (".gft"): a system font rendered through the canvas into the
// row-major 16 x 16 grid of a 32-bit TGA (white glyphs, coverage in alpha), with the 256
// advance widths, in the compressed container.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/bitmap_ex.h"

struct TGlyphFontSource {
  std::string FaceName = "sans-serif";
  int32_t PointSize = 16;
  int32_t TextureSide = 512;  // S; cells are S/16 texels square
};

// The uncompressed content: S, the 256 widths, N, then the picture bytes.
std::vector<uint8_t> BuildGlyphFontContent(uint16_t side, const uint8_t (&widths)[256],
                                           const std::vector<uint8_t>& picture);
// A whole compressed glyph font file rendered from a system font.
std::vector<uint8_t> RenderGlyphFontFile(const TGlyphFontSource& source);
