// The picture writers: their file layout, round trips through our readers, and a second
// opinion from ImageMagick on every file they write.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/bitmap_ex.h"
#include "tests/test_support.h"

namespace {

uint32_t Get16(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8);
}
uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
  return Get16(b, at) | (Get16(b, at + 2) << 16);
}

// A smooth picture with a varying alpha: every pixel different, so any misplaced row or
// column or swapped channel shows.
TBitmapEx Gradient(int32_t w, int32_t h) {
  TBitmapEx p(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      uint8_t* px = p.At(x, y);
      px[0] = uint8_t(x * 255 / std::max(1, w - 1));
      px[1] = uint8_t(y * 255 / std::max(1, h - 1));
      px[2] = uint8_t((x + y) * 127 / std::max(1, w + h - 2) + 64);
      px[3] = uint8_t((x * 7 + y * 13) % 256);
    }
  return p;
}

std::vector<uint8_t> Rgb(const TBitmapEx& p) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i < p.Pixels.size(); i += 4)
    out.insert(out.end(), p.Pixels.begin() + i, p.Pixels.begin() + i + 3);
  return out;
}

TEST(EncodeBmp24, WritesPaddedBottomUpRowsThatReadBack) {
  const TBitmapEx p = Gradient(5, 3);  // 15 bytes a row, padded to 16
  const std::vector<uint8_t> f = EncodeBmp24(p);
  ASSERT_EQ(f.size(), 54u + 16 * 3);
  EXPECT_EQ(f[0], 'B');
  EXPECT_EQ(f[1], 'M');
  EXPECT_EQ(Get32(f, 2), f.size());
  EXPECT_EQ(Get32(f, 10), 54u);
  EXPECT_EQ(Get32(f, 14), 40u);
  EXPECT_EQ(Get32(f, 18), 5u);
  EXPECT_EQ(Get32(f, 22), 3u);  // positive height: bottom-up
  EXPECT_EQ(Get16(f, 28), 24u);
  EXPECT_EQ(Get32(f, 30), 0u);
  // The first stored row is the bottom one, in B, G, R order, with one byte of zero padding.
  EXPECT_EQ(f[54], p.At(0, 2)[2]);
  EXPECT_EQ(f[55], p.At(0, 2)[1]);
  EXPECT_EQ(f[56], p.At(0, 2)[0]);
  EXPECT_EQ(f[54 + 15], 0);

  const TBitmapEx back = DecodeBmp(f.data(), f.size(), "bmp");
  EXPECT_EQ(back.Width, 5);
  EXPECT_EQ(back.Height, 3);
  EXPECT_FALSE(back.HasAlpha);
  EXPECT_EQ(Rgb(back), Rgb(p));
  for (size_t i = 3; i < back.Pixels.size(); i += 4) EXPECT_EQ(back.Pixels[i], 255);
}

TEST(EncodeTga32, HeaderSaysTopLeftWithEightAlphaBits) {
  for (bool rle : {false, true}) {
    const std::vector<uint8_t> f = EncodeTga32(Gradient(300, 2), rle);
    EXPECT_EQ(f[0], 0);  // no image ID
    EXPECT_EQ(f[1], 0);  // no colour map
    EXPECT_EQ(f[2], rle ? 10 : 2);
    EXPECT_EQ(Get16(f, 12), 300u);
    EXPECT_EQ(Get16(f, 14), 2u);
    EXPECT_EQ(f[16], 32);
    EXPECT_EQ(f[17], 0x28);
    if (!rle) {
      EXPECT_EQ(f.size(), 18u + 300 * 2 * 4);
    }
  }
}

// Rows built from runs of the given lengths, so that packet boundaries at 1, 2, 127, 128
// and 129 pixels are all crossed.
TBitmapEx Runs(const std::vector<int>& lengths, int32_t rows) {
  int32_t w = 0;
  for (int n : lengths) w += n;
  TBitmapEx p(w, rows);
  for (int32_t y = 0; y < rows; ++y) {
    int32_t x = 0;
    for (size_t r = 0; r < lengths.size(); ++r)
      for (int i = 0; i < lengths[r]; ++i, ++x) {
        uint8_t* px = p.At(x, y);
        px[0] = uint8_t(r * 40 + y);
        px[1] = uint8_t(r);
        px[2] = uint8_t(y * 3);
        px[3] = uint8_t(255 - r);
      }
  }
  return p;
}

TEST(EncodeTga32, RoundTripsExactlyIncludingAlpha) {
  const TBitmapEx pictures[] = {Gradient(1, 1), Gradient(129, 7),
                                Runs({1, 2, 1, 127, 128, 129, 300, 1, 1}, 3), TBitmapEx(200, 3, 0x12345678u)};
  for (const TBitmapEx& p : pictures)
    for (bool rle : {false, true}) {
      const std::vector<uint8_t> f = EncodeTga32(p, rle);
      const TBitmapEx back = DecodeTga(f.data(), f.size(), "tga");
      EXPECT_EQ(back.Width, p.Width);
      EXPECT_EQ(back.Height, p.Height);
      EXPECT_TRUE(back.HasAlpha);
      EXPECT_EQ(back.Pixels, p.Pixels) << p.Width << "x" << p.Height << (rle ? " RLE" : " raw");
    }
}

TEST(EncodeTga32, RunLengthPacketsStayWithinARow) {
  const TBitmapEx p(200, 3, 0xFF00FF00u);  // one colour: at most runs of 128, cut at each row end
  const std::vector<uint8_t> f = EncodeTga32(p, true);
  // Per row: a run of 128 and a run of 72, 5 bytes each.
  ASSERT_EQ(f.size(), 18u + 3 * 2 * 5);
  for (size_t row = 0; row < 3; ++row) {
    EXPECT_EQ(f[18 + row * 10], 0x80 | 127);
    EXPECT_EQ(f[18 + row * 10 + 5], 0x80 | 71);
  }
}

TEST(EncodeJpeg, IsBaselineDeterministicAndCloseToTheSource) {
  const TBitmapEx p = Gradient(37, 21);
  const std::vector<uint8_t> a = EncodeJpeg(p, 92);
  const std::vector<uint8_t> b = EncodeJpeg(p, 92);
  EXPECT_EQ(a, b);
  ASSERT_GT(a.size(), 4u);
  EXPECT_EQ(a[0], 0xFF);
  EXPECT_EQ(a[1], 0xD8);
  EXPECT_EQ(a[2], 0xFF);
  EXPECT_EQ(a[a.size() - 2], 0xFF);
  EXPECT_EQ(a[a.size() - 1], 0xD9);
  // Walk the markers up to the scan: a baseline frame (SOF0), no progressive or other kind.
  bool baseline = false;
  for (size_t i = 2; i + 3 < a.size();) {
    ASSERT_EQ(a[i], 0xFF) << "marker expected at " << i;
    const uint8_t marker = a[i + 1];
    if (marker == 0xDA) break;
    if (marker >= 0xC1 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
      ADD_FAILURE() << "non-baseline frame marker " << int(marker);
    baseline |= marker == 0xC0;
    i += 2 + Get16({a[i + 3], a[i + 2]}, 0);
  }
  EXPECT_TRUE(baseline);

  const TBitmapEx back = DecodeJpeg(a.data(), a.size(), "jpeg");
  EXPECT_EQ(back.Width, 37);
  EXPECT_EQ(back.Height, 21);
  EXPECT_FALSE(back.HasAlpha);
  int worst = 0;
  for (size_t i = 0; i < p.Pixels.size(); i += 4)
    for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(back.Pixels[i + c] - p.Pixels[i + c]));
  EXPECT_LE(worst, 12);
}

TEST(EncodeJpeg, QualityDecidesTheSize) {
  const TBitmapEx p = Gradient(64, 64);
  const size_t low = EncodeJpeg(p, 20).size();
  const size_t high = EncodeJpeg(p, 95).size();
  EXPECT_LT(low, high);
  // Out-of-range qualities are held to 1..100 rather than handed to libjpeg.
  EXPECT_EQ(EncodeJpeg(p, 0), EncodeJpeg(p, 1));
  EXPECT_EQ(EncodeJpeg(p, 1000), EncodeJpeg(p, 100));
}

TEST(Writers, RefuseAPictureWithoutPixels) {
  TBitmapEx empty;
  TBitmapEx inconsistent;
  inconsistent.Width = 4;
  inconsistent.Height = 4;
  inconsistent.Pixels.resize(10);
  for (const TBitmapEx* p : {&empty, &inconsistent}) {
    EXPECT_THROW(EncodeBmp24(*p), EPictureError);
    EXPECT_THROW(EncodeTga32(*p, false), EPictureError);
    EXPECT_THROW(EncodeTga32(*p, true), EPictureError);
    EXPECT_THROW(EncodeJpeg(*p, 80), EPictureError);
  }
}

// ImageMagick reads every file we write as the same picture.
TEST(Writers, ImageMagickReadsWhatWeWrite) {
#ifdef _WIN32
  GTEST_SKIP() << "ImageMagick is one of the Linux build's test tools";
#endif
  if (std::system("convert -version > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "ImageMagick's convert is not installed";
  const TBitmapEx p = Gradient(19, 11);
  struct TCase {
    const char* file;
    std::vector<uint8_t> bytes;
    bool alpha;
    int tolerance;
  };
  const TCase cases[] = {
      {"w.bmp", EncodeBmp24(p), false, 0},
      {"w.tga", EncodeTga32(p, false), true, 0},
      {"r.tga", EncodeTga32(p, true), true, 0},
      {"w.jpg", EncodeJpeg(p, 95), false, 12},
  };
  TTempDir dir;
  for (const TCase& c : cases) {
    const std::string file = dir.Str() + c.file;
    const std::string raw = file + ".rgba";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(c.bytes.data()), c.bytes.size());
    const std::string cmd = "convert '" + file + "' -auto-orient -depth 8 rgba:'" + raw + "' 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    const std::vector<uint8_t> seen = ReadBytes(raw);
    ASSERT_EQ(seen.size(), p.Pixels.size()) << c.file;
    int worst = 0;
    for (size_t i = 0; i < seen.size(); ++i) {
      const int expected = (i % 4 == 3 && !c.alpha) ? 255 : p.Pixels[i];
      worst = std::max(worst, std::abs(seen[i] - expected));
    }
    EXPECT_LE(worst, c.tolerance) << c.file;
  }
}

}  // namespace
