// The desktop icon: round and transparent around the disc at every size (only the muzzle flash
// at the upper right may break out of it), the same bytes on
// every run, and at the sizes of a menu entry still a light soldier with a dark rifle rather
// than a blur.
#include <gtest/gtest.h>

#include <cmath>

#include "tools/art/art_icon.h"
#include "tools/art/ico_writer.h"
#include "tools/art/png_writer.h"

namespace {

int Luma(const uint8_t* p) {
  return (p[0] * 3 + p[1] * 6 + p[2]) / 10;
}

TEST(IconTest, EverySizeIsAnOpaqueDiscOnTransparencyAndDrawsTheSameBytesTwice) {
  for (int size : kIconSizes) {
    SCOPED_TRACE(size);
    const TBitmapEx icon = DrawIcon(size);
    ASSERT_EQ(icon.Width, size);
    ASSERT_EQ(icon.Height, size);
    const float c = size / 2.0f;
    int outsideSeen = 0, insideClear = 0;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        const float r = std::hypot(x + 0.5f - c, y + 0.5f - c);
        const bool upperRight = x >= c && y < c;
        const uint8_t alpha = icon.At(x, y)[3];
        if (r > c + 1 && !upperRight && alpha != 0) ++outsideSeen;
        if (r < c * 0.8f && alpha != 255) ++insideClear;
      }
    EXPECT_EQ(outsideSeen, 0) << "pixels drawn outside the disc";
    EXPECT_EQ(insideClear, 0) << "see-through pixels inside the disc";
    EXPECT_EQ(EncodePng(icon), EncodePng(DrawIcon(size)));
  }
}

TEST(IconTest, SmallSizesKeepALightSoldierAndADarkRifleInsideTheRim) {
  for (int size : {16, 32}) {
    SCOPED_TRACE(size);
    const TBitmapEx icon = DrawIcon(size);
    const float c = size / 2.0f;
    int light = 0, dark = 0, pixels = 0;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        if (std::hypot(x + 0.5f - c, y + 0.5f - c) > c * 0.75f) continue;  // the rim is dark too
        ++pixels;
        const int l = Luma(icon.At(x, y));
        if (l > 150) ++light;
        if (l < 45) ++dark;
      }
    // Whole pixels of both, not a smear of in-between tones.
    EXPECT_GE(light, pixels / 20) << "the soldier's shoulders are lost";
    EXPECT_GE(dark, pixels / 40) << "the rifle and outline are lost";
  }
}


// The Windows icon file: its directory names each image's side and finds its PNG, whole and
// back to back; sides Windows cannot name are refused.
TEST(IconTest, WindowsIconFileListsEachPngWithItsSide) {
  const std::vector<std::vector<uint8_t>> pngs = {EncodePng(DrawIcon(16)), EncodePng(DrawIcon(256))};
  const std::vector<uint8_t> ico = EncodeIco(pngs, {16, 256});
  auto u16 = [&](size_t at) { return ico[at] | ico[at + 1] << 8; };
  auto u32 = [&](size_t at) { return uint32_t(u16(at)) | uint32_t(u16(at + 2)) << 16; };
  ASSERT_GE(ico.size(), 6u + 2 * 16);
  EXPECT_EQ(u16(0), 0);
  EXPECT_EQ(u16(2), 1) << "an icon, not a cursor";
  ASSERT_EQ(u16(4), 2);
  const int sides[] = {16, 0};  // 0 stands for 256
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const size_t entry = 6 + 16 * i;
    EXPECT_EQ(ico[entry], sides[i]);
    EXPECT_EQ(ico[entry + 1], sides[i]);
    EXPECT_EQ(u16(entry + 6), 32) << "bits per pixel";
    const uint32_t size = u32(entry + 8), offset = u32(entry + 12);
    ASSERT_LE(size_t(offset) + size, ico.size());
    EXPECT_EQ(std::vector<uint8_t>(ico.begin() + offset, ico.begin() + offset + size), pngs[i]);
  }
  EXPECT_EQ(u32(6 + 12), 6u + 2 * 16) << "the first image right after the directory";
  EXPECT_EQ(size_t(u32(6 + 16 + 12)) + pngs[1].size(), ico.size()) << "the last image ends the file";
  EXPECT_THROW(EncodeIco(pngs, {16, 512}), std::invalid_argument);
  EXPECT_THROW(EncodeIco(pngs, {16}), std::invalid_argument);
}

}  // namespace
