// The GDI-like canvas: font resolution, metrics at 96 dpi, text drawn over an opaque
// brush background, Windows-1252 codes, and the bitmap operations a glyph sheet build uses.
#include "platform/canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kMagenta = 0xFF00FF;

std::string Code(int c) {
  return std::string(1, static_cast<char>(c));
}

// A cell of one character drawn white over magenta, as a glyph sheet build draws it.
std::vector<uint32_t> DrawCell(const std::string& face, int size, const std::string& text, int w = 32,
                               int h = 32) {
  TBitmap b;
  b.Font.Name = face;
  b.Font.Size = size;
  b.Font.Color = kWhite;
  b.BrushColor = kMagenta;
  b.SetSize(w, h);
  b.TextOut(0, 0, text);
  std::vector<uint32_t> pixels;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) pixels.push_back(b.Pixel(x, y));
  return pixels;
}

int Ink(const std::vector<uint32_t>& pixels) {
  int n = 0;
  for (uint32_t p : pixels) n += ((p >> 8) & 0xFF) != 0;
  return n;
}

TEST(Canvas, FaceNamesResolveToInstalledFonts) {
#ifdef _WIN32
  // GDI names the face it chose. Every Windows has Courier New; for "System" (a bitmap face)
  // and Tahoma each machine substitutes an outline face of its own.
  EXPECT_EQ(ResolveFontFile("Courier New"), "Courier New");
  EXPECT_FALSE(ResolveFontFile("System").empty());
  EXPECT_FALSE(ResolveFontFile("Tahoma").empty());
#else
  EXPECT_NE(ResolveFontFile("Courier New").find("LiberationMono-Regular"), std::string::npos);
  EXPECT_NE(ResolveFontFile("System").find("DejaVuSans.ttf"), std::string::npos);
  EXPECT_NE(ResolveFontFile("Tahoma").find("DejaVuSans.ttf"), std::string::npos);
#endif
  // Any name at all gets some font, as GDI would give one.
  EXPECT_FALSE(ResolveFontFile("No Such Face -:,/ 42").empty());
}

TEST(Canvas, MetricsAtNinetySixDpi) {
  struct Case {
    const char* face;
    int points, pixels, widthOfW, lineHeight;  // 0: the face's own, not known in advance
  };
#ifdef _WIN32
  // "System" is whichever outline face the machine substitutes, with metrics of its own.
  const Case system{"System", 12, 16, 0, 0};
#else
  const Case system{"System", 12, 16, 16, 19};
#endif
  // 8 pt is 10.67 px, rounded to 11; 12 pt is exactly 16.
  for (const Case& c : {Case{"Courier New", 8, 11, 7, 14}, system, Case{"Courier New", 15, 20, 12, 23}}) {
    SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.points));
    TBitmap b;
    b.Font.Name = c.face;
    b.Font.Size = c.points;
    EXPECT_EQ(b.Font.PixelHeight(), c.pixels);
    const int widthOfW = c.widthOfW != 0 ? c.widthOfW : b.TextWidth("W");
    const int lineHeight = c.lineHeight != 0 ? c.lineHeight : b.TextHeight("|");
    EXPECT_EQ(b.TextWidth("W"), widthOfW);
    EXPECT_EQ(b.TextHeight("|"), lineHeight);
    EXPECT_GT(widthOfW, 0);
    EXPECT_GE(lineHeight, c.pixels) << "a line holds the em";
    EXPECT_EQ(b.TextHeight(""), lineHeight);
    EXPECT_EQ(b.TextWidth(""), 0);
    EXPECT_EQ(b.TextWidth("W|W"), 2 * widthOfW + b.TextWidth("|"));
  }
}

TEST(Canvas, TextOutFillsTheTextExtentAndBlendsCoverage) {
  TBitmap b;
  b.BrushColor = 0x00FF00;
  b.SetSize(40, 30);
  b.Font.Name = "System";
  b.Font.Size = 12;
  b.Font.Color = kWhite;
  b.BrushColor = kMagenta;
  const int w = b.TextWidth("Ab"), h = b.TextHeight("Ab");
  b.TextOut(3, 2, "Ab");
  std::set<int> greens;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      const uint32_t p = b.Pixel(x, y);
      const bool inside = x >= 3 && x < 3 + w && y >= 2 && y < 2 + h;
      if (!inside) {
        EXPECT_EQ(p, 0x00FF00u) << x << "," << y;
        continue;
      }
      // White over magenta: red and blue stay full, green is the coverage.
      EXPECT_EQ(p & 0xFF00FF, 0xFF00FFu) << x << "," << y;
      greens.insert((p >> 8) & 0xFF);
    }
  EXPECT_TRUE(greens.count(0));
  EXPECT_TRUE(greens.count(255));
  EXPECT_GT(greens.size(), 10u) << "edges should be anti-aliased";
}

TEST(Canvas, InkSitsOnTheBaselineBelowTheCellTop) {
  // Courier New 8: a 14-pixel line with the baseline 10 pixels down.
  auto inkRows = [](const std::string& text) {
    const auto cell = DrawCell("Courier New", 8, text, 16, 16);
    int top = 99, bottom = -1;
    for (int i = 0; i < int(cell.size()); ++i)
      if (((cell[i] >> 8) & 0xFF) != 0) {
        top = std::min(top, i / 16);
        bottom = std::max(bottom, i / 16);
      }
    return std::make_pair(top, bottom);
  };
  const auto underscore = inkRows("_");
  const auto macron = inkRows(Code(0xAF));
  const auto x = inkRows("x");
  EXPECT_LT(macron.second, 5);
  EXPECT_GE(underscore.first, 10);
  EXPECT_LT(underscore.second, 14);
  EXPECT_EQ(x.second, 9) << "x stands on the baseline";
}

TEST(Canvas, CodesAreWindows1252AndMissingOnesDrawNotdef) {
  const auto euro = DrawCell("System", 12, Code(0x80));
  const auto unassigned = DrawCell("System", 12, Code(0x81));  // no character in Windows-1252
  const auto control = DrawCell("System", 12, Code(0x01));
  const auto eAcute = DrawCell("System", 12, Code(0xE9));
  const auto e = DrawCell("System", 12, "e");
  EXPECT_GT(Ink(euro), 0);
  EXPECT_GT(Ink(unassigned), 0) << ".notdef has a visible box";
  EXPECT_EQ(unassigned, control) << "both lack a glyph and draw .notdef";
  EXPECT_NE(euro, unassigned);
  EXPECT_NE(eAcute, e);
  EXPECT_GT(Ink(eAcute), Ink(e));
  TBitmap b;
  b.Font.Name = "System";
  b.Font.Size = 12;
  EXPECT_GT(b.TextWidth(Code(0x80)), 0);
}

TEST(Canvas, SetSizeKeepsPixelsAndFillsGainWithTheBrush) {
  TBitmap b;
  b.BrushColor = 0x0000FF;
  b.SetSize(3, 2);
  b.BrushColor = 0xFF0000;
  b.SetSize(5, 4);
  EXPECT_EQ(b.Pixel(2, 1), 0x0000FFu);
  EXPECT_EQ(b.Pixel(3, 1), 0xFF0000u);
  EXPECT_EQ(b.Pixel(0, 2), 0xFF0000u);
  b.SetSize(2, 3);
  EXPECT_EQ(b.Width(), 2);
  EXPECT_EQ(b.Height(), 3);
  EXPECT_EQ(b.Pixel(1, 1), 0x0000FFu);
  EXPECT_EQ(b.Pixel(1, 2), 0xFF0000u);
  EXPECT_EQ(b.Pixel(2, 0), 0u) << "outside reads 0";
  b.SetSize(-4, 0);
  EXPECT_EQ(b.Width(), 0);
  EXPECT_THROW(b.SetSize(100000, 100000), EFontError);
}

TEST(Canvas, FillRectAndDrawClipAtEveryEdge) {
  TBitmap src;
  src.BrushColor = 0x112233;
  src.SetSize(4, 4);
  TBitmap dst;
  dst.BrushColor = 0;
  dst.SetSize(10, 10);
  dst.Draw(-2, -2, src);
  dst.Draw(8, 8, src);
  dst.Draw(20, 0, src);
  dst.Draw(0, -20, src);
  dst.BrushColor = 0x445566;
  dst.FillRect(-5, 4, 3, 100);
  int painted = 0, filled = 0;
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      const uint32_t p = dst.Pixel(x, y);
      const bool corner = (x < 2 && y < 2) || (x >= 8 && y >= 8);
      const bool rect = x < 3 && y >= 4;
      EXPECT_EQ(p, rect ? 0x445566u : corner ? 0x112233u : 0u) << x << "," << y;
      painted += corner;
      filled += rect;
    }
  EXPECT_EQ(painted, 8);
  EXPECT_EQ(filled, 18);
}

TEST(Canvas, SaveToBmpIsBottomUpPaddedTwentyFourBit) {
  TBitmap b;
  b.BrushColor = 0x030201;  // red 1, green 2, blue 3
  b.SetSize(3, 2);
  b.BrushColor = 0x0C0B0A;
  b.FillRect(0, 0, 1, 1);  // top-left pixel
  const auto bmp = b.SaveToBmp();
  const size_t stride = 12;  // 9 bytes padded to 4
  ASSERT_EQ(bmp.size(), 54 + 2 * stride);
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(bmp[1], 'M');
  EXPECT_EQ(bmp[2] | bmp[3] << 8, int(bmp.size()));
  EXPECT_EQ(bmp[10], 54);
  EXPECT_EQ(bmp[18], 3);
  EXPECT_EQ(bmp[22], 2);
  EXPECT_EQ(bmp[28], 24);
  // The top row is stored last, blue first.
  EXPECT_EQ(bmp[54 + stride + 0], 0x0C);
  EXPECT_EQ(bmp[54 + stride + 1], 0x0B);
  EXPECT_EQ(bmp[54 + stride + 2], 0x0A);
  EXPECT_EQ(bmp[54 + 0], 3);
  EXPECT_EQ(bmp[54 + 2], 1);
  EXPECT_EQ(bmp[54 + 9], 0) << "padding";

  TBitmapEx decoded;
  decoded.LoadFromMemory(bmp.data(), bmp.size());
  ASSERT_EQ(decoded.Width, 3);
  ASSERT_EQ(decoded.Height, 2);
  EXPECT_EQ(decoded.At(0, 0)[0], 0x0A);
  EXPECT_EQ(decoded.At(2, 1)[2], 3);
}

}  // namespace
