/*
 * Turns a system font into one compressed file holding a square glyph texture and its 256 advance
 * widths. RenderGlyphFontFile checks the side and the font's line height before it draws, then
 * renders the codes one by one on a single scratch cell and copies each into its place in the
 * grid. BuildGlyphFontContent lays out the fields in the order a reader must take them, and the
 * result is compressed as a whole.
 */
#include "tools/art/glyph_font_writer.h"

#include <algorithm>
#include <stdexcept>

#include "platform/compressed_stream.h"
#include "platform/canvas.h"
#include "platform/memory_stream.h"

namespace {

constexpr int32_t kMaxTextureSide = 4096;

// Control characters have nothing to show; their cells stay empty and they take no room.
bool IsControl(int32_t code) {
  return code < 32 || code == 127;
}

}  // namespace

std::vector<uint8_t> BuildGlyphFontContent(uint16_t side, const uint8_t (&widths)[256],
                                           const std::vector<uint8_t>& picture) {
  // The length field has 32 bits, so a larger size must be refused before the cast cuts it short.
  if (picture.size() > UINT32_MAX) throw std::length_error("glyph font picture larger than 4 GB");
  TMemoryStream content;
  content.WriteUInt16(side);
  content.Write(widths, 256);
  content.WriteUInt32(static_cast<uint32_t>(picture.size()));
  content.Write(picture.data(), picture.size());
  return content.Bytes();
}

std::vector<uint8_t> RenderGlyphFontFile(const TGlyphFontSource& source) {
  const int32_t side = source.TextureSide;
  // A multiple of 16 makes the grid fill the texture exactly, and the upper limit keeps the side
  // within the 16 bits it is stored in.
  if (side < 16 || side > kMaxTextureSide || side % 16 != 0)
    throw std::invalid_argument("glyph texture side " + std::to_string(side) +
                                " is not a multiple of 16 between 16 and " + std::to_string(kMaxTextureSide));
  const int32_t cellSide = side / 16;

  TBitmap cell;
  cell.Font.Name = source.FaceName;
  cell.Font.Size = source.PointSize;
  cell.Font.Color = 0xFFFFFF;
  cell.BrushColor = 0x000000;
  const int32_t lineHeight = cell.TextHeight("|");
  if (lineHeight > cellSide)
    throw std::invalid_argument("\"" + source.FaceName + "\" at " + std::to_string(source.PointSize) +
                                " points has a line of " + std::to_string(lineHeight) +
                                " pixels, more than the " + std::to_string(cellSide) + "-texel cell");
  cell.SetSize(cellSide, cellSide);

  // White everywhere, so the text colour tints the glyphs exactly; the coverage is alpha.
  TBitmapEx picture(side, side, 0x00FFFFFF);
  uint8_t widths[256] = {};
  for (int32_t code = 0; code < 256; ++code) {
    if (IsControl(code)) continue;
    const std::string text(1, static_cast<char>(code));
    widths[code] = static_cast<uint8_t>(std::clamp(cell.TextWidth(text), 0, cellSide));
    // The cell is shared by all codes, so without this the previous glyph would show through.
    cell.FillRect(0, 0, cellSide, cellSide);
    cell.TextOut(0, 0, text);
    // With 32-texel cells, code 65 lands in column 1, row 4: left 32, top 128.
    const int32_t left = (code % 16) * cellSide, top = (code / 16) * cellSide;
    // White over black: any channel of the cell is the coverage.
    for (int32_t y = 0; y < cellSide; ++y)
      for (int32_t x = 0; x < cellSide; ++x)
        picture.At(left + x, top + y)[3] = static_cast<uint8_t>(cell.Pixel(x, y) >> 8);
  }

  TMemoryStream file(BuildGlyphFontContent(static_cast<uint16_t>(side), widths, EncodeTga32(picture, true)));
  CompressStream(file);
  return file.Bytes();
}
