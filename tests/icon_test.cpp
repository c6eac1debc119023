// The desktop icon: round and transparent around the disc at every size (only the muzzle flash
// at the upper right may break out of it), the same bytes on
// every run, and at the sizes of a menu entry still a light soldier with a dark rifle rather
// than a blur.
#include <gtest/gtest.h>

#include <cmath>

#include "tools/art_icon.h"
#include "tools/png_writer.h"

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

}  // namespace
