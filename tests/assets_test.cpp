// The generated img/ files: every one loads with the game's own readers at the sizes and
// pattern layouts the game cuts them by, the interface texture keys cleanly, the ground
// tiles without seams, the sprites have content where the game draws them, and two runs of
// the generator give the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>

#include "gfx/canv_font.h"
#include "platform/compressed_stream.h"
#include "platform/agf_image.h"
#include "platform/bitmap_ex.h"
#include "platform/memory_stream.h"
#include "tests/build_paths.h"
#include "tests/test_support.h"
#include "tools/art/art.h"

namespace {

// The generator runs once per test program, into a fresh folder; the build's own img/ is
// checked beside it.
class AssetsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    temp_ = new TTempDir();
    WriteAssetFiles(temp_->Path().string());
  }
  static void TearDownTestSuite() {
    delete temp_;
    temp_ = nullptr;
  }
  static std::vector<std::string> Dirs() { return {temp_->Str(), ImgDir() + "/"}; }
  static std::string Fresh(const std::string& name) { return temp_->Str() + name; }

  static TBitmapEx Load(const std::string& path) {
    const std::vector<uint8_t> bytes = ReadBytes(path);
    TBitmapEx b;
    b.LoadFromMemory(bytes.data(), bytes.size(), path);
    return b;
  }

  static TTempDir* temp_;
};
TTempDir* AssetsTest::temp_ = nullptr;

int Alpha(const TBitmapEx& b, int x, int y) {
  return b.At(x, y)[3];
}

// Texels of a pattern with alpha above a threshold.
int Opaque(const TBitmapEx& b, int left, int top, int w, int h, int above = 128) {
  int n = 0;
  for (int y = top; y < top + h; ++y)
    for (int x = left; x < left + w; ++x) n += Alpha(b, x, y) > above;
  return n;
}

struct TBounds {
  int Left = 1 << 30, Top = 1 << 30, Right = -1, Bottom = -1;
  int Height() const { return Bottom - Top + 1; }
};
TBounds ContentBounds(const TBitmapEx& b, int left, int top, int w, int h) {
  TBounds r;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (Alpha(b, left + x, top + y) > 128) {
        r.Left = std::min(r.Left, x);
        r.Top = std::min(r.Top, y);
        r.Right = std::max(r.Right, x);
        r.Bottom = std::max(r.Bottom, y);
      }
  return r;
}

TEST_F(AssetsTest, EveryFileLoadsWithTheGamesLayout) {
  struct Case {
    const char* name;
    int width, height, patternW, patternH, textureSide, minPatterns;
    bool alpha;
  };
  const Case cases[] = {
      {"tex0.tga", 256, 256, 0, 0, 256, 1, true},      {"tex1.tga", 256, 256, 0, 0, 256, 1, true},
      {"dirt2.jpg", 512, 512, 0, 0, 512, 1, false},    {"rough.tga", 344, 204, 86, 51, 256, 16, true},
      {"tree.tga", 512, 512, 128, 128, 256, 16, true}, {"blood.tga", 64, 64, 0, 0, 64, 1, true},
      {"man.tga", 512, 448, 64, 64, 512, 53, true},
  };
  for (const std::string& dir : Dirs())
    for (const Case& c : cases) {
      SCOPED_TRACE(dir + c.name);
      const TBitmapEx b = Load(dir + c.name);
      EXPECT_EQ(b.Width, c.width);
      EXPECT_EQ(b.Height, c.height);
      EXPECT_EQ(b.HasAlpha, c.alpha);
      // The texture loader the game uses accepts the numbers the game passes.
      TAGFImage image(nullptr);
      ASSERT_EQ(image.LoadFromFile(dir + c.name, c.patternW, c.patternH, c.textureSide, c.textureSide,
                                   D3DFMT_A8R8G8B8),
                0);
      EXPECT_GE(image.PatternCount(), c.minPatterns);
    }
}

TEST_F(AssetsTest, TwoRunsGiveTheSameBytes) {
  const std::vector<TAssetFile> again = BuildAssetFiles();
  ASSERT_EQ(again.size(), 8u);
  std::set<std::string> names;
  for (const TAssetFile& file : again) {
    SCOPED_TRACE(file.Name);
    names.insert(file.Name);
    EXPECT_EQ(ReadBytes(Fresh(file.Name)), file.Bytes);
#ifndef _WIN32
    // A Windows build's img/ is the Linux build's, where the generator runs: the maths
    // library's last bits and the installed fonts are each system's own, so the build's files
    // are compared with this generator's on Linux only.
    EXPECT_EQ(Sha256Hex(ReadBytes(ImgDir() + "/" + file.Name)), Sha256Hex(file.Bytes));
#endif
  }
  EXPECT_EQ(names, (std::set<std::string>{"tex0.tga", "tex1.tga", "dirt2.jpg", "rough.tga", "tree.tga",
                                          "blood.tga", "man.tga", "tahoma.gft"}));
}

TEST_F(AssetsTest, InterfaceTextureKeysCleanly) {
  TAGFImage gui(nullptr);
  ASSERT_EQ(gui.LoadFromFile(Fresh("tex0.tga"), 0, 0, 256, 256, D3DFMT_A8R8G8B8), 0);
  gui.SetTransparentColor(255, 0, 255);
  struct Probe {
    int x, y, alpha;
    const char* what;
  };
  const Probe probes[] = {
      {0, 0, 255, "solid patch"},     {2, 2, 255, "solid patch corner"},
      {3, 3, 0, "beside the patch"},  {0, 3, 0, "below the patch"},
      {11, 8, 255, "marker centre"},  {3, 8, 0, "marker's clear left column"},
      {243, 5, 255, "cursor fill"},   {246, 10, 255, "cursor fill"},
      {242, 0, 255, "cursor tip"},    {255, 0, 0, "beside the tip"},
      {241, 10, 0, "left of cursor"}, {252, 19, 0, "below the arrow"},
      {128, 128, 0, "empty middle"},  {60, 20, 0, "right of marker"},
  };
  for (const Probe& p : probes)
    EXPECT_EQ(gui.GetAlpha(0, p.x, p.y), p.alpha) << p.what << " at " << p.x << "," << p.y;
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(gui.GetPixel(0, x, y), 0xFFFFFFFFu);

  // Every texel is exactly magenta or clearly not: no pink fringe survives the key.
  const TBitmapEx& pic = gui.Picture();
  int marker = 0, cursorWhite = 0, cursorDark = 0;
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      const uint8_t* p = pic.At(x, y);
      const bool magenta = p[0] == 255 && p[1] == 0 && p[2] == 255;
      if (magenta) continue;
      const bool pinkish = p[0] > 150 && p[2] > 150 && p[1] < std::min(p[0], p[2]) - 60;
      EXPECT_FALSE(pinkish) << "near-magenta texel at " << x << "," << y;
      const bool inPiece = (x < 3 && y < 3) || (x >= 3 && x < 19 && y < 16) || (x >= 242 && y < 20);
      EXPECT_TRUE(inPiece) << "stray texel at " << x << "," << y;
      if (x >= 3 && x < 19 && y < 16 && p[0] == 255 && p[1] == 255) ++marker;
      if (x >= 242 && y < 20) (p[0] > 200 ? cursorWhite : cursorDark)++;
    }
  EXPECT_GT(marker, 40);  // a ring, not a speck
  EXPECT_GT(cursorWhite, 50);
  EXPECT_GT(cursorDark, 30);  // the outline
}

TEST_F(AssetsTest, GroundTilesWithoutSeams) {
  const TBitmapEx g = Load(Fresh("dirt2.jpg"));
  auto columnDiff = [&](int a, int b) {
    double sum = 0;
    for (int y = 0; y < kGroundPeriod; ++y)
      for (int k = 0; k < 3; ++k) sum += std::abs(int(g.At(a, y)[k]) - int(g.At(b, y)[k]));
    return sum / (kGroundPeriod * 3);
  };
  auto rowDiff = [&](int a, int b) {
    double sum = 0;
    for (int x = 0; x < kGroundPeriod; ++x)
      for (int k = 0; k < 3; ++k) sum += std::abs(int(g.At(x, a)[k]) - int(g.At(x, b)[k]));
    return sum / (kGroundPeriod * 3);
  };
  double columns = 0, rows = 0;
  for (int i = 0; i < kGroundPeriod - 1; ++i) {
    columns += columnDiff(i, i + 1);
    rows += rowDiff(i, i + 1);
  }
  columns /= kGroundPeriod - 1;
  rows /= kGroundPeriod - 1;
  EXPECT_GT(columns, 1.0);  // there is texture at all
  EXPECT_LT(columnDiff(kGroundPeriod - 1, 0), 1.5 * columns);
  EXPECT_LT(rowDiff(kGroundPeriod - 1, 0), 1.5 * rows);
  // Past 384 the picture repeats itself.
  EXPECT_LT(columnDiff(kGroundPeriod, 0), 0.5 * columns);
  EXPECT_LT(rowDiff(kGroundPeriod, 0), 0.5 * rows);
  // Calm and earthy: no channel far from the mean colour.
  double mean[3] = {0, 0, 0};
  for (int y = 0; y < 512; ++y)
    for (int x = 0; x < 512; ++x)
      for (int k = 0; k < 3; ++k) mean[k] += g.At(x, y)[k] / (512.0 * 512.0);
  EXPECT_GT(mean[0], mean[2]);  // warmer than it is blue
  EXPECT_GT(mean[0], 80);
  EXPECT_LT(mean[0], 190);
}

TEST_F(AssetsTest, SoldierPatternsWhereTheGameDrawsThem) {
  const TBitmapEx m = Load(Fresh("man.tga"));
  auto cell = [&](int n) {
    return std::pair<int, int>{(n % kManColumns) * kManSide, (n / kManColumns) * kManSide};
  };
  for (int n = 0; n < kManColumns * kManRows; ++n) {
    const auto [x, y] = cell(n);
    const bool used = n <= 14 || (n >= 16 && n <= 30) || (n >= 32 && n <= 52);
    if (used) {
      EXPECT_GT(Opaque(m, x, y, kManSide, kManSide), 60) << "pattern " << n;
    } else {
      EXPECT_EQ(Opaque(m, x, y, kManSide, kManSide, 0), 0) << "pattern " << n;
    }
  }
  // The upper body turns about (32, 32): its bulk sits there, and the rifle points up.
  for (int n = 16; n <= 30; ++n) {
    const auto [x, y] = cell(n);
    const TBounds b = ContentBounds(m, x, y, kManSide, kManSide);
    EXPECT_LT(b.Top, 10) << "rifle of pattern " << n;
    EXPECT_LT(std::abs((b.Left + b.Right) / 2 - 32), 6) << "pattern " << n;
  }
  // The walk moves the feet: the two ends of the stride (frames 4 and 11) differ from each
  // other and from the standing frame 0, whose feet are level.
  auto differ = [&](int a, int b) {
    const auto [x0, y0] = cell(a);
    const auto [x1, y1] = cell(b);
    int n = 0;
    for (int y = 0; y < kManSide; ++y)
      for (int x = 0; x < kManSide; ++x)
        n += std::abs(Alpha(m, x0 + x, y0 + y) - Alpha(m, x1 + x, y1 + y)) > 64;
    return n;
  };
  EXPECT_GT(differ(4, 11), 60);
  EXPECT_GT(differ(0, 4), 30);
  EXPECT_GT(differ(0, 11), 30);
  const TBounds standing = ContentBounds(m, 0, 0, kManSide, kManSide),
                stride = ContentBounds(m, 4 * kManSide, 0, kManSide, kManSide);
  EXPECT_GT(stride.Height(), standing.Height() + 8);
  // The fall ends lying flat: the dead body is far longer than the standing soldier.
  const auto [sx, sy] = cell(kManDyingFirst);
  const auto [dx, dy] = cell(kManDead);
  EXPECT_GT(ContentBounds(m, dx, dy, kManSide, kManSide).Height(),
            ContentBounds(m, sx, sy, kManSide, kManSide).Height() + 8);
  // Light, neutral colours under the tint: the bulk of the figure is not dark.
  const auto [ux, uy] = cell(16);
  int light = 0, solid = 0;
  for (int y = 0; y < kManSide; ++y)
    for (int x = 0; x < kManSide; ++x) {
      const uint8_t* p = m.At(ux + x, uy + y);
      if (p[3] < 250) continue;
      ++solid;
      light += (p[0] + p[1] + p[2]) / 3 > 120;
    }
  EXPECT_GT(light * 2, solid);
}

TEST_F(AssetsTest, PatternSheetsHoldSixteenDifferentSoftEdgedPictures) {
  struct Case {
    const char* name;
    int w, h, columns;
  };
  for (const Case& c : {Case{"rough.tga", kRoughWidth, kRoughHeight, kRoughColumns},
                        Case{"tree.tga", kTreeSide, kTreeSide, kTreeColumns}}) {
    SCOPED_TRACE(c.name);
    const TBitmapEx b = Load(Fresh(c.name));
    std::set<std::vector<uint8_t>> distinct;
    for (int n = 0; n < 16; ++n) {
      const int left = (n % c.columns) * c.w, top = (n / c.columns) * c.h;
      EXPECT_GT(Opaque(b, left, top, c.w, c.h), c.w * c.h / 10) << "pattern " << n;
      int soft = 0, border = 0;
      std::vector<uint8_t> pixels;
      for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
          const int a = Alpha(b, left + x, top + y);
          soft += a > 10 && a < 240;
          if (x == 0 || y == 0 || x == c.w - 1 || y == c.h - 1) border = std::max(border, a);
          pixels.insert(pixels.end(), b.At(left + x, top + y), b.At(left + x, top + y) + 4);
        }
      EXPECT_GT(soft, c.w + c.h) << "pattern " << n << " has hard edges";
      EXPECT_EQ(border, 0) << "pattern " << n << " touches its cell's edge";
      distinct.insert(pixels);
    }
    EXPECT_EQ(distinct.size(), 16u);
  }
}

TEST_F(AssetsTest, BloodIsAWhiteSplatterAroundTheCentre) {
  const TBitmapEx b = Load(Fresh("blood.tga"));
  int covered = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const uint8_t* p = b.At(x, y);
      if (p[3] > 128) {
        ++covered;
        EXPECT_GT(std::min({p[0], p[1], p[2]}), 180) << x << "," << y;
      }
      // Turned about its centre, the splatter never reaches the quad's corners.
      if (std::hypot(x + 0.5 - 32, y + 0.5 - 32) > 31.5) {
        EXPECT_EQ(p[3], 0) << x << "," << y;
      }
    }
  EXPECT_GT(covered, 300);
  EXPECT_LT(covered, 64 * 64 / 2);
  EXPECT_GT(Alpha(b, 32, 32), 200);
}

TEST_F(AssetsTest, MenuPicturesSitInTheirRows) {
  const TBitmapEx b = Load(Fresh("tex1.tga"));
  struct Band {
    int top, bottom;
  };
  const Band bands[] = {{15, 90}, {100, 135}, {145, 180}, {205, 240}};
  for (int y = 0; y < 256; ++y) {
    const bool inBand = std::any_of(std::begin(bands), std::end(bands),
                                    [&](const Band& s) { return y >= s.top && y <= s.bottom; });
    if (inBand) continue;
    for (int x = 0; x < 256; ++x) ASSERT_EQ(Alpha(b, x, y), 0) << "row " << y;
  }
  for (const Band& s : bands) {
    double sumX = 0, weight = 0;
    int brightest = 0;
    for (int y = s.top; y <= s.bottom; ++y)
      for (int x = 0; x < 256; ++x) {
        const uint8_t* p = b.At(x, y);
        sumX += p[3] * (x + 0.5);
        weight += p[3];
        if (p[3] == 255) brightest = std::max(brightest, (p[0] + p[1] + p[2]) / 3);
      }
    ASSERT_GT(weight, 0) << "band " << s.top;
    EXPECT_NEAR(sumX / weight, 128.0, 6.0) << "band " << s.top << " is not centred";
    EXPECT_GT(brightest, 230) << "band " << s.top;  // light letters, so the tints show
  }
}

TEST_F(AssetsTest, HudFontFileHeaderAndGlyphs) {
  for (const std::string& dir : Dirs()) {
    SCOPED_TRACE(dir);
    const std::vector<uint8_t> bytes = ReadBytes(dir + "tahoma.gft");
    ASSERT_FALSE(bytes.empty());
    TMemoryStream stream(bytes);
    DecompressStream(stream);
    const uint8_t* content = stream.Data();
    ASSERT_GT(stream.Size(), 262u);
    EXPECT_EQ(content[0] | (content[1] << 8), 512);
    const uint8_t* widths = content + 2;
    EXPECT_GT(widths[uint8_t('W')], widths[uint8_t('i')]);
    EXPECT_GT(widths[uint8_t(' ')], 0);
    EXPECT_LE(widths[uint8_t('W')], 32);

    TCanvFont font(nullptr);
    font.LoadFromFile(dir + "tahoma.gft");
    EXPECT_EQ(font.CellWidth, 32);
    ASSERT_NE(font.GlyphSheet(), nullptr);
    EXPECT_EQ(font.GlyphSheet()->Width, 512);
    EXPECT_EQ(font.GlyphSheet()->Height, 512);
    EXPECT_EQ(font.Glyphs['A'].X, 32);
    EXPECT_EQ(font.Glyphs['A'].Y, 4 * 32);
    // 'W' has ink in its cell; the cell of a space has none.
    EXPECT_GT(Opaque(*font.GlyphSheet(), font.Glyphs['W'].X, font.Glyphs['W'].Y, 32, 32, 100), 20);
    EXPECT_EQ(Opaque(*font.GlyphSheet(), font.Glyphs[' '].X, font.Glyphs[' '].Y, 32, 32, 0), 0);
  }
}

}  // namespace
