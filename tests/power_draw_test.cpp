// The rendering device drawn for real into an offscreen surface and read back.
#include "platform/power_draw.h"

#include <SDL.h>
#include <gtest/gtest.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <climits>
#include <cstdlib>
#include <vector>

#include "platform/agf_image.h"
#include "platform/draw_reference.h"
#include "platform/soft_raster.h"
#include "tests/test_support.h"

namespace {

constexpr uint32_t kOpaqueBlue = 0xFFFF0000;  // $AABBGGRR
constexpr uint32_t kOpaqueRed = 0xFF0000FF;
constexpr uint32_t kOpaqueGreen = 0xFF00FF00;
constexpr uint32_t kWhite = 0xFFFFFFFF;

uint8_t R(uint32_t c) {
  return c & 0xFF;
}
uint8_t G(uint32_t c) {
  return (c >> 8) & 0xFF;
}
uint8_t B(uint32_t c) {
  return (c >> 16) & 0xFF;
}

void ExpectRgbNear(uint32_t got, int r, int g, int b, int tolerance, const std::string& what) {
  EXPECT_LE(std::abs(int(R(got)) - r), tolerance) << what << ": red " << int(R(got)) << " want " << r;
  EXPECT_LE(std::abs(int(G(got)) - g), tolerance) << what << ": green " << int(G(got)) << " want " << g;
  EXPECT_LE(std::abs(int(B(got)) - b), tolerance) << what << ": blue " << int(B(got)) << " want " << b;
}

// A picture whose every texel is `fill`, loaded as one pattern.
std::unique_ptr<TAGFImage> SolidImage(TPowerDraw* device, int w, int h, uint32_t fill) {
  auto image = std::make_unique<TAGFImage>(device);
  EXPECT_EQ(image->LoadFromPicture(TBitmapEx(w, h, fill), 0, 0, 256, 256, D3DFMT_A8R8G8B8), 0);
  return image;
}

void SetTexel(TBitmapEx& p, int x, int y, uint32_t c) {
  uint8_t* t = p.At(x, y);
  t[0] = R(c);
  t[1] = G(c);
  t[2] = B(c);
  t[3] = c >> 24;
}

class PowerDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    device_ = MakeOffscreenDevice();
    ASSERT_NE(device_, nullptr);
    device_->Antialias = false;
    ASSERT_EQ(device_->BeginScene(), 0);
    ASSERT_EQ(device_->Clear(kOpaqueBlue), 0);
  }
  std::unique_ptr<TPowerDraw> device_;
};

// Axis-aligned quads and turned ones take different roads through the software renderer
// (a copy and a triangle pair), so every blending case is drawn both ways.
TEST_F(PowerDrawTest, BlendingCodesOnStraightAndTurnedQuads) {
  auto image = SolidImage(device_.get(), 8, 8, 0x80FFFFFF);  // white, texel alpha 128
  struct Case {
    int32_t effect;
    uint32_t color;
    int r, g, b;
  } cases[] = {
      {0, 0x80FFFFFF, 255, 255, 255},  // overwrites, alpha ignored
      {4, 0x80FFFFFF, 128, 128, 255},  // texel alpha only
      {4, 0x00FFFFFF, 128, 128, 255},  // colour alpha really ignored
      {5, 0x80FFFFFF, 64, 64, 255},    // texel alpha times colour alpha
      {5, 0xFFFFFFFF, 128, 128, 255},
  };
  for (bool turned : {false, true}) {
    for (const Case& c : cases) {
      ASSERT_EQ(device_->Clear(kOpaqueBlue), 0);
      const TPoint4 corners = turned ? pRotate4c(400, 300, 64, 64, 32) : pRect4(368, 268, 64, 64);
      ASSERT_EQ(device_->TextureMap(image.get(), corners, cColor4(c.color), tPattern(0), c.effect), 0);
      ExpectRgbNear(device_->PixelAt(400, 300), c.r, c.g, c.b, 3,
                    "effect " + std::to_string(c.effect) + (turned ? " turned" : " straight"));
      EXPECT_EQ(device_->PixelAt(300, 300) & 0xFFFFFF, kOpaqueBlue & 0xFFFFFF) << "outside the quad";
    }
  }
}

// The two triangles of a turned quad meet along its diagonal: a translucent quad must
// come out even, with no seam blended twice and no gap left out. The last quad's diagonal
// runs exactly through pixel centres, (101.5, 102.5) for one.
TEST_F(PowerDrawTest, TurnedTranslucentQuadHasNoSeam) {
  auto image = SolidImage(device_.get(), 16, 16, 0xFFFFFFFF);
  std::vector<TPoint4> quads;
  for (int32_t angle : {1, 13, 32, 50, 100, 200}) quads.push_back(pRotate4c(400, 300, 64, 64, angle));
  quads.push_back(TPoint4{{{100, 100}, {140, 110}, {130, 150}, {90, 140}}});
  for (const TPoint4& q : quads) {
    ASSERT_EQ(device_->Clear(0xFF000000), 0);
    ASSERT_EQ(device_->TextureMap(image.get(), q, cColor4(0x80FFFFFF), tPattern(0), 5), 0);
    const int cx = (q[0].X + q[2].X) / 2, cy = (q[0].Y + q[2].Y) / 2;
    int inside = 0, odd = 0;
    for (int y = cy - 16; y <= cy + 16; ++y)
      for (int x = cx - 16; x <= cx + 16; ++x) {
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) > 16 * 16) continue;
        ++inside;
        if (std::abs(int(R(device_->PixelAt(x, y))) - 128) > 2) ++odd;
      }
    EXPECT_GT(inside, 700);
    EXPECT_EQ(odd, 0) << "quad from " << q[0].X << "," << q[0].Y << " to " << q[2].X << "," << q[2].Y;
  }
}

TEST_F(PowerDrawTest, ColourMultipliesTexelsInGameByteOrder) {
  auto image = SolidImage(device_.get(), 4, 4, kWhite);
  ASSERT_EQ(device_->TextureMap(image.get(), pRect4(10, 10, 20, 20), cColor4(kOpaqueRed), tPattern(0), 0), 0);
  ExpectRgbNear(device_->PixelAt(20, 20), 255, 0, 0, 0, "0xFF0000FF");
  ASSERT_EQ(
      device_->TextureMap(image.get(), pRotate4c(100, 100, 20, 20, 16), cColor4(0xFF008000), tPattern(0), 4),
      0);
  ExpectRgbNear(device_->PixelAt(100, 100), 0, 128, 0, 1, "0xFF008000 turned");
  // The colour of one draw must not leak into the next, straight or turned.
  ASSERT_EQ(device_->TextureMap(image.get(), pRect4(40, 10, 20, 20), cColor4(0x80FFFF00), tPattern(0), 5), 0);
  ASSERT_EQ(
      device_->TextureMap(image.get(), pRotate4c(200, 200, 40, 40, 32), cColor4(kWhite), tPattern(0), 4), 0);
  ExpectRgbNear(device_->PixelAt(200, 200), 255, 255, 255, 0, "turned white after a tinted copy");
  ASSERT_EQ(device_->TextureMap(image.get(), pRect4(40, 10, 20, 20), cColor4(kWhite), tPattern(0), 0), 0);
  ExpectRgbNear(device_->PixelAt(50, 20), 255, 255, 255, 0, "white after red");
}

// A 12 x 8 picture of 4 x 4 patterns (3 across, 2 down); each 2 x 2 quarter of a pattern
// has its own colour, so both the pattern and the texel rectangle show in the result.
uint32_t QuarterColor(int pattern, int quarter) {
  return 0xFF000000u | uint32_t(40 * pattern + 10) | (uint32_t(60 * quarter + 20) << 8);
}

TEST_F(PowerDrawTest, PatternsAndSourceRectangles) {
  TBitmapEx picture(12, 8, 0);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 12; ++x) {
      const int pattern = (y / 4) * 3 + x / 4;
      const int quarter = ((y % 4) / 2) * 2 + (x % 4) / 2;
      SetTexel(picture, x, y, QuarterColor(pattern, quarter));
    }
  TAGFImage image(device_.get());
  ASSERT_EQ(image.LoadFromPicture(picture, 4, 4, 16, 16, D3DFMT_A8R8G8B8), 0);
  EXPECT_EQ(image.PatternCount(), 6);

  for (int pattern = 0; pattern < 6; ++pattern) {
    ASSERT_EQ(device_->Clear(0), 0);
    ASSERT_EQ(device_->TextureMap(&image, pRect4(100, 100, 40, 40), cColor4(kWhite), tPattern(pattern), 0),
              0);
    for (int quarter = 0; quarter < 4; ++quarter) {
      const uint32_t want = QuarterColor(pattern, quarter);
      ExpectRgbNear(device_->PixelAt(110 + 20 * (quarter % 2), 110 + 20 * (quarter / 2)), R(want), G(want),
                    B(want), 0, "pattern " + std::to_string(pattern) + " quarter " + std::to_string(quarter));
    }
  }

  // Texels (2, 0) to (4, 2) of pattern 4: its top-right quarter, stretched over the quad.
  TTexCoord rect = tPattern(4);
  rect.SrcLeft = 2;
  rect.SrcTop = 0;
  rect.SrcRight = 4;
  rect.SrcBottom = 2;
  ASSERT_EQ(device_->TextureMap(&image, pRect4(200, 200, 40, 40), cColor4(kWhite), rect, 0), 0);
  for (auto [x, y] : {std::pair{202, 202}, {237, 237}}) {
    const uint32_t want = QuarterColor(4, 1);
    ExpectRgbNear(device_->PixelAt(x, y), R(want), G(want), B(want), 0, "source rectangle");
  }
  // SrcRight/SrcBottom below 1 mean the pattern's far edge: left half and full height.
  rect.SrcLeft = 0;
  rect.SrcRight = 2;
  rect.SrcTop = 0;
  rect.SrcBottom = 0;
  ASSERT_EQ(device_->TextureMap(&image, pRect4(300, 200, 20, 40), cColor4(kWhite), rect, 0), 0);
  const uint32_t top = QuarterColor(4, 0), bottom = QuarterColor(4, 2);
  ExpectRgbNear(device_->PixelAt(310, 205), R(top), G(top), B(top), 0, "full height, top");
  ExpectRgbNear(device_->PixelAt(310, 235), R(bottom), G(bottom), B(bottom), 0, "full height, bottom");

  // Patterns that do not exist draw nothing, whatever the number.
  ASSERT_EQ(device_->Clear(0), 0);
  for (int32_t bad : {6, -1, INT_MAX, INT_MIN}) {
    EXPECT_NE(device_->TextureMap(&image, pRect4(100, 100, 40, 40), cColor4(kWhite), tPattern(bad), 0), 0)
        << bad;
  }
  TTexCoord empty = tPattern(0);
  empty.SrcLeft = 3;
  empty.SrcRight = 2;
  EXPECT_NE(device_->TextureMap(&image, pRect4(100, 100, 40, 40), cColor4(kWhite), empty, 0), 0);
  TTexCoord huge = tPattern(0);
  huge.SrcLeft = INT_MIN;
  huge.SrcRight = INT_MAX;
  huge.SrcTop = INT_MAX;
  EXPECT_NE(device_->TextureMap(&image, pRect4(100, 100, 40, 40), cColor4(kWhite), huge, 0), 0);
  EXPECT_EQ(device_->PixelAt(120, 120) & 0xFFFFFF, 0u);
}

TEST_F(PowerDrawTest, MirrorAndFlip) {
  TBitmapEx picture(2, 2, 0);
  SetTexel(picture, 0, 0, kOpaqueRed);
  SetTexel(picture, 1, 0, kOpaqueGreen);
  SetTexel(picture, 1, 1, kOpaqueBlue);
  SetTexel(picture, 0, 1, kWhite);
  TAGFImage image(device_.get());
  ASSERT_EQ(image.LoadFromPicture(picture, 0, 0, 2, 2, D3DFMT_A8R8G8B8), 0);
  struct Case {
    bool mirror, flip;
    uint32_t topLeft, bottomRight;
  } cases[] = {{false, false, kOpaqueRed, kOpaqueBlue},
               {true, false, kOpaqueGreen, kWhite},
               {false, true, kWhite, kOpaqueGreen},
               {true, true, kOpaqueBlue, kOpaqueRed}};
  for (bool turned : {false, true}) {
    for (const Case& c : cases) {
      TTexCoord t = tPattern(0);
      t.MirrorHorizontal = c.mirror;
      t.FlipVertical = c.flip;
      // Turned a little the quad takes the other road and still covers the same texels there.
      const TPoint4 corners = turned ? pRotate4c(140, 140, 40, 40, 4) : pRect4(120, 120, 40, 40);
      ASSERT_EQ(device_->TextureMap(&image, corners, cColor4(kWhite), t, 0), 0);
      const std::string what =
          std::string(c.mirror ? "mirror " : "") + (c.flip ? "flip " : "") + (turned ? "turned" : "");
      EXPECT_EQ(device_->PixelAt(125, 125) & 0xFFFFFF, c.topLeft & 0xFFFFFF) << what;
      EXPECT_EQ(device_->PixelAt(155, 155) & 0xFFFFFF, c.bottomRight & 0xFFFFFF) << what;
    }
  }
}

// A blended upright copy, one to one, weighs texel and pixel apart and truncates each, as SDL's
// blitter does on x86 (every x86 build's pictures are made so); SDL's plain C blitter, which
// other processors get, rounds the difference once and comes out one higher in most of these.
// The texels lie in a row, so that a mirrored copy shows them the other way round.
TEST_F(PowerDrawTest, BlendedStraightCopiesWeighTexelAndPixelApart) {
  const struct {
    uint8_t alpha;
    int r, g, b, a;
  } cases[] = {
      {0, 10, 20, 30, 255},      // leaves the pixel
      {1, 9, 19, 29, 253},       // C: 10 20 30 254
      {128, 104, 59, 39, 253},   // C: 105 60 40 254
      {254, 198, 99, 49, 253},   // C: alpha 254
      {255, 200, 100, 50, 255},  // copied
  };
  constexpr int kCount = sizeof cases / sizeof cases[0];
  TBitmapEx picture(kCount, 1, 0);
  for (int i = 0; i < kCount; ++i) SetTexel(picture, i, 0, (uint32_t(cases[i].alpha) << 24) | 0x3264C8);
  TAGFImage image(device_.get());
  ASSERT_EQ(image.LoadFromPicture(picture, 0, 0, 8, 8, D3DFMT_A8R8G8B8), 0);
  for (bool mirror : {false, true}) {
    ASSERT_EQ(device_->Clear(0xFF1E140A), 0);
    TTexCoord t = tPattern(0);
    t.MirrorHorizontal = mirror;
    ASSERT_EQ(device_->TextureMap(&image, pRect4(100, 50, kCount, 1), cColor4(kWhite), t, 4), 0);
    for (int i = 0; i < kCount; ++i) {
      const uint32_t got = device_->PixelAt(mirror ? 100 + kCount - 1 - i : 100 + i, 50);
      const std::string what = "texel alpha " + std::to_string(cases[i].alpha) + (mirror ? " mirrored" : "");
      ExpectRgbNear(got, cases[i].r, cases[i].g, cases[i].b, 0, what);
      EXPECT_EQ(int(got >> 24), cases[i].a) << what;
    }
  }
}

// The device draws those copies itself: on x86, where the pictures were made, they come out
// byte for byte as SDL's own, mirrored, flipped and cut off by the picture's edges too.
TEST_F(PowerDrawTest, BlendedStraightCopiesMatchSdlsOwnOnX86) {
#if !defined(__x86_64__) && !defined(__i386__)
  GTEST_SKIP() << "SDL's blitter gives x86's arithmetic on x86 only";
#endif
  TBitmapEx picture(64, 32, 0);
  uint32_t seed = 12345;
  for (int y = 0; y < picture.Height; ++y)
    for (int x = 0; x < picture.Width; ++x) {
      seed = seed * 1103515245u + 12345u;
      SetTexel(picture, x, y, seed);
    }
  TAGFImage image(device_.get());
  ASSERT_EQ(image.LoadFromPicture(picture, 32, 32, 64, 64, D3DFMT_A8R8G8B8), 0);
  const struct {
    int32_t x, y, w, h;
    bool mirror, flip;
  } cases[] = {{100, 100, 32, 32, false, false}, {100, 100, 32, 32, true, false},
               {100, 100, 32, 32, false, true},  {100, 100, 32, 32, true, true},
               {-10, -20, 32, 32, true, false},  {790, 590, 32, 32, false, true},
               {300, 200, 20, 12, false, false}};
  for (const auto& c : cases) {
    TTexCoord t = tPattern(1);
    t.SrcRight = c.w;
    t.SrcBottom = c.h;
    t.MirrorHorizontal = c.mirror;
    t.FlipVertical = c.flip;
    std::vector<uint8_t> frames[2];
    for (bool throughSdl : {false, true}) {
      ASSERT_EQ(device_->Clear(0x80402010), 0);
      TQuadRecording recording;  // a recorded quad goes to SDL as it is
      if (throughSdl) recording.Start(*device_);
      ASSERT_EQ(device_->TextureMap(&image, pRect4(c.x, c.y, c.w, c.h), cColor4(kWhite), t, 4), 0);
      if (throughSdl) recording.Stop(*device_);
      frames[throughSdl] = device_->ReadPixels();
    }
    EXPECT_TRUE(frames[0] == frames[1])
        << c.x << "," << c.y << (c.mirror ? " mirrored" : "") << (c.flip ? " flipped" : "");
  }
}

// Where two frames of the same size differ: how many bytes, and the first differing pixel.
struct TFrameDifference {
  size_t Bytes = 0, FirstPixel = 0;
};
TFrameDifference CompareFrames(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  TFrameDifference d;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    if (a[i] != b[i] && d.Bytes++ == 0) d.FirstPixel = i / 4;
  return d;
}

// SDL's software renderer leaves the colour of a quad it drew in its texture's modulation (see
// TextureMap); one the device drew itself leaves it white.
bool ReachedSdl(TAGFImage& image) {
  Uint8 r = 0, g = 0, b = 0;
  SDL_GetTextureColorMod(static_cast<SDL_Texture*>(image.DeviceTexture()), &r, &g, &b);
  return (r & g & b) != 255;
}

// A soldier turned half a turn is an upright quad whose corners start at the bottom-right, and
// SDL's software renderer copies it upside down and back to front, the texture rectangle taken
// from two corners' coordinates. Seven patterns down a picture those coordinates are not whole
// texels: for these four patterns x86 works the rectangle out at 64 rows and copies each texel
// once, where ARM64's SDL (which rounds the size's product and difference once, in one fused
// instruction) came out a row short and stretched 63 rows over 64. The device draws x86's
// picture on every processor, white and in the soldiers' tint.
TEST_F(PowerDrawTest, HalfTurnedCopiesShowEachTexelOnce) {
  constexpr int kSide = 64;
  TBitmapEx picture(kSide, 7 * kSide, 0);
  // Red tells a texel's row in its pattern, green its column, blue the pattern.
  for (int y = 0; y < picture.Height; ++y)
    for (int x = 0; x < kSide; ++x)
      SetTexel(
          picture, x, y,
          0xFF000000 | uint32_t((y / kSide) * 30) << 16 | uint32_t(x * 4) << 8 | uint32_t(y % kSide * 4));
  TAGFImage image(device_.get());
  ASSERT_EQ(image.LoadFromPicture(picture, kSide, kSide, kSide, 7 * kSide, D3DFMT_A8R8G8B8), 0);
  const struct {
    uint32_t color;
    int32_t effect;
  } colors[] = {{kWhite, 4}, {0xFF8888FF, 5}};
  for (int32_t pattern : {1, 2, 4, 5})
    for (const auto& c : colors) {
      ASSERT_EQ(device_->Clear(kOpaqueBlue), 0);
      const TPoint4 corners = pRotate4c(300, 200, kSide, kSide, 128);
      ASSERT_EQ(corners[0].X, 300 + kSide / 2);  // upright, from the bottom-right
      ASSERT_EQ(corners[0].Y, 200 + kSide / 2);
      ASSERT_EQ(device_->TextureMap(&image, corners, cColor4(c.color), tPattern(pattern), c.effect), 0);
      const std::vector<uint8_t> frame = device_->ReadPixels();
      int wrong = 0;
      for (int j = 0; j < kSide; ++j)
        for (int i = 0; i < kSide; ++i) {
          const uint8_t* got = &frame[((200 - kSide / 2 + j) * 800 + 300 - kSide / 2 + i) * 4];
          // Texel (63 - i, 63 - j) of the pattern, times the colour.
          const int want[3] = {(kSide - 1 - j) * 4 * R(c.color) / 255, (kSide - 1 - i) * 4 * G(c.color) / 255,
                               pattern * 30 * B(c.color) / 255};
          if ((got[0] != want[0] || got[1] != want[1] || got[2] != want[2]) && ++wrong <= 3)
            ADD_FAILURE() << "pattern " << pattern << ", colour " << std::hex << c.color << std::dec
                          << ": pixel " << i << "," << j << " is " << int(got[0]) << " " << int(got[1]) << " "
                          << int(got[2]) << ", want " << want[0] << " " << want[1] << " " << want[2];
        }
      EXPECT_EQ(wrong, 0) << "pattern " << pattern << ", colour " << std::hex << c.color;
    }
}

// The device draws every blended upright quad SDL copies: on x86, where the pictures were made,
// they come out byte for byte as SDL's own, straight and turned half a turn, mirrored and
// flipped, white and tinted, opaque and translucent, one to one and (a mirror or a flip, or a
// rectangle x86 itself works out a row short) stretched with nearest and linear sampling, cut by
// the picture's edges, on a surface of the picture's size and on a letterboxed one at scale 1.
TEST(PowerDrawCopies, UprightCopiesMatchSdlsOwnOnX86) {
#if !defined(__x86_64__) && !defined(__i386__)
  GTEST_SKIP() << "SDL's blitters and scalers give x86's arithmetic on x86 only";
#endif
  constexpr int kSide = 32;
  TBitmapEx picture(2 * kSide, 7 * kSide, 0);
  uint32_t seed = 99;
  for (int y = 0; y < picture.Height; ++y)
    for (int x = 0; x < picture.Width; ++x) {
      seed = seed * 1103515245u + 12345u;
      SetTexel(picture, x, y, seed);
    }
  const struct {
    int32_t surfaceW, surfaceH;
    TScaling scaling;
  } devices[] = {{800, 600, TScaling::Smooth}, {900, 700, TScaling::Sharp}};
  const struct {
    int32_t w, h;  // drawn at this size: the pattern's, or stretched
    bool turned, mirror, flip;
  } quads[] = {{32, 32, false, false, false}, {32, 32, true, false, false}, {32, 32, true, true, false},
               {32, 32, false, true, true},   {32, 32, true, true, true},   {45, 20, false, true, false},
               {20, 41, true, false, false},  {70, 66, false, false, true}};
  const std::pair<int32_t, int32_t> places[] = {{100, 100}, {-9, -13}, {780, 585}};
  const struct {
    uint32_t color;
    int32_t effect;
  } colors[] = {{kWhite, 4}, {0x80FFFFFF, 5}, {0xFF8888FF, 5}, {0x9060A0F0, 5}, {0x20FF3080, 4}};
  for (const auto& dev : devices) {
    auto device = MakeOffscreenDevice(dev.surfaceW, dev.surfaceH);
    ASSERT_NE(device, nullptr);
    device->SetScaling(dev.scaling);
    ASSERT_EQ(device->BeginScene(), 0);
    TAGFImage image(device.get());
    ASSERT_EQ(image.LoadFromPicture(picture, kSide, kSide, 2 * kSide, 7 * kSide, D3DFMT_A8R8G8B8), 0);
    for (bool linear : {false, true})
      for (const auto& q : quads) {
        device->Antialias = linear;
        std::vector<uint8_t> frames[2];
        for (bool throughSdl : {false, true}) {
          ASSERT_EQ(device->Clear(0xC0402010), 0);
          TQuadRecording recording;  // a recorded quad goes to SDL as it is
          if (throughSdl) recording.Start(*device);
          for (int32_t pattern = 0; pattern < 14; ++pattern)
            for (const auto& [x, y] : places)
              for (const auto& c : colors) {
                TTexCoord t = tPattern(pattern);
                t.MirrorHorizontal = q.mirror;
                t.FlipVertical = q.flip;
                TPoint4 corners = pRect4(x + pattern * 3, y + pattern * 2, q.w, q.h);
                if (q.turned) corners = {corners[2], corners[3], corners[0], corners[1]};
                ASSERT_EQ(device->TextureMap(&image, corners, cColor4(c.color), t, c.effect), 0);
                if ((c.color & 0xFFFFFF) != 0xFFFFFF) {
                  EXPECT_EQ(ReachedSdl(image), throughSdl) << "colour " << std::hex << c.color;
                }
              }
          if (throughSdl) recording.Stop(*device);
          frames[throughSdl] = device->ReadPixels();
        }
        ASSERT_EQ(frames[0].size(), frames[1].size());
        const auto [differing, first] = CompareFrames(frames[0], frames[1]);
        EXPECT_EQ(differing, 0u) << dev.surfaceW << " x " << dev.surfaceH << ", " << q.w << " x " << q.h
                                 << (q.turned ? " turned" : "") << (q.mirror ? " mirrored" : "")
                                 << (q.flip ? " flipped" : "") << (linear ? " linear" : " nearest")
                                 << ": first at " << first % dev.surfaceW << "," << first / dev.surfaceW;
      }
  }
}

// A blended copy drawn larger with linear sampling (a glyph of scaled text) is stretched as SDL's
// scaler stretches it on x86, weighing the rows and then the columns in 128ths and shifting once
// at the end; SDL's plain C scaler, which other processors get, cuts the rows' result to a byte
// first and comes out one lower in each channel here. Four texels stretched to 3 x 3 put the
// middle pixel 63/128 of the way along both ways. Opaque white lays it with the per-pixel-alpha
// blender (alpha over alpha comes to 253), any modulation with the modulating one (255).
TEST_F(PowerDrawTest, StretchedCopiesKeepTheRowsWholeUntilTheEnd) {
  device_->Antialias = true;
  const struct {
    uint8_t texelAlpha;
    uint32_t color;
    int32_t effect;
    int r, g, b, a;
  } cases[] = {
      {255, kWhite, 4, 189, 101, 2, 255},     // C: 188 100 1
      {128, kWhite, 4, 98, 59, 15, 253},      // C: blue 14
      {255, 0x80FFFFFF, 5, 98, 59, 15, 255},  // C: blue 14
      {255, 0xFFFFFF80, 4, 94, 101, 2, 255},  // C: 94 100 1
  };
  for (const auto& c : cases) {
    // Red 0 255 / 255 255, green 100 101 / 102 103, blue 1 2 / 3 4 ($AABBGGRR).
    TBitmapEx picture(2, 2, 0);
    const uint32_t alpha = uint32_t(c.texelAlpha) << 24;
    SetTexel(picture, 0, 0, alpha | 0x016400);
    SetTexel(picture, 1, 0, alpha | 0x0265FF);
    SetTexel(picture, 0, 1, alpha | 0x0366FF);
    SetTexel(picture, 1, 1, alpha | 0x0467FF);
    TAGFImage image(device_.get());
    ASSERT_EQ(image.LoadFromPicture(picture, 0, 0, 2, 2, D3DFMT_A8R8G8B8), 0);
    ASSERT_EQ(device_->Clear(0xFF1E140A), 0);
    ASSERT_EQ(device_->TextureMap(&image, pRect4(100, 100, 3, 3), cColor4(c.color), tPattern(0), c.effect),
              0);
    const uint32_t got = device_->PixelAt(101, 101);
    const std::string what =
        "texel alpha " + std::to_string(c.texelAlpha) + ", colour " + std::to_string(c.color);
    ExpectRgbNear(got, c.r, c.g, c.b, 0, what);
    EXPECT_EQ(int(got >> 24), c.a) << what;
  }
}

// The device stretches those copies itself: on x86, where the pictures were made, they come out
// byte for byte as SDL's own, drawn larger and smaller, white and tinted, opaque and translucent,
// wholly on the picture, cut by the picture's box inside the surface (SDL cuts those before
// stretching) and hanging over the surface's edge (SDL stretches those whole, then cuts), on a
// surface of the picture's size and on letterboxed ones at scale 1.
TEST(PowerDrawStretch, StretchedCopiesMatchSdlsOwnOnX86) {
#if !defined(__x86_64__) && !defined(__i386__)
  GTEST_SKIP() << "SDL's scaler gives x86's arithmetic on x86 only";
#endif
  const struct {
    int32_t surfaceW, surfaceH;
    TScaling scaling;
    std::vector<std::pair<int32_t, int32_t>> places;  // of the quads' top-left corners, on the picture
  } devices[] = {
      {800, 600, TScaling::Smooth, {{100, 100}, {-7, -5}, {785, 590}, {-30, 580}}},
      // The picture at (50, 50) in the surface: quads across its edges are cut by the box,
      // those further out hang over the surface's edge.
      {900, 700, TScaling::Sharp, {{300, 200}, {-10, -3}, {790, 595}, {-60, 300}, {400, 590}}},
      // The picture overhangs the surface by 50 above and below.
      {800, 500, TScaling::Fill, {{200, 300}, {100, 40}, {300, 545}, {-9, 60}}},
  };
  const struct {
    int32_t left, top, right, bottom;  // texels of pattern 1
    int32_t w, h;                      // drawn at this size
  } sizes[] = {{3, 4, 13, 18, 23, 31}, {0, 0, 32, 32, 13, 9},    {5, 2, 14, 18, 9, 37},
               {7, 7, 27, 14, 47, 7},  {10, 10, 13, 12, 40, 50}, {20, 5, 21, 6, 7, 5},
               {1, 1, 9, 9, 1, 1},     {0, 0, 32, 32, 70, 66}};
  const struct {
    uint32_t color;
    int32_t effect;
  } colors[] = {{kWhite, 4}, {0x20FFFFFF, 4}, {0x80FFFFFF, 5}, {0xFF3080C0, 4}, {0x9060A0F0, 5}};

  TBitmapEx picture(64, 32, 0);
  uint32_t seed = 2024;
  for (int y = 0; y < picture.Height; ++y)
    for (int x = 0; x < picture.Width; ++x) {
      seed = seed * 1103515245u + 12345u;
      SetTexel(picture, x, y, seed);
    }
  for (const auto& dev : devices) {
    auto device = MakeOffscreenDevice(dev.surfaceW, dev.surfaceH);
    ASSERT_NE(device, nullptr);
    device->Antialias = true;
    device->SetScaling(dev.scaling);
    ASSERT_EQ(device->BeginScene(), 0);
    TAGFImage image(device.get());
    ASSERT_EQ(image.LoadFromPicture(picture, 32, 32, 64, 64, D3DFMT_A8R8G8B8), 0);
    for (const auto& size : sizes) {
      TTexCoord t = tPattern(1);
      t.SrcLeft = size.left;
      t.SrcTop = size.top;
      t.SrcRight = size.right;
      t.SrcBottom = size.bottom;
      std::vector<uint8_t> frames[2];
      for (bool throughSdl : {false, true}) {
        ASSERT_EQ(device->Clear(0xC0402010), 0);
        TQuadRecording recording;  // a recorded quad goes to SDL as it is
        if (throughSdl) recording.Start(*device);
        for (const auto& [x, y] : dev.places)
          for (const auto& c : colors) {
            ASSERT_EQ(device->TextureMap(&image, pRect4(x, y, size.w, size.h), cColor4(c.color), t, c.effect),
                      0);
            if ((c.color & 0xFFFFFF) != 0xFFFFFF) {
              EXPECT_EQ(ReachedSdl(image), throughSdl) << "colour " << c.color;
            }
          }
        if (throughSdl) recording.Stop(*device);
        frames[throughSdl] = device->ReadPixels();
      }
      ASSERT_EQ(frames[0].size(), frames[1].size());
      const auto [differing, first] = CompareFrames(frames[0], frames[1]);
      EXPECT_EQ(differing, 0u) << dev.surfaceW << " x " << dev.surfaceH << ", " << size.right - size.left
                               << " x " << size.bottom - size.top << " texels to " << size.w << " x "
                               << size.h << ": first at " << first % dev.surfaceW << ","
                               << first / dev.surfaceW;
    }
  }
}

// The scaler on its own against SDL's, which on x86 runs its SSE2 code, for every pair of sizes
// of a small range each way: the edges' single texels, one texel stretched, one pixel left.
TEST(SoftStretchLinear, MatchesSdlsScalerOnX86) {
#if !defined(__x86_64__) && !defined(__i386__)
  GTEST_SKIP() << "SDL's scaler gives x86's arithmetic on x86 only";
#endif
  constexpr int kSide = 12, kMost = 21;
  SDL_Surface* from = SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* to = SDL_CreateRGBSurfaceWithFormat(0, kMost, kMost, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(from, nullptr);
  ASSERT_NE(to, nullptr);
  ASSERT_EQ(from->pitch, kSide * 4);
  uint32_t* texels = static_cast<uint32_t*>(from->pixels);
  uint32_t seed = 7;
  for (int i = 0; i < kSide * kSide; ++i) texels[i] = seed = seed * 1103515245u + 12345u;
  TSoftSource source;
  source.texels = texels;
  source.width = source.height = kSide;
  std::vector<uint32_t> ours(kMost * kMost);
  int mismatches = 0;
  for (int sw : {1, 2, 3, 5, 9})
    for (int sh : {1, 2, 4, 7})
      for (int dw = 1; dw <= kMost; ++dw)
        for (int dh = 1; dh <= kMost; dh += 2) {
          // The rectangle away from the picture's corner, so that its origin counts.
          SDL_Rect srcRect{2, 1, sw, sh}, dstRect{0, 0, dw, dh};
          ASSERT_EQ(SDL_SoftStretchLinear(from, &srcRect, to, &dstRect), 0);
          source.left = srcRect.x;
          source.top = srcRect.y;
          source.right = srcRect.x + sw;
          source.bottom = srcRect.y + sh;
          // Only a part, as a cut copy asks for it.
          const int fromX = dw / 3, fromY = dh / 2;
          SoftStretchLinear(source, dw, dh, fromX, fromY, dw - fromX, dh - fromY, ours.data());
          for (int y = fromY; y < dh; ++y)
            for (int x = fromX; x < dw; ++x) {
              const uint32_t sdl = static_cast<const uint32_t*>(to->pixels)[y * (to->pitch / 4) + x];
              const uint32_t mine = ours[(y - fromY) * (dw - fromX) + (x - fromX)];
              if (sdl != mine && ++mismatches <= 5)
                ADD_FAILURE() << sw << " x " << sh << " to " << dw << " x " << dh << " at " << x << "," << y
                              << ": " << std::hex << mine << " against SDL's " << sdl;
            }
        }
  EXPECT_EQ(mismatches, 0);
  SDL_FreeSurface(from);
  SDL_FreeSurface(to);
}

TEST(PowerDrawGeometry, TurnedSquareCorners) {
  struct Case {
    int32_t angle;
    TPoint4 want;
  } cases[] = {
      {0, {{{368, 268}, {432, 268}, {432, 332}, {368, 332}}}},
      // A quarter turn clockwise on the screen: the top-left corner goes to the top right.
      {64, {{{432, 268}, {432, 332}, {368, 332}, {368, 268}}}},
      {192, {{{368, 332}, {368, 268}, {432, 268}, {432, 332}}}},
      // AngleToRotation(90) (the game's "left"): a quarter turn counter-clockwise.
      {-64, {{{368, 332}, {368, 268}, {432, 268}, {432, 332}}}},
      // An eighth: corners on the axes at 32 * sqrt(2) = 45.25, rounded to 45.
      {32, {{{400, 255}, {445, 300}, {400, 345}, {355, 300}}}},
  };
  for (const Case& c : cases) EXPECT_EQ(pRotate4c(400, 300, 64, 64, c.angle), c.want) << "angle " << c.angle;
  // Not square: the corners keep their own polar angles.
  const TPoint4 wide = pRotate4c(0, 0, 100, 50, 64);
  EXPECT_EQ(wide, (TPoint4{{{25, -50}, {25, 50}, {-25, 50}, {-25, -50}}}));
  EXPECT_EQ(pRect4(10, 20, 30, 40), (TPoint4{{{10, 20}, {40, 20}, {40, 60}, {10, 60}}}));
  // Hostile figures saturate instead of wrapping.
  EXPECT_EQ(pRect4(INT_MAX - 1, INT_MIN + 1, 10, -10)[2], (TPoint{INT_MAX, INT_MIN}));
  const TPoint4 far = pRotate4c(INT_MAX, INT_MIN, INT_MAX, INT_MAX, 0);
  EXPECT_EQ(far[2].X, INT_MAX);
  EXPECT_EQ(far[0].Y, INT_MIN);
}

TEST(PowerDrawLetterbox, WideSurfaceShowsPictureBetweenBlackBars) {
  auto device = MakeOffscreenDevice(1024, 600);
  ASSERT_NE(device, nullptr);
  ASSERT_EQ(device->Clear(0xFF000000), 0);
  ASSERT_EQ(device->FillRectBorder(0, 0, 800, 600, kWhite, kWhite, 0), 0);
  // Drawing past the picture's edge stays out of the bars.
  ASSERT_EQ(device->FillRectBorder(-100, 0, 100, 600, kOpaqueRed, kOpaqueRed, 0), 0);
  ASSERT_EQ(device->FillRectBorder(800, 0, 100, 600, kOpaqueRed, kOpaqueRed, 0), 0);
  ASSERT_EQ(device->FillRectBorder(0, 0, 1, 1, kOpaqueGreen, kOpaqueGreen, 0), 0);
  int32_t w = 0, h = 0;
  const std::vector<uint8_t> rgba = device->ReadPixels(&w, &h);
  ASSERT_EQ(w, 1024);
  ASSERT_EQ(h, 600);
  ASSERT_EQ(rgba.size(), size_t(1024) * 600 * 4);
  auto at = [&](int x, int y) {
    const uint8_t* p = &rgba[(size_t(y) * w + x) * 4];
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
  };
  for (int y : {0, 299, 599}) {
    EXPECT_EQ(at(0, y), 0u);
    EXPECT_EQ(at(111, y), 0u) << y;
    EXPECT_EQ(at(912, y), 0u) << y;
    EXPECT_EQ(at(1023, y), 0u);
    EXPECT_EQ(at(500, y), 0xFFFFFFu);
    EXPECT_EQ(at(911, y), 0xFFFFFFu) << y;
  }
  EXPECT_EQ(at(112, 0), 0x00FF00u) << "logical (0, 0) lies at x 112";
  EXPECT_EQ(at(113, 0), 0xFFFFFFu);
  // PixelAt reads in the picture's own coordinates.
  EXPECT_EQ(device->PixelAt(0, 0) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(device->PixelAt(799, 599) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(device->PixelAt(800, 0), 0u);
  EXPECT_EQ(device->PixelAt(-1, 0), 0u);
}

// Straight and turned quads land in the letterbox alike, scaled, and never in the bars.
TEST(PowerDrawLetterbox, QuadsFollowTheLetterboxScale) {
  struct Case {
    int32_t w, h;
    int barX, barY;  // a pixel of the bar, or -1 when there is none
  } cases[] = {{1024, 600, 50, -1}, {1600, 1200, -1, -1}, {400, 400, -1, 20}};
  for (const Case& c : cases) {
    auto device = MakeOffscreenDevice(c.w, c.h);
    ASSERT_NE(device, nullptr);
    auto image = SolidImage(device.get(), 8, 8, kOpaqueRed);
    ASSERT_EQ(device->Clear(0xFF000000), 0);
    ASSERT_EQ(device->TextureMap(image.get(), pRotate4c(0, 300, 64, 64, 20), cColor4(kWhite), tPattern(0), 0),
              0);
    ASSERT_EQ(device->TextureMap(image.get(), pRotate4c(400, 0, 64, 64, 20), cColor4(kWhite), tPattern(0), 4),
              0);
    ASSERT_EQ(device->TextureMap(image.get(), pRect4(700, 500, 40, 40), cColor4(kWhite), tPattern(0), 0), 0);
    const std::string what = std::to_string(c.w) + "x" + std::to_string(c.h);
    for (auto [x, y] : {std::pair{5, 300}, {400, 5}, {720, 520}})
      EXPECT_EQ(device->PixelAt(x, y) & 0xFFFFFF, kOpaqueRed & 0xFFFFFF) << what << " at " << x << "," << y;
    EXPECT_EQ(device->PixelAt(300, 300) & 0xFFFFFF, 0u) << what;
    int32_t w = 0, h = 0;
    const std::vector<uint8_t> rgba = device->ReadPixels(&w, &h);
    ASSERT_EQ(w, c.w);
    if (c.barX >= 0) {
      EXPECT_EQ(rgba[(size_t(c.h / 2) * w + c.barX) * 4], 0) << what << ": left bar";
    }
    if (c.barY >= 0) {
      EXPECT_EQ(rgba[(size_t(c.barY) * w + c.w / 2) * 4], 0) << what << ": top bar";
    }
  }
}

TEST(PowerDrawSampling, AntialiasChoosesLinearOrNearest) {
  auto device = MakeOffscreenDevice();
  ASSERT_NE(device, nullptr);
  TBitmapEx checker(4, 4, 0);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) SetTexel(checker, x, y, (x + y) % 2 ? kWhite : 0xFF000000);
  TAGFImage image(device.get());
  ASSERT_EQ(image.LoadFromPicture(checker, 0, 0, 4, 4, D3DFMT_A8R8G8B8), 0);
  auto midTones = [&](bool antialias) {
    device->Antialias = antialias;
    device->Clear(0xFF000000);
    EXPECT_EQ(device->TextureMap(&image, pRect4(0, 0, 8, 8), cColor4(kWhite), tPattern(0), 0), 0);
    int count = 0;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        const int r = R(device->PixelAt(x, y));
        if (r > 20 && r < 235) ++count;
      }
    return count;
  };
  EXPECT_EQ(midTones(false), 0);
  EXPECT_GT(midTones(true), 8);
  EXPECT_EQ(midTones(false), 0) << "switching back to nearest";
}

// Sharp scaling shows a texture drawn 1:1 on the picture as whole squares of pixels even with
// smooth sampling on; smooth scaling at the same whole scale blends its texels as it always did.
TEST(PowerDrawScaling, SharpShowsTexelsAsWholeSquares) {
  auto device = MakeOffscreenDevice(1700, 1250);
  ASSERT_NE(device, nullptr);
  TBitmapEx checker(4, 4, 0);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) SetTexel(checker, x, y, (x + y) % 2 ? kWhite : 0xFF000000);
  TAGFImage image(device.get());
  ASSERT_EQ(image.LoadFromPicture(checker, 0, 0, 4, 4, D3DFMT_A8R8G8B8), 0);
  // The 4 x 4 checker at picture (100, 100): output pixels from (50 + 200, 25 + 200) at 2.
  auto midTones = [&] {
    device->Clear(0xFF000000);
    EXPECT_EQ(device->TextureMap(&image, pRect4(100, 100, 4, 4), cColor4(kWhite), tPattern(0), 0), 0);
    int32_t w = 0, h = 0;
    const std::vector<uint8_t> rgba = device->ReadPixels(&w, &h);
    int count = 0;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        const int r = rgba[(size_t(225 + y) * w + 250 + x) * 4];
        const int want = (x / 2 + y / 2) % 2 ? 255 : 0;
        if (r != want) ++count;
      }
    return count;
  };
  device->SetScaling(TScaling::Sharp);
  EXPECT_EQ(midTones(), 0) << "two by two squares, each a texel";
  device->SetScaling(TScaling::Smooth);  // 1700 x 1250 smoothly: 2.0833, a different place
  device->SetScaling(TScaling::Sharp);
  EXPECT_EQ(midTones(), 0) << "back to sharp";
  device->Antialias = false;
  EXPECT_EQ(midTones(), 0);
}

// Filled, a wide surface shows the picture's middle rows edge to edge: no bars, rows at the top
// and bottom cut off, and turned quads (drawn straight into the surface) clipped to it alike.
TEST(PowerDrawScaling, FillCoversAWideSurface) {
  auto device = MakeOffscreenDevice(1024, 600);  // at 1.28 the picture is 768 high: 84 cut each end
  ASSERT_NE(device, nullptr);
  device->SetScaling(TScaling::Fill);
  auto image = SolidImage(device.get(), 8, 8, kOpaqueRed);
  ASSERT_EQ(device->Clear(kOpaqueBlue), 0);
  ASSERT_EQ(device->TextureMap(image.get(), pRotate4c(400, 66, 64, 64, 20), cColor4(kWhite), tPattern(0), 4),
            0);
  ASSERT_EQ(device->FillRectBorder(0, 300, 800, 1, kOpaqueGreen, kOpaqueGreen, 0), 0);
  int32_t w = 0, h = 0;
  const std::vector<uint8_t> rgba = device->ReadPixels(&w, &h);
  ASSERT_EQ(w, 1024);
  auto at = [&](int x, int y) {
    const uint8_t* p = &rgba[(size_t(y) * w + x) * 4];
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
  };
  for (auto [x, y] : {std::pair{0, 310}, {1023, 310}, {100, 599}, {900, 599}, {900, 0}})
    EXPECT_EQ(at(x, y), kOpaqueBlue & 0xFFFFFF) << "no bar at " << x << "," << y;
  EXPECT_EQ(at(512, 0), kOpaqueRed & 0xFFFFFF) << "the turned square reaches over the top edge";
  EXPECT_EQ(at(0, 300), kOpaqueGreen & 0xFFFFFF) << "picture row 300 at -84 + 300 * 1.28, edge to edge";
  EXPECT_EQ(at(1023, 300), kOpaqueGreen & 0xFFFFFF);
  EXPECT_EQ(at(512, 299), kOpaqueBlue & 0xFFFFFF);
  EXPECT_EQ(device->PixelAt(400, 300) & 0xFFFFFF, kOpaqueGreen & 0xFFFFFF);
  EXPECT_EQ(device->PixelAt(400, 40), 0u) << "cut off";
  EXPECT_EQ(device->PixelAt(400, 70) & 0xFFFFFF, kOpaqueRed & 0xFFFFFF);
}

TEST_F(PowerDrawTest, FillRectBorderFillAndBorder) {
  struct Case {
    int32_t left, top, width, height;
  } cases[] = {{10, 20, 30, 40}, {40, 20, -30, 40}, {10, 60, 30, -40}, {40, 60, -30, -40}};
  for (const Case& c : cases) {
    ASSERT_EQ(device_->Clear(0xFF000000), 0);
    ASSERT_EQ(device_->FillRectBorder(c.left, c.top, c.width, c.height, kOpaqueRed, kOpaqueGreen, 0), 0);
    const std::string what = std::to_string(c.width) + "x" + std::to_string(c.height);
    for (auto [x, y] :
         {std::pair{10, 20}, {39, 20}, {39, 59}, {10, 59}, {25, 20}, {10, 40}, {39, 40}, {25, 59}})
      EXPECT_EQ(device_->PixelAt(x, y) & 0xFFFFFF, kOpaqueGreen & 0xFFFFFF)
          << what << " border at " << x << "," << y;
    for (auto [x, y] : {std::pair{11, 21}, {38, 58}, {25, 40}})
      EXPECT_EQ(device_->PixelAt(x, y) & 0xFFFFFF, kOpaqueRed & 0xFFFFFF)
          << what << " fill at " << x << "," << y;
    for (auto [x, y] : {std::pair{9, 40}, {40, 40}, {25, 19}, {25, 60}})
      EXPECT_EQ(device_->PixelAt(x, y) & 0xFFFFFF, 0u) << what << " outside at " << x << "," << y;
  }
  // Effect 4: the fill is blended by its colour's alpha; the border is blended the same way.
  ASSERT_EQ(device_->Clear(0xFF000000), 0);
  ASSERT_EQ(device_->FillRectBorder(100, 100, 50, 50, 0x44008800, 0x80FFFFFF, 4), 0);
  ExpectRgbNear(device_->PixelAt(120, 120), 0, 136 * 68 / 255, 0, 2, "blended fill");
  ExpectRgbNear(device_->PixelAt(100, 120), 128, 128 + 136 * 68 / 255 * 127 / 255, 128, 3, "blended border");
  // Huge and empty rectangles: no overflow, nothing or everything clipped.
  EXPECT_EQ(device_->FillRectBorder(INT_MIN, INT_MIN, INT_MAX, INT_MAX, kWhite, kWhite, 0), 0);
  EXPECT_EQ(device_->FillRectBorder(INT_MAX, INT_MAX, INT_MIN, INT_MIN, kWhite, kWhite, 0), 0);
  EXPECT_EQ(device_->FillRectBorder(5, 5, 0, 10, kWhite, kWhite, 0), 0);
}

TEST(PowerDrawLifecycle, FailsWithoutRendererAndSurvivesImagesOutlivingIt) {
  TPowerDraw cold;
  cold.Offscreen = true;
  EXPECT_NE(cold.SetVideoMode(), 0) << "video mode before initialising";
  EXPECT_FALSE(cold.Initialized());
  EXPECT_NE(cold.LastError(), "");
  TAGFImage orphan(&cold);
  ASSERT_EQ(orphan.LoadFromPicture(TBitmapEx(4, 4, kWhite), 0, 0, 4, 4, D3DFMT_A8R8G8B8), 0);
  EXPECT_NE(cold.TextureMap(&orphan, pRect4(0, 0, 4, 4), cColor4(kWhite), tPattern(0), 0), 0);
  EXPECT_NE(cold.FillRectBorder(0, 0, 4, 4, kWhite, kWhite, 0), 0);
  EXPECT_NE(cold.Clear(0), 0);
  EXPECT_TRUE(cold.ReadPixels().empty());

  auto device = MakeOffscreenDevice();
  ASSERT_NE(device, nullptr);
  EXPECT_TRUE(device->Initialized());
  EXPECT_EQ(device->LastError(), "");
  // A mode that fails says why, and the next one that works forgets it.
  device->OffscreenWidth = 0;
  EXPECT_NE(device->SetVideoMode(), 0);
  EXPECT_NE(device->LastError(), "");
  EXPECT_FALSE(device->Ready());
  device->OffscreenWidth = 800;
  ASSERT_EQ(device->SetVideoMode(), 0);
  EXPECT_EQ(device->LastError(), "");
  EXPECT_NE(device->TextureMap(nullptr, pRect4(0, 0, 4, 4), cColor4(kWhite), tPattern(0), 0), 0);
  TAGFImage unloaded(device.get());
  EXPECT_NE(device->TextureMap(&unloaded, pRect4(0, 0, 4, 4), cColor4(kWhite), tPattern(0), 0), 0);

  auto image = std::make_unique<TAGFImage>(device.get());
  ASSERT_EQ(image->LoadFromPicture(TBitmapEx(4, 4, kOpaqueRed), 0, 0, 4, 4, D3DFMT_A8R8G8B8), 0);
  ASSERT_EQ(device->TextureMap(image.get(), pRect4(0, 0, 4, 4), cColor4(kWhite), tPattern(0), 0), 0);
  ASSERT_NE(image->DeviceTexture(), nullptr);
  // Finalising drops the image's texture with the renderer; bringing the device back up
  // uploads it afresh on the next draw.
  device->Finalize();
  EXPECT_FALSE(device->Initialized());
  EXPECT_EQ(image->DeviceTexture(), nullptr);
  ASSERT_EQ(device->Initialize(), 0);
  ASSERT_EQ(device->SetVideoMode(), 0);
  ASSERT_EQ(device->Clear(0), 0);
  ASSERT_EQ(device->TextureMap(image.get(), pRect4(0, 0, 4, 4), cColor4(kWhite), tPattern(0), 0), 0);
  EXPECT_EQ(device->PixelAt(1, 1) & 0xFFFFFF, kOpaqueRed & 0xFFFFFF);
  // The device going first leaves the image usable for texel work and harmless to destroy.
  device.reset();
  EXPECT_EQ(image->Device(), nullptr);
  EXPECT_EQ(image->GetPixel(0, 1, 1), kOpaqueRed);
  image.reset();
}

}  // namespace

namespace {

// Needs a display (run under xvfb-run); without one the device must refuse to start rather
// than draw for nobody. (A window manager-less Xvfb leaves a full-screen window at its
// first size while SDL believes it full screen, so the window here is the windowed one.)
TEST(PowerDrawDisplay, WindowDrawsOrRefusesWithoutDisplay) {
#if defined(__SANITIZE_ADDRESS__)
  // SDL's X11 back end leaves a few bytes allocated by libraries it unloads again on
  // shutdown, where no suppression can name them. Our own objects are checked for leaks
  // by the offscreen tests.
  __lsan::ScopedDisabler sdlAllocationsNotChecked;
#endif
#ifdef _WIN32
  // Windows' video comes up even there, and only the window fails.
  if (WineWithoutDisplay()) GTEST_SKIP() << "no display: Wine without an X server makes no windows";
#endif
  TPowerDraw device;
  device.VSync = false;
  device.Windowed = true;
  if (device.Initialize() != 0) {
    EXPECT_FALSE(device.Initialized());
    EXPECT_NE(device.LastError().find("no display"), std::string::npos) << device.LastError();
    EXPECT_NE(device.SetVideoMode(), 0);
    GTEST_SKIP() << "no display";
  }
  ASSERT_EQ(device.SetVideoMode(), 0);
  ASSERT_TRUE(device.Ready());
  EXPECT_EQ(device.LastError(), "");
  TAGFImage image(&device);
  ASSERT_EQ(image.LoadFromPicture(TBitmapEx(4, 4, 0xFFFFFFFF), 0, 0, 4, 4, D3DFMT_A8R8G8B8), 0);
  ASSERT_EQ(device.Clear(0xFF000000), 0);
  ASSERT_EQ(device.TextureMap(&image, pRect4(0, 0, 10, 10), cColor4(0xFF0000FF), tPattern(0), 0), 0);
  ASSERT_EQ(device.TextureMap(&image, pRotate4c(700, 500, 64, 64, 30), cColor4(0xFF00FF00), tPattern(0), 5),
            0);
  EXPECT_EQ(device.PixelAt(5, 5) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(device.PixelAt(700, 500) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(device.PixelAt(400, 300) & 0xFFFFFF, 0u);
  int32_t w = 0, h = 0;
  EXPECT_FALSE(device.ReadPixels(&w, &h).empty());
  EXPECT_GE(w, 800);
  EXPECT_GE(h, 600);
  device.Present();
  device.Finalize();
  EXPECT_FALSE(device.Initialized());
  EXPECT_EQ(image.DeviceTexture(), nullptr);
}

}  // namespace
