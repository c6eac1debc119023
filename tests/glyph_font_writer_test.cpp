// The glyph font writer: the file's layout, what it renders, and that the game's loader
// reads back exactly what was written.
#include "tools/art/glyph_font_writer.h"

#include <gtest/gtest.h>

#include "gfx/canv_font.h"
#include "platform/compressed_stream.h"
#include "platform/agf_image.h"
#include "platform/canvas.h"

namespace {

// Checks the byte layout on its own, with made-up input: nothing is rendered or compressed here,
// so a failure points at the order or width of the fields.
TEST(GlyphFontWriter, ContentIsSideWidthsLengthAndPicture) {
  uint8_t widths[256];
  // The widths fall from 255 to 0, so the two ends of the table differ and a reversed or shifted
  // table shows up at offsets 2 and 257.
  for (int k = 0; k < 256; ++k) widths[k] = uint8_t(255 - k);
  const std::vector<uint8_t> picture = {1, 2, 3, 4, 5};
  // The two bytes of the side differ, so 0x0201 must come out as 01 then 02, low byte first.
  const auto content = BuildGlyphFontContent(0x0201, widths, picture);
  ASSERT_EQ(content.size(), 2u + 256 + 4 + 5);
  EXPECT_EQ(content[0], 0x01);
  EXPECT_EQ(content[1], 0x02);
  EXPECT_EQ(content[2], 255);
  EXPECT_EQ(content[257], 0);
  EXPECT_EQ(content[258], 5);
  // The OR is zero only when each of the three upper length bytes is zero.
  EXPECT_EQ(content[259] | content[260] | content[261], 0);
  EXPECT_EQ(content[262], 1);
  EXPECT_EQ(content[266], 5);
}

struct TWrittenFont {
  uint16_t side = 0;
  std::array<uint8_t, 256> widths{};
  TBitmapEx picture;
};

// Takes a written file apart without the game's loader, so the tests have a second reading to hold
// the loader to. The caller's bytes stay compressed, as the argument is const.
TWrittenFont Unpack(const std::vector<uint8_t>& file) {
  TMemoryStream stream(file);
  DecompressStream(stream);
  const auto& plain = stream.Bytes();
  TWrittenFont font;
  font.side = uint16_t(plain.at(0) | plain.at(1) << 8);
  std::copy(plain.begin() + 2, plain.begin() + 258, font.widths.begin());
  // The top byte is widened before the shift because a set high bit would not fit a signed int.
  const uint32_t n = plain.at(258) | plain.at(259) << 8 | plain.at(260) << 16 | uint32_t(plain.at(261)) << 24;
  // EXPECT rather than ASSERT, since a fatal assertion needs a function that returns void.
  EXPECT_EQ(plain.size(), 262 + size_t(n));
  font.picture.LoadFromMemory(plain.data() + 262, n);
  return font;
}

// What the canvas draws for one character in a cell: the coverage, white over black.
std::vector<uint8_t> CanvasCoverage(const TGlyphFontSource& source, int code) {
  const int cell = source.TextureSide / 16;
  TBitmap b;
  b.Font.Name = source.FaceName;
  b.Font.Size = source.PointSize;
  // White on black makes each colour byte of a pixel equal to its coverage, so taking the middle
  // byte with >> 8 is enough.
  b.Font.Color = 0xFFFFFF;
  b.BrushColor = 0;
  b.SetSize(cell, cell);
  b.TextOut(0, 0, std::string(1, char(code)));
  std::vector<uint8_t> coverage;
  for (int y = 0; y < cell; ++y)
    for (int x = 0; x < cell; ++x) coverage.push_back(uint8_t(b.Pixel(x, y) >> 8));
  return coverage;
}

TEST(GlyphFontWriter, GameFontRendersEveryCharacterIntoItsCell) {
  const TGlyphFontSource source;  // the game's font: sans-serif 19 points in a 512 texture
  const auto file = RenderGlyphFontFile(source);
  ASSERT_GT(file.size(), 6u);
  // These two bytes open a zlib stream packed at the highest compression level; they follow the
  // file's first four bytes.
  EXPECT_EQ(file[4], 0x78);
  EXPECT_EQ(file[5], 0xDA);
  EXPECT_EQ(RenderGlyphFontFile(source), file) << "same bytes on every run";

  const TWrittenFont written = Unpack(file);
  EXPECT_EQ(written.side, 512);
  ASSERT_EQ(written.picture.Width, 512);
  ASSERT_EQ(written.picture.Height, 512);
  EXPECT_TRUE(written.picture.HasAlpha);

  TBitmap canvas;
  canvas.Font.Name = source.FaceName;
  canvas.Font.Size = source.PointSize;
  EXPECT_LE(canvas.TextHeight("|"), 32) << "the line fits the cell";
  for (int k = 0; k < 256; ++k) {
    const bool control = k < 32 || k == 127;
    const int advance = canvas.TextWidth(std::string(1, char(k)));
    EXPECT_EQ(written.widths[k], control ? 0 : std::min(advance, 32)) << k;
  }
  EXPECT_EQ(written.widths['W'], 25);
  EXPECT_EQ(written.widths[0x89], 32) << "the per mille sign is wider than a cell";

  // Row-major cells, white everywhere, the canvas coverage in alpha; control cells empty.
  for (int k : {1, int('A'), int('g'), int('|'), 0x80, 0xE9, 0xFF}) {
    const auto coverage = CanvasCoverage(source, k);
    // 'A' is 65, so it sits in column 1 of row 4, at left 32 and top 128.
    const int left = (k % 16) * 32, top = (k / 16) * 32;
    int differing = 0, ink = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        const uint8_t* p = written.picture.At(left + x, top + y);
        ASSERT_EQ(p[0] & p[1] & p[2], 255);
        const uint8_t want = k == 1 ? 0 : coverage[size_t(y) * 32 + x];
        // Differences are counted rather than asserted, so a bad character gives one message
        // instead of up to 1024.
        differing += p[3] != want;
        ink += p[3];
      }
    EXPECT_EQ(differing, 0) << k;
    // Without this, a blank cell would pass against a canvas that had drawn nothing.
    EXPECT_EQ(ink > 0, k != 1) << k;
  }
}

TEST(GlyphFontWriter, TheGameLoaderReadsBackWhatWasWritten) {
  TGlyphFontSource source;
  source.FaceName = "Courier New";
  source.PointSize = 8;
  source.TextureSide = 256;
  const auto file = RenderGlyphFontFile(source);
  const TWrittenFont written = Unpack(file);

  TCanvFont font(nullptr);
  TMemoryStream stream(file);
  font.LoadFromStream(stream);
  EXPECT_EQ(font.CellWidth, 16);
  EXPECT_EQ(font.Columns, 16);
  for (int k = 0; k < 256; ++k) {
    EXPECT_EQ(font.Glyphs[k].Width, written.widths[k]) << k;
    EXPECT_EQ(font.Glyphs[k].Height, 16);
  }
  EXPECT_EQ(font.Glyphs['A'].Width, 7);
  // Seven characters of 10 make 70; rounding only the sum of 73.5 would give 73 or 74.
  EXPECT_EQ(font.TextWidth("HP: 100", 384), 70) << "10.5 rounds to 10 for each character";

  const TCanvGlyph& a = font.Glyphs['A'];
  EXPECT_EQ(a.X, 16);
  EXPECT_EQ(a.Y, 64);
  const auto coverage = CanvasCoverage(source, 'A');
  int ink = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      ASSERT_EQ(font.Texture()->GetAlpha(0, a.X + x, a.Y + y), coverage[size_t(y) * 16 + x]) << x << "," << y;
      ink += coverage[size_t(y) * 16 + x];
    }
  EXPECT_GT(ink, 0);
}

TEST(GlyphFontWriter, RefusesSidesAndSizesThatCannotMakeAFont) {
  // 8 is less than one texel for each of 16 cells and 100 leaves a remainder of 4; 8192 divides
  // evenly and must be refused all the same.
  for (int side : {0, 8, 100, 8192}) {
    TGlyphFontSource source;
    source.TextureSide = side;
    EXPECT_THROW(RenderGlyphFontFile(source), std::invalid_argument) << side;
  }
  TGlyphFontSource tooLarge;
  // The default side of 512 stays, and the default 19 points fit, so this is the first whole size
  // that fails.
  tooLarge.PointSize = 20;  // a 33-pixel line in 32-texel cells
  EXPECT_THROW(RenderGlyphFontFile(tooLarge), std::invalid_argument);
}

}  // namespace
