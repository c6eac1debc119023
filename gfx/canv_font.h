// Bitmap fonts drawn as textured quads: 256 glyphs in one texture, built from a system
// font or loaded from a glyph font file (".gft"), drawn and measured at any scale in 256ths.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/memory_stream.h"

class TPowerDraw;
class TAGFImage;
class TBitmapEx;
class TFont;

struct TCanvGlyph {
  int32_t X = 0;       // top-left texel in the texture
  int32_t Y = 0;
  int32_t Width = 0;   // advance width in texels
  int32_t Height = 0;  // line height in texels
};

// How a build lays its glyph cells out on the sheet. Cells are the width of "W" plus one
// and the line height, each raised to a multiple of 16; the side is the first of 128, 256,
// 512, 1024 that holds 256 cells. Side, Columns and Rows are 0 when none does.
struct TGlyphSheetLayout {
  int32_t CellWidth = 0;
  int32_t CellHeight = 0;
  int32_t Side = 0;
  int32_t Columns = 0;
  int32_t Rows = 0;
};
TGlyphSheetLayout PlanGlyphSheet(int32_t widthOfW, int32_t lineHeight);
// The glyph table of a built sheet: cells filled column by column with codes repeating
// (i mod 256), so a code that appears twice points to its last cell.
std::array<TCanvGlyph, 256> PlaceGlyphs(const TGlyphSheetLayout& layout,
                                        const std::array<int32_t, 256>& widths,
                                        const std::array<int32_t, 256>& heights);

class TCanvFont {
 public:
  explicit TCanvFont(TPowerDraw* device);  // Create
  ~TCanvFont();
  TCanvFont(const TCanvFont&) = delete;
  TCanvFont& operator=(const TCanvFont&) = delete;

  TPowerDraw* Device;
  int32_t CellWidth = 0;
  int32_t CellHeight = 0;
  int32_t Rows = 0;
  int32_t Columns = 0;
  std::array<TCanvGlyph, 256> Glyphs{};

  TFont& Font();
  // A build or load that succeeds puts a new texture object in place of the old one.
  TAGFImage* Texture() const { return texture_.get(); }
  TBitmapEx* GlyphSheet() const { return glyphSheet_.get(); }

  void BuildFromFont();
  // Throw EFileError, EStreamError or EPictureError on a missing or damaged file (a picture
  // larger than the texture side included); the font then keeps what it had.
  void LoadFromFile(const std::string& fileName);
  void LoadFromStream(TMemoryStream& stream);

  void TextOut(const std::string& text, int32_t x, int32_t y, int32_t scale, uint32_t color, int32_t style,
               int32_t effect);
  int32_t TextWidth(const std::string& text, int32_t scale) const;
  int32_t TextHeight(const std::string& text, int32_t scale) const;
  void Release();

 private:
  std::unique_ptr<TFont> font_;
  std::unique_ptr<TAGFImage> texture_;
  std::unique_ptr<TBitmapEx> glyphSheet_;
};
