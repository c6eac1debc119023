// Patterned texture images: loading rules, texel access and the device texture kept in step.
#include "platform/agf_image.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/power_draw.h"
#include "tests/test_support.h"

namespace {

// Texel constants hold red in the lowest byte and alpha in the highest. Magenta reads the same
// with red and blue swapped, so it can't show a mix-up of those two channels; values such as
// 0x00123456 can.
constexpr uint32_t kMagenta = 0xFFFF00FF;  // $AABBGGRR
constexpr uint32_t kWhite = 0xFFFFFFFF;

// Stores a packed colour byte by byte as red, green, blue, alpha, so the result doesn't depend on
// the machine's byte order: 0x80112233 becomes 33 22 11 80. GetPixel is expected to give back the
// same packed value.
void SetTexel(TBitmapEx& p, int x, int y, uint32_t c) {
  uint8_t* t = p.At(x, y);
  t[0] = c & 0xFF;
  t[1] = (c >> 8) & 0xFF;
  t[2] = (c >> 16) & 0xFF;
  t[3] = c >> 24;
}

// The parent folder is created first because an ofstream creates none, and binary mode keeps
// Windows from expanding bytes that look like line ends.
void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

TEST(AGFImage, TransparentColourMatchesExactlyAndReplacesAlpha) {
  TBitmapEx picture(4, 1, 0);
  SetTexel(picture, 0, 0, kMagenta);
  SetTexel(picture, 1, 0, 0x10FF00FF);  // magenta already half-transparent: still magenta
  SetTexel(picture, 2, 0, 0xFFFF00FE);  // one step off in red
  SetTexel(picture, 3, 0, 0x00123456);  // another colour with alpha 0 becomes opaque
  TAGFImage image(nullptr);
  ASSERT_EQ(image.LoadFromPicture(picture, 0, 0, 4, 4, D3DFMT_A8R8G8B8), 0);
  // The arguments are red, green, blue, and only those 24 bits are compared. Whatever alpha a
  // texel had is then lost: 0x10FF00FF matches and gets 0, while 0xFFFF00FE and 0x00123456 don't
  // match and get 255.
  image.SetTransparentColor(255, 0, 255);
  EXPECT_EQ(image.GetAlpha(0, 0, 0), 0);
  EXPECT_EQ(image.GetAlpha(0, 1, 0), 0);
  EXPECT_EQ(image.GetAlpha(0, 2, 0), 255);
  EXPECT_EQ(image.GetAlpha(0, 3, 0), 255);
  EXPECT_EQ(image.GetPixel(0, 3, 0), 0xFF123456u) << "colour kept, alpha replaced";
}

TEST(AGFImage, PatternsMustFitTheTextureAndThePicture) {
  struct Case {
    int32_t patternW, patternH, textureW, textureH;
    bool loads;
    int32_t patterns;
  } cases[] = {
      {0, 0, 64, 32, true, 1},                                   // whole picture, exactly the texture size
      {0, 0, 63, 32, false, 0},                                  // whole picture wider than the texture
      {0, 0, 64, 31, false, 0},      {16, 16, 16, 16, true, 8},  // 4 x 2 patterns
      {20, 16, 32, 32, true, 6},                                 // 3 x 2: leftover columns are no pattern
      {32, 32, 16, 64, false, 0},                                // pattern wider than the texture
      {128, 16, 256, 256, false, 0},                             // pattern wider than the picture
      {-16, 16, 256, 256, false, 0},
  };
  for (const Case& c : cases) {
    TAGFImage image(nullptr);
    // A small picture is loaded first so that every case starts from a full image. On a fresh
    // image, Loaded() would be false after a failure even if the failed load had left old contents
    // in place.
    ASSERT_EQ(image.LoadFromPicture(TBitmapEx(8, 8, kWhite), 0, 0, 8, 8, D3DFMT_A8R8G8B8), 0);
    const int32_t result =
        image.LoadFromPicture(TBitmapEx(64, 32, kWhite), c.patternW, c.patternH, c.textureW, c.textureH, 21);
    const std::string what = std::to_string(c.patternW) + "x" + std::to_string(c.patternH) + " in " +
                             std::to_string(c.textureW) + "x" + std::to_string(c.textureH);
    EXPECT_EQ(result == 0, c.loads) << what;
    EXPECT_EQ(image.Loaded(), c.loads) << what << ": a failed load leaves the image empty";
    EXPECT_EQ(image.PatternCount(), c.patterns) << what;
  }
}

TEST(AGFImage, Format23DropsAlphaFormat21KeepsIt) {
  for (int32_t format : {D3DFMT_A8R8G8B8, D3DFMT_R5G6B5}) {
    TAGFImage image(nullptr);
    // The format decides only the alpha here. With D3DFMT_R5G6B5, 0x20406080 reads back as
    // 0xFF406080, so the colours kept in memory are not cut to 5 or 6 bits.
    ASSERT_EQ(image.LoadFromPicture(TBitmapEx(3, 3, 0x20406080), 0, 0, 4, 4, format), 0);
    EXPECT_EQ(image.GetPixel(0, 1, 1), format == D3DFMT_R5G6B5 ? 0xFF406080u : 0x20406080u) << format;
  }
}

TEST(AGFImage, TexelAlphaReadsAndWritesWithBoundsAndReachesTheScreen) {
  auto device = MakeOffscreenDevice();
  ASSERT_NE(device, nullptr);
  TAGFImage image(device.get());
  ASSERT_EQ(image.LoadFromPicture(TBitmapEx(4, 4, kWhite), 0, 0, 4, 4, D3DFMT_A8R8G8B8), 0);
  // The checks below want exactly 0 or 255 from one texel, so its white neighbours must not be
  // blended in.
  device->Antialias = false;
  // Texel (1, 1) lies under (15, 15) both straight and turned a little, which the
  // offscreen device draws by two different roads.
  auto drawn = [&](bool turned) {
    // Each draw starts from black, so a transparent texel reads as 0 and not as the white left by
    // the draw before.
    device->Clear(0xFF000000);
    // Both quads are 40 pixels wide for 4 texels, 10 pixels each, so pixel 15 falls in texel 1. A
    // full turn is 256 steps, which makes 4 steps about 5.6 degrees, too little to move (15, 15)
    // off that texel.
    const TPoint4 corners = turned ? pRotate4c(20, 20, 40, 40, 4) : pRect4(0, 0, 40, 40);
    EXPECT_EQ(device->TextureMap(&image, corners, cColor4(kWhite), tPattern(0), 4), 0);
    return device->PixelAt(15, 15) & 0xFF;
  };
  // Drawing both ways before the write proves the texel was visible, so the zeros after SetAlpha
  // can only come from the change.
  EXPECT_EQ(drawn(false), 255u);
  EXPECT_EQ(drawn(true), 255u);

  image.SetAlpha(0, 1, 1, 0);
  EXPECT_EQ(image.GetAlpha(0, 1, 1), 0);
  EXPECT_EQ(image.GetAlpha(0, 0, 0), 255);
  EXPECT_EQ(drawn(false), 0u) << "the texture follows the texel write";
  EXPECT_EQ(drawn(true), 0u) << "so does the turned road";

  // Out of range: reads give 0, writes change nothing.
  for (auto [tex, x, y] : {std::tuple{0, -1, 0}, {0, 4, 0}, {0, 0, 4}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}}) {
    EXPECT_EQ(image.GetAlpha(tex, x, y), 0) << tex << " " << x << " " << y;
    EXPECT_EQ(image.GetPixel(tex, x, y), 0u);
    // 7 differs from both alphas present, so a stray write shows up in the loop below. An
    // unchecked (4, 0), for example, would land on (0, 1) in a row-by-row array.
    image.SetAlpha(tex, x, y, 7);
  }
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(image.GetAlpha(0, x, y), (x == 1 && y == 1) ? 0 : 255);

  image.SetTransparentColor(255, 255, 255);
  // Texel (1, 1) was already clear, so this alone proves little; its draw also leaves the frame
  // that the next line reads at (35, 35), where the texel was still opaque.
  EXPECT_EQ(drawn(true), 0u);
  EXPECT_EQ(device->PixelAt(35, 35) & 0xFF, 0u) << "transparent colour reaches the texture too";
}

TEST(AGFImage, WithoutDeviceKeepsTexelsAndDrawsNothing) {
  TAGFImage image(nullptr);
  TBitmapEx picture(2, 2, kWhite);
  SetTexel(picture, 1, 0, 0x80112233);
  ASSERT_EQ(image.LoadFromPicture(picture, 0, 0, 2, 2, D3DFMT_A8R8G8B8), 0);
  EXPECT_EQ(image.GetPixel(0, 1, 0), 0x80112233u);
  image.SetAlpha(0, 1, 0, 9);
  EXPECT_EQ(image.GetAlpha(0, 1, 0), 9);
  EXPECT_EQ(image.DeviceTexture(), nullptr);
  // Releasing gives up the device side only; the picture in memory stays loaded.
  image.ReleaseTextures();
  EXPECT_TRUE(image.Loaded());

  // An image on a device that never came up behaves the same.
  TPowerDraw cold;
  // The image is given the device's address, so the device is declared first and thereby destroyed
  // last.
  TAGFImage onCold(&cold);
  ASSERT_EQ(onCold.LoadFromPicture(picture, 0, 0, 2, 2, D3DFMT_A8R8G8B8), 0);
  EXPECT_EQ(onCold.DeviceTexture(), nullptr);
  EXPECT_EQ(onCold.GetPixel(0, 0, 0), kWhite);
}

TEST(AGFImage, LoadsFilesByGamePathsAndReportsMissingAndBroken) {
  TTempDir dir;
  TBitmapEx picture(8, 4, kWhite);
  SetTexel(picture, 5, 2, 0x7F010203);
  WriteFile(dir.Path() / "img" / "pic.tga", EncodeTga32(picture, true));
  // Four bytes are fewer than the 18 of a TGA header, so the file exists but can't be decoded.
  WriteFile(dir.Path() / "img" / "broken.tga", {0x00, 0x00, 0x02, 0x00});

  auto device = MakeOffscreenDevice();
  ASSERT_NE(device, nullptr);
  TAGFImage image(device.get());
  // The backslash must work as a folder separator on every platform, as the game's paths use it.
  // An 8 x 4 picture cut into 4 x 4 patterns gives the two counted below.
  ASSERT_EQ(image.LoadFromFile(dir.Str() + "img\\pic.tga", 4, 4, 8, 8, D3DFMT_A8R8G8B8), 0);
  EXPECT_EQ(image.PatternCount(), 2);
  EXPECT_EQ(image.GetPixel(0, 5, 2), 0x7F010203u);
  ASSERT_EQ(device->TextureMap(&image, pRect4(0, 0, 8, 4), cColor4(kWhite), tPattern(1), 0), 0);

  // The same picture through a memory stream, position wherever it is.
  TMemoryStream stream(EncodeTga32(picture, false));
  // Left at the end, the stream has nothing more to read from its position, so the load succeeds
  // only if it starts from the beginning.
  stream.SetPosition(stream.Size());
  TAGFImage fromStream(device.get());
  ASSERT_EQ(fromStream.LoadFromStream(stream, 0, 0, 8, 8, D3DFMT_R5G6B5), 0);
  EXPECT_EQ(fromStream.GetPixel(0, 5, 2), 0xFF010203u);

  // The image still holds pic.tga here, so this also checks that a failed load empties it and that
  // drawing the empty image returns an error code.
  EXPECT_NE(image.LoadFromFile(dir.Str() + "img\\missing.tga", 4, 4, 8, 8, 21), 0);
  EXPECT_FALSE(image.Loaded());
  EXPECT_NE(device->TextureMap(&image, pRect4(0, 0, 8, 4), cColor4(kWhite), tPattern(0), 0), 0);
  EXPECT_NE(image.LoadFromFile(dir.Str() + "img", 0, 0, 8, 8, 21), 0) << "a folder is no picture file";

  // A missing file or a folder gives a non-zero result, but a file that opens and can't be decoded
  // throws, so a caller has to handle both.
  EXPECT_THROW(image.LoadFromFile(dir.Str() + "img\\broken.tga", 0, 0, 8, 8, 21), EPictureError);
}

}  // namespace
