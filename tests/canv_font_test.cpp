// TCanvFont: the sheet layout of a build, the glyph table of a file, measuring at scales,
// damaged files, and real frames drawn with built fonts.
#include "gfx/canv_font.h"

#include <gtest/gtest.h>

#include "platform/compressed_stream.h"
#include "platform/agf_image.h"
#include "platform/bitmap_ex.h"
#include "platform/canvas.h"
#include "platform/files.h"
#include "platform/power_draw.h"
#include "tests/test_support.h"
#include "tools/art/glyph_font_writer.h"

namespace {

TEST(CanvFontLayout, CellsAndTextureSide) {
  struct Case {
    int32_t widthOfW, lineHeight;
    TGlyphSheetLayout want;
  };
  // One texel is added to the width before rounding up to a multiple of 16, so 15 stays at 16 but
  // 16 becomes 32. The side is then the first of 256, 512 and 1024 that holds 256 whole cells: for
  // 48 x 48, 512 gives only 10 x 10 = 100, while 1024 gives 21 x 21 = 441. For 64 x 112 even 1024
  // gives 16 x 9 = 144, so side, columns and rows are all 0.
  const Case cases[] = {
      {7, 14, {16, 16, 256, 16, 16}},   // exactly 256 cells
      {15, 14, {16, 16, 256, 16, 16}},  // 15 + 1 is already a multiple
      {16, 14, {32, 16, 512, 16, 32}},
      {12, 23, {16, 32, 512, 32, 16}},  // twice 256 cells
      {16, 19, {32, 32, 512, 16, 16}},  // "System" 12
      {58, 109, {64, 112, 0, 0, 0}},    // not even 1024 holds 256 cells
      {40, 40, {48, 48, 1024, 21, 21}},
      {0, 0, {16, 16, 256, 16, 16}},  // degenerate metrics never make a zero cell
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.widthOfW) + " x " + std::to_string(c.lineHeight));
    const TGlyphSheetLayout got = PlanGlyphSheet(c.widthOfW, c.lineHeight);
    EXPECT_EQ(got.CellWidth, c.want.CellWidth);
    EXPECT_EQ(got.CellHeight, c.want.CellHeight);
    EXPECT_EQ(got.Side, c.want.Side);
    EXPECT_EQ(got.Columns, c.want.Columns);
    EXPECT_EQ(got.Rows, c.want.Rows);
  }
}

TEST(CanvFontLayout, CodesRunDownColumnsAndRepeatsPointToTheLastCell) {
  std::array<int32_t, 256> widths{}, heights{};
  for (int k = 0; k < 256; ++k) {
    // Widths that vary with the code show whether an entry received its own code's value.
    widths[k] = k % 13;
    heights[k] = 23;
  }
  const auto single = PlaceGlyphs(PlanGlyphSheet(7, 14), widths, heights);
  EXPECT_EQ(single[1].X, 0);
  EXPECT_EQ(single[1].Y, 16);
  // Code 65 is in column 65 / 16 = 4, row 65 % 16 = 1.
  EXPECT_EQ(single[65].X, 64);
  EXPECT_EQ(single[65].Y, 16);
  EXPECT_EQ(single[65].Width, 65 % 13);
  EXPECT_EQ(single[65].Height, 23);

  // 16 x 32 cells: 32 columns of 16, every code twice, the entry in the right half.
  const auto doubled = PlaceGlyphs(PlanGlyphSheet(12, 23), widths, heights);
  for (int k = 0; k < 256; ++k) {
    // The sheet has 512 cells, so code k lands in cells k and k + 256 and the later one is kept.
    // Code 65 thus gets column 16 + 4 = 20, X 320, and row 1, Y 32.
    EXPECT_EQ(doubled[k].X, (16 + k / 16) * 16) << k;
    EXPECT_EQ(doubled[k].Y, (k % 16) * 32) << k;
  }

  // With no columns or rows there is nowhere to put a glyph, so the widths and heights passed in
  // are dropped too.
  for (const TCanvGlyph& g : PlaceGlyphs(PlanGlyphSheet(58, 109), widths, heights)) {
    EXPECT_EQ(g.X, 0);
    EXPECT_EQ(g.Y, 0);
    EXPECT_EQ(g.Width, 0);
    EXPECT_EQ(g.Height, 0);
  }
}

TEST(CanvFontMeasure, WidthsAndHeightsRoundHalvesToEven) {
  TCanvFont font(nullptr);
  // Measuring needs just this table, so the font does without a device, a texture or a build.
  for (TCanvGlyph& g : font.Glyphs) g = {0, 0, 10, 16};
  font.Glyphs['a'].Width = 9;
  font.Glyphs['b'].Width = 11;
  font.Glyphs['c'].Width = 3;
  struct Case {
    const char* text;
    int32_t scale, width;
  };
  // A scale of 256 means full size. 9 at 128 is 4.5 and gives 4, 11 at 128 is 5.5 and gives 6, and
  // 3 at 384 is 4.5 and gives 4 again: halves go to the even neighbour.
  for (const Case& c : {Case{"a", 128, 4}, Case{"b", 128, 6}, Case{"ab", 128, 10}, Case{"ab", 256, 20},
                        Case{"c", 128, 2}, Case{"c", 384, 4}, Case{"abc", 768, 69}, Case{"", 512, 0}}) {
    EXPECT_EQ(font.TextWidth(c.text, c.scale), c.width) << c.text << " at " << c.scale;
  }
  // The scaled height less 3, and the 3 is not scaled: 16 x 2 - 3 = 29 here, 16 / 2 - 3 = 5 next,
  // and 10 - 3 = 7 once 'x' is lower.
  EXPECT_EQ(font.TextHeight("Pause", 512), 29);
  EXPECT_EQ(font.TextHeight("|", 128), 5);
  font.Glyphs['x'].Height = 10;  // the smallest height of the text decides
  EXPECT_EQ(font.TextHeight("Pxu", 256), 7);
  // The empty text gets the font's line height: the smallest height in the table.
  EXPECT_EQ(font.TextHeight("", 256), 7);
  // Nothing overflows at absurd scales.
  EXPECT_EQ(font.TextWidth(std::string(1000, 'a'), INT32_MAX), INT32_MAX);
  // Just the sign is checked: a huge negative scale must not wrap round to a positive height.
  EXPECT_LT(font.TextHeight("a", INT32_MIN), 0);
}

// A whole glyph font file around the given picture bytes.
std::vector<uint8_t> GlyphFontFile(uint16_t side, const std::vector<uint8_t>& picture,
                                   size_t cutPlainTo = SIZE_MAX) {
  uint8_t widths[256];
  for (int k = 0; k < 256; ++k) widths[k] = uint8_t(k % 17);
  auto plain = BuildGlyphFontContent(side, widths, picture);
  // The cut comes before the compression, so the zlib data stays valid and only the content inside
  // is short. That reaches the checks behind the decompression.
  if (cutPlainTo < plain.size()) plain.resize(cutPlainTo);
  TMemoryStream stream(plain);
  CompressStream(stream);
  return stream.Bytes();
}

// White with alpha x ^ y: the alpha changes from texel to texel, so a test can tell whether the
// picture's own alpha came through and in the right place. At (17, 66) it is 83.
std::vector<uint8_t> SquarePicture(int32_t w, int32_t h) {
  TBitmapEx picture(w, h, 0x00FFFFFF);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) picture.At(x, y)[3] = uint8_t(x ^ y);
  return EncodeTga32(picture, false);
}

TEST(CanvFontFile, SideTwoFiftySixGivesSixteenTexelCells) {
  TCanvFont font(nullptr);
  TMemoryStream stream(GlyphFontFile(256, SquarePicture(256, 256)));
  stream.SetPosition(stream.Size());  // the load reads from the first byte anyway
  font.LoadFromStream(stream);
  EXPECT_EQ(font.CellWidth, 16);
  EXPECT_EQ(font.CellHeight, 16);
  EXPECT_EQ(font.Columns, 16);
  EXPECT_EQ(font.Rows, 16);
  // A file's cells run along the rows, the other way round from a built sheet: code 65 has column
  // 65 % 16 = 1, X 16, and row 65 / 16 = 4, Y 64. The cell is a sixteenth of the side.
  EXPECT_EQ(font.Glyphs[65].X, 16);
  EXPECT_EQ(font.Glyphs[65].Y, 64);
  EXPECT_EQ(font.Glyphs[65].Width, 65 % 17);
  EXPECT_EQ(font.Glyphs[65].Height, 16);
  EXPECT_EQ(font.Glyphs[255].X, 240);
  EXPECT_EQ(font.Glyphs[255].Y, 240);
  ASSERT_NE(font.GlyphSheet(), nullptr);
  EXPECT_EQ(font.GlyphSheet()->Width, 256);
  // The picture's own alpha is kept: no transparent colour is applied.
  EXPECT_EQ(font.Texture()->GetAlpha(0, 17, 66), 17 ^ 66);
  EXPECT_EQ(font.Texture()->GetPixel(0, 17, 66) & 0xFFFFFF, 0xFFFFFFu);

  // A second load replaces the table.
  TMemoryStream smaller(GlyphFontFile(128, SquarePicture(128, 128)));
  font.LoadFromStream(smaller);
  EXPECT_EQ(font.CellWidth, 8);
  // Row 4 again, now with cells of 128 / 16 = 8 texels.
  EXPECT_EQ(font.Glyphs[65].Y, 32);
}

// What a load could change in a font, copied so that it can be compared after a failed one. The
// texture and the sheet are kept as plain pointers, not owned, and compared by address: an equal
// picture in a new object counts as a change.
struct TFontState {
  int32_t cellWidth, cellHeight, rows, columns;
  std::array<TCanvGlyph, 256> glyphs;
  const TAGFImage* texture;
  const TBitmapEx* sheet;
  int32_t sheetWidth;
  // One texel of the texture, to notice a picture overwritten in place behind an unchanged
  // pointer.
  uint8_t alpha;
  // Reads through the sheet and the texture, so the font must have been loaded already.
  explicit TFontState(const TCanvFont& f)
      : cellWidth(f.CellWidth),
        cellHeight(f.CellHeight),
        rows(f.Rows),
        columns(f.Columns),
        glyphs(f.Glyphs),
        texture(f.Texture()),
        sheet(f.GlyphSheet()),
        sheetWidth(f.GlyphSheet()->Width),
        alpha(f.Texture()->GetAlpha(0, 17, 66)) {}
  bool operator==(const TFontState& o) const {
    auto same = [](const TCanvGlyph& a, const TCanvGlyph& b) {
      return a.X == b.X && a.Y == b.Y && a.Width == b.Width && a.Height == b.Height;
    };
    return cellWidth == o.cellWidth && cellHeight == o.cellHeight && rows == o.rows && columns == o.columns &&
           std::equal(glyphs.begin(), glyphs.end(), o.glyphs.begin(), same) && texture == o.texture &&
           sheet == o.sheet && sheetWidth == o.sheetWidth && alpha == o.alpha;
  }
};

TEST(CanvFontFile, DamagedFilesThrowAndLeaveTheFontAsItWas) {
  TCanvFont font(nullptr);
  TMemoryStream good(GlyphFontFile(256, SquarePicture(256, 256)));
  font.LoadFromStream(good);
  // Taken after a good load, so that there is something to lose.
  const TFontState before(font);

  const auto picture = SquarePicture(64, 64);
  const auto whole = GlyphFontFile(128, picture);
  // The plain content has 262 bytes before the picture, the last four of them, from 258, being the
  // picture's length N.
  const size_t plainSize = 262 + picture.size();
  auto uncompressed = BuildGlyphFontContent(128, {}, picture);
  auto garbage = std::vector<uint8_t>(500, 0x5A);
  auto zeroZlib = whole;
  // The four-byte length field in front is kept, so the failure comes from the zlib data and not
  // from the length.
  std::fill(zeroZlib.begin() + 4, zeroZlib.end(), 0);
  auto lyingN = GlyphFontFile(128, picture);
  {  // N claims one byte more than the rest holds
    // N sits inside the compressed content, so the file is unpacked, patched in little-endian
    // order and packed again. The compression itself is then sound and only the length check can
    // object.
    TMemoryStream s(lyingN);
    DecompressStream(s);
    auto plain = s.Bytes();
    const uint32_t n = uint32_t(picture.size() + 1);
    for (int i = 0; i < 4; ++i) plain[258 + i] = uint8_t(n >> (8 * i));
    s.Assign(plain);
    CompressStream(s);
    lyingN = s.Bytes();
  }
  auto cut = [&](size_t n) { return std::vector<uint8_t>(whole.begin(), whole.begin() + n); };

  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    bool picture;  // an EPictureError rather than an EStreamError
  };
  // The two oversized pictures each exceed the side in one direction only: 129 x 16 for 128 in
  // width, 16 x 64 for 32 in height. Neither check can stand in for the other.
  const Case cases[] = {
      {"plain content, not compressed", uncompressed, false},
      {"zlib data all zero", zeroZlib, false},
      {"empty", {}, false},
      {"cut inside the length field", cut(3), false},
      {"cut right after the length field", cut(4), false},
      {"cut inside the zlib data", cut(whole.size() / 2), false},
      {"plain content ends inside the header", GlyphFontFile(128, picture, 100), false},
      {"plain content ends inside the picture", GlyphFontFile(128, picture, plainSize - 10), false},
      {"N larger than the rest", lyingN, false},
      {"side beyond any real texture", GlyphFontFile(8192, picture), false},
      {"picture bytes garbage", GlyphFontFile(128, garbage), true},
      {"picture of no bytes", GlyphFontFile(128, {}), true},
      {"picture wider than S x S", GlyphFontFile(128, SquarePicture(129, 16)), true},
      {"picture taller than S x S", GlyphFontFile(32, SquarePicture(16, 64)), true},
      {"side zero", GlyphFontFile(0, picture), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TMemoryStream stream(c.file);
    if (c.picture)
      EXPECT_THROW(font.LoadFromStream(stream), EPictureError);
    else
      EXPECT_THROW(font.LoadFromStream(stream), EStreamError);
    // The same font goes through all the cases, so the good load has to survive each failure in
    // turn.
    EXPECT_TRUE(TFontState(font) == before);
  }

  TTempDir dir;
  EXPECT_THROW(font.LoadFromFile(dir.Str() + "missing.gft"), EFileError);
  WriteWholeFileSafely(dir.Str() + "bad.gft", GlyphFontFile(128, garbage));
  // Caught by hand because the message matters too: it has to name the file, which a load from a
  // stream cannot know.
  try {
    font.LoadFromFile(dir.Str() + "bad.gft");
    ADD_FAILURE() << "no error";
  } catch (const EPictureError& e) {
    EXPECT_NE(std::string(e.what()).find("bad.gft"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(TFontState(font) == before);
}

// ---- Frames drawn offscreen with built fonts ------------------------------------------

class CanvFontFrame : public ::testing::Test {
 protected:
  // Without a device the fatal assertion ends the set-up and the test body does not run.
  void SetUp() override {
    device_ = MakeOffscreenDevice();
    ASSERT_NE(device_, nullptr) << "no offscreen device";
  }
  void TearDown() override { device_.reset(); }

  // The font keeps the bare device pointer. The tests hold it in a local variable, so it is
  // destroyed before TearDown releases the device. Size and face have to be set before
  // BuildFromFont, which draws the sheet from them.
  std::unique_ptr<TCanvFont> Built(const std::string& face, int32_t size) {
    auto font = std::make_unique<TCanvFont>(device_.get());
    font->Font().Size = size;
    font->Font().Name = face;
    font->BuildFromFont();
    return font;
  }

  // Draws into a frame cleared to black and returns it as RGBA bytes, 800 x 600.
  template <typename Draw>
  std::vector<uint8_t> Frame(Draw draw) {
    device_->BeginScene();
    device_->Clear(0xFF000000);
    draw();
    device_->EndScene();
    int32_t w = 0, h = 0;
    // Read after EndScene, when the drawing of the frame is finished. The clear to opaque black
    // means that a colour byte other than 0 comes from the text.
    auto pixels = device_->ReadPixels(&w, &h);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    return pixels;
  }

  std::unique_ptr<TPowerDraw> device_;
};

// Takes RGBA bytes. The limit for green and blue grows with red, so dim edge pixels pass as well
// as full ones: red 238 allows up to 66 in the others.
bool Reddish(const uint8_t* p) {
  return p[0] > 60 && p[1] < p[0] / 4 + 8 && p[2] < p[0] / 4 + 8;
}

TEST_F(CanvFontFrame, FrameRateTextIsDrawnRedAtTheTopLeft) {
  auto font = Built("Courier New", 8);
  EXPECT_EQ(font->CellWidth, 16);
  EXPECT_EQ(font->CellHeight, 16);
  EXPECT_EQ(font->Columns, 16);
  EXPECT_EQ(font->Rows, 16);
  ASSERT_TRUE(font->Texture()->Loaded());
  EXPECT_EQ(font->Texture()->Picture().Width, 256);
  EXPECT_EQ(font->TextWidth("FPS: 0", 256), 42);
  // The line height 14 less the fixed 3.
  EXPECT_EQ(font->TextHeight("FPS: 0", 256), 11);

  // The colour has red in its lowest byte: 0xEE is red 238, with 13 each for green and blue.
  const auto frame = Frame([&] { font->TextOut("FPS: 0", 0, 0, 256, 0xFF0D0DEE, 0, 0); });
  int inside = 0, outside = 0, brightest = 0, rightmost = -1;
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      const uint8_t* p = &frame[(size_t(y) * 800 + x) * 4];
      if (x < 60 && y < 16) {
        inside += Reddish(p);
        // Counts ink of whatever colour, so a stray pixel that is not red still moves the right
        // edge.
        if (p[0] | p[1] | p[2]) rightmost = std::max(rightmost, x);
        brightest = std::max<int>(brightest, p[0]);
      } else {
        outside += p[0] | p[1] | p[2];
      }
    }
  EXPECT_GT(inside, 40);
  EXPECT_GE(brightest, 200);
  EXPECT_LT(rightmost, 42) << "six 7-pixel cells";
  EXPECT_GT(rightmost, 35);
  EXPECT_EQ(outside, 0);
}

TEST_F(CanvFontFrame, BuiltTextureIsWhiteWithCoverageInAlpha) {
  auto font = Built("System", 12);
  const TAGFImage& texture = *font->Texture();
  const TCanvGlyph& w = font->Glyphs['W'];
#ifdef _WIN32
  // "System" is whichever outline face the machine substitutes: its metrics decide the cells,
  // which the sheet must hold, 'W' with its whole line inside one.
  const int32_t side = font->Columns * font->CellWidth;
  EXPECT_EQ(font->Rows * font->CellHeight, side);
  EXPECT_GT(w.Width, 0);
  EXPECT_LE(w.Width, font->CellWidth);
  EXPECT_GT(w.Height, 0);
  EXPECT_LE(w.Height, font->CellHeight);
#else
  // 'W' is 16 wide, so 16 + 1 rounds up to 32, and 19 lines also need 32. 512 / 32 = 16 each way
  // gives exactly 256 cells.
  const int32_t side = 512;
  EXPECT_EQ(font->CellWidth, 32);
  EXPECT_EQ(font->CellHeight, 32);
  EXPECT_EQ(w.Width, 16);
  EXPECT_EQ(w.Height, 19);
#endif
  ASSERT_EQ(texture.Picture().Width, side);
  ASSERT_EQ(texture.Picture().Height, side);
  EXPECT_EQ(font->GlyphSheet()->Width, side);

  // Every texel is white; the coverage of 'W' sits in its cell, with soft edges.
  int full = 0, partial = 0;
  for (int y = 0; y < side; y += 3)
    for (int x = 0; x < side; x += 3) ASSERT_EQ(texture.GetPixel(0, x, y) & 0xFFFFFF, 0xFFFFFFu);
  for (int y = w.Y; y < w.Y + font->CellHeight; ++y)
    for (int x = w.X; x < w.X + font->CellWidth; ++x) {
      const uint8_t a = texture.GetAlpha(0, x, y);
      full += a == 255;
      partial += a > 0 && a < 255;
      // A stroke may reach up to two texels past the advance width, but nothing may lie below the
      // line height.
      if (x >= w.X + w.Width + 2 || y >= w.Y + w.Height) {
        EXPECT_EQ(a, 0) << x << "," << y;
      }
    }
  EXPECT_GT(full, 10);
  EXPECT_GT(partial, 20);
  // The sheet kept in memory is the build's: black around magenta cells.
  EXPECT_EQ(font->GlyphSheet()->At(side - 1, side - 1)[1], 0);
  EXPECT_EQ(font->GlyphSheet()->At(w.X + font->CellWidth - 1, w.Y)[0], 255);
}

TEST_F(CanvFontFrame, TallCellsDrawEveryCodeTwiceAndUseTheRightHalf) {
  auto font = Built("Courier New", 15);  // 12 x 23 pixels: 16 x 32 cells
  ASSERT_EQ(font->Columns, 32);
  ASSERT_EQ(font->Rows, 16);
  const TAGFImage& texture = *font->Texture();
  const TCanvGlyph& a = font->Glyphs['A'];
  // 'A' is 65: column 16 + 4 = 20, X 320.
  EXPECT_EQ(a.X, (16 + 'A' / 16) * 16);
  // Sums the alpha over one 16 x 32 cell, a measure of how much glyph it holds.
  auto ink = [&](int left, int top) {
    int n = 0;
    for (int y = top; y < top + 32; ++y)
      for (int x = left; x < left + 16; ++x) n += texture.GetAlpha(0, x, y);
    return n;
  };
  EXPECT_GT(ink(a.X, a.Y), 0);
  // The first copy lies 16 columns of 16 texels to the left, hence 256.
  EXPECT_EQ(ink(a.X, a.Y), ink(a.X - 256, a.Y)) << "both copies alike";
}

TEST_F(CanvFontFrame, FontTooLargeForAnyTextureDrawsNothing) {
  auto font = Built("Courier New", 72);
  EXPECT_EQ(font->Columns, 0);
  EXPECT_EQ(font->Rows, 0);
  EXPECT_EQ(font->CellWidth, 64);
  EXPECT_EQ(font->CellHeight, 112);
  for (const TCanvGlyph& g : font->Glyphs) EXPECT_TRUE(g.X == 0 && g.Y == 0 && g.Width == 0 && g.Height == 0);
  // The sheet is still there, as a single column, so GlyphSheet() is not null for such a font.
  EXPECT_EQ(font->GlyphSheet()->Width, 1);
  EXPECT_EQ(font->TextWidth("Pause", 256), 0);
  // A glyph height of 0 less the fixed 3. Callers can thus get a negative height from a font that
  // has no glyphs.
  EXPECT_EQ(font->TextHeight("Pause", 256), -3);
  const auto frame = Frame([&] { font->TextOut("Pause", 10, 10, 256, 0xFFFFFFFF, 1, 0); });
  // Three zero colour bytes for each pixel; the fourth, alpha, is not 0 after the clear to opaque
  // black.
  EXPECT_EQ(std::count(frame.begin(), frame.end(), 0), 800 * 600 * 3);
}

TEST_F(CanvFontFrame, BoldAddsOnePixelOfInkButNoAdvance) {
  auto font = Built("System", 12);
  // Lists the x positions that have ink in rows 100 to 139. Green alone is enough as the text is
  // white.
  auto inkColumns = [&](int style) {
    const auto frame = Frame([&] { font->TextOut("l|l", 100, 100, 256, 0xFFFFFFFF, style, 0); });
    std::vector<int> columns;
    for (int x = 0; x < 800; ++x) {
      int sum = 0;
      for (int y = 100; y < 140; ++y) sum += frame[(size_t(y) * 800 + x) * 4 + 1];
      if (sum > 0) columns.push_back(x);
    }
    return columns;
  };
  const auto plain = inkColumns(0), bold = inkColumns(1);
  ASSERT_FALSE(plain.empty());
  EXPECT_EQ(bold.front(), plain.front());
  // One column more at the right end, not one per letter: had bold widened the advance, the three
  // letters would have pushed the end further.
  EXPECT_EQ(bold.back(), plain.back() + 1);
  // Each stroke of the plain text grows by one column: the pen moved as it did in plain.
  for (int x : plain) EXPECT_NE(std::find(bold.begin(), bold.end(), x + 1), bold.end()) << x;
}

TEST_F(CanvFontFrame, ReleaseFreesEverythingButTheDevice) {
  auto font = Built("Courier New", 8);
  font->Release();
  EXPECT_EQ(font->Texture(), nullptr);
  EXPECT_EQ(font->GlyphSheet(), nullptr);
  EXPECT_EQ(font->Device, device_.get());
  // Called outside a scene and with no texture left, so it has to return without drawing.
  font->TextOut("FPS", 0, 0, 256, 0xFFFFFFFF, 0, 0);  // draws nothing, breaks nothing
}

}  // namespace
