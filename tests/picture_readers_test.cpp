// The picture readers against sample files from other projects (with their expected sizes and
// pixel fingerprints), against files ImageMagick writes on the spot, and against hostile data.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/bitmap_ex.h"
#include "tests/test_support.h"

namespace {

// A picture that no reader produces, so an unchanged target is easy to recognise.
TBitmapEx Sentinel() {
  // HasAlpha is set by hand after construction, so a failed load that merely cleared the flag
  // would show up in ExpectSentinel as well as one that touched the pixels.
  TBitmapEx b(3, 2, 0x80402010u);
  b.HasAlpha = true;
  return b;
}

// Compares the flag, both sizes and the whole pixel buffer with a fresh Sentinel(). EXPECT rather
// than ASSERT lets one failed run list every member that a rejected load has changed.
void ExpectSentinel(const TBitmapEx& b) {
  const TBitmapEx s = Sentinel();
  EXPECT_EQ(b.Width, s.Width);
  EXPECT_EQ(b.Height, s.Height);
  EXPECT_EQ(b.HasAlpha, s.HasAlpha);
  EXPECT_EQ(b.Pixels, s.Pixels);
}

// ---------------------------------------------------------------------------------------
// The sample files and the outcome their manifest states.

enum class TOutcome { Decode, Reject, Either };

// One row of the manifest. Rows with Reject give just the path and the outcome, since the test
// returns before it reads the other members. Rows with Either need them all, because such a file
// may be refused or decoded, but if it decodes it has to decode correctly.
struct TSample {
  const char* path = "";
  TOutcome outcome = TOutcome::Reject;
  int32_t width = 0;
  int32_t height = 0;
  bool alpha = false;
  const char* sha = "";  // fingerprint of the pixels; "same as" files repeat the one they equal
};

// Fingerprints shared by several files. The top-left, bottom-left and RLE variants of one logo
// carry the same value, so neither row order nor compression may leave a trace in the decoded
// pixels.
constexpr const char* kGtk24 = "f24e4002a1e01355a296c63d31c9c50a2082fe77c98aa868faa263914c3839bb";
constexpr const char* kGtk32 = "c1a91480438c2bd13df2ca8212510bf91e2cbff0ab83e9ea976e1c340be17f1d";
// Shared by rgb24.bmp and rgb32.bmp. The hash covers the alpha bytes too, so the two match only if
// the fourth byte of each 32-bit pixel is replaced by the same alpha that a 24-bit file gets.
constexpr const char* kRgb24 = "ac4dbaf6110c3f2c88edb4221e90dd2567525b25cd1c1c736aafd584b206d053";

// A path here does three jobs: it locates the file, it is the picture name expected at the start
// of an error message, and it becomes the test name through SampleName. Two paths that differ only
// in punctuation would therefore collide as test names.
const TSample kSamples[] = {
    {"tga/decode/gtk-logo-24bpp-top-left.tga", TOutcome::Decode, 48, 48, false, kGtk24},
    {"tga/decode/gtk-logo-24bpp-bottom-left.tga", TOutcome::Decode, 48, 48, false, kGtk24},
    {"tga/decode/gtk-logo-rle-24bpp-top-left.tga", TOutcome::Decode, 48, 48, false, kGtk24},
    {"tga/decode/gtk-logo-32bpp-top-left.tga", TOutcome::Decode, 48, 48, true, kGtk32},
    {"tga/decode/gtk-logo-32bpp-bottom-left.tga", TOutcome::Decode, 48, 48, true, kGtk32},
    {"tga/decode/gtk-logo-rle-32bpp-bottom-left.tga", TOutcome::Decode, 48, 48, true, kGtk32},
    {"tga/decode/top_left.tga", TOutcome::Decode, 75, 70, true,
     "47ce4a5f7432000af7b2f3d6c02f422f4477cea377d197157e3702ab5e78acf8"},
    {"tga/decode/utc24.tga", TOutcome::Decode, 128, 128, false,
     "291f88aa4416b5bb7011d9b8b46ba2ae4fb0f36ca1ae9116b2793b0b4e3cc5c3"},
    {"tga/either/gtk-logo-32bpp-top-right.tga", TOutcome::Either, 48, 48, true, kGtk32},
    {"tga/reject/gtk-logo-cmap-8bpp-top-left.tga", TOutcome::Reject},
    {"tga/reject/ubw8.tga", TOutcome::Reject},
    {"tga/reject/utc16.tga", TOutcome::Reject},
    {"tga/reject/heap_overflow_1.tga", TOutcome::Reject},
    {"tga/reject/heap_overflow_2.tga", TOutcome::Reject},
    {"tga/reject/overflow.tga", TOutcome::Reject},
    {"tga/reject/androstanRezeptor.tga", TOutcome::Reject},
    {"tga/reject/empty-file.tga", TOutcome::Reject},
    {"tga/reject/bug00247.tga", TOutcome::Reject},
    {"tga/reject/colormap_bits_stack_oob.tga", TOutcome::Reject},
    {"bmp/decode/rgb24.bmp", TOutcome::Decode, 127, 64, false, kRgb24},
    {"bmp/decode/rgb32.bmp", TOutcome::Decode, 127, 64, false, kRgb24},
    {"bmp/decode/rgb32bf-rgba.bmp", TOutcome::Decode, 127, 64, true,
     "5ffaa6968f4aeb295048c61b61c79e04bfbfad3cedaa32f4ac2e2d20a1989a21"},
    {"bmp/decode/V4_A8_R8_G8_B8.bmp", TOutcome::Decode, 16, 16, true,
     "9dc4d07621ee7f979a63f395933b729f28eb1408edad3fa84b068c2679edb5d3"},
    {"bmp/reject/badrle.bmp", TOutcome::Reject},
    {"bmp/reject/reallybig.bmp", TOutcome::Reject},
    {"bmp/reject/shortfile.bmp", TOutcome::Reject},
    {"bmp/reject/badbitcount.bmp", TOutcome::Reject},
    {"bmp/reject/badwidth.bmp", TOutcome::Reject},
    {"bmp/reject/Bad_height.bmp", TOutcome::Reject},
    {"bmp/reject/bmp-line-overflow.bmp", TOutcome::Reject},
    {"jpeg/decode/testorig.jpg", TOutcome::Decode, 227, 149, false,
     "0c2c6b08bc575890a37dec329752d608487230fe4ab1c56e1e79909203945bf7"},
    {"jpeg/decode/testimgari.jpg", TOutcome::Decode, 227, 149, false,
     "0e6d2b2b65c65e55bb8b42be66bc601a2394d4bce315f8db8e655465dab4189a"},
    {"jpeg/decode/hopper_gray.jpg", TOutcome::Decode, 128, 128, false,
     "0ca28623a05702ea74091e923134d3b2256c7e69e9a55f5ac33cacabc3b6d3c2"},
    {"jpeg/decode/progressive_test.jpg", TOutcome::Decode, 32, 23, false,
     "ceba67321dd850976d9d96e65177001bcfdbb1f37b5a8324bae29aa05c4c4beb"},
    {"jpeg/reject/pil_sample_cmyk.jpg", TOutcome::Reject},
    {"jpeg/reject/truncated_jpeg.jpg", TOutcome::Reject},
    {"jpeg/reject/monkey12.jpg", TOutcome::Reject},
    {"jpeg/reject/CVE-2017-2862.jpg", TOutcome::Reject},
    {"jpeg/reject/testorig_cut300.jpg", TOutcome::Reject},
    {"jpeg/reject/testorig_65500x65500.jpg", TOutcome::Reject},
};

// GoogleTest finds this overload through the namespace of TSample, so it has to stay beside the
// type. Without it a failure would print the struct as raw bytes.
void PrintTo(const TSample& s, std::ostream* os) {
  *os << s.path;
}

class SampleFiles : public testing::TestWithParam<TSample> {};

// Runs one manifest row: loads the bytes over a sentinel picture, then checks either the refusal
// or the decoded result.
TEST_P(SampleFiles, GiveTheOutcomeOfTheManifest) {
  const TSample& s = GetParam();
  const std::string path = TestDataPath(s.path);
  const std::vector<uint8_t> bytes = ReadBytes(path);
  // A path with "empty" in it is the one kind allowed to yield no bytes. Without this check a
  // Reject row whose file is absent could pass, because empty input is itself expected to be
  // refused.
  if (std::string(s.path).find("empty") == std::string::npos) {
    ASSERT_FALSE(bytes.empty()) << "missing sample " << path;
  }

  // Starting from the sentinel rather than an empty picture makes a partial write by a failed load
  // visible.
  TBitmapEx picture = Sentinel();
  bool decoded = false;
  std::string error;
  try {
    picture.LoadFromMemory(bytes.data(), bytes.size(), s.path);
    // Reached only when the load returns normally, so a throw leaves the flag false. An exception
    // of another type is not caught here and fails the test.
    decoded = true;
  } catch (const EPictureError& e) {
    error = e.what();
  }

  // Entered for a Reject row whatever happened, and for each row that failed to decode. A Decode
  // row that threw fails the first check, a Reject row that loaded fails the second. An Either row
  // that threw passes both, yet still owes a proper message and an untouched target.
  if (s.outcome == TOutcome::Reject || !decoded) {
    EXPECT_NE(s.outcome, TOutcome::Decode) << s.path << " was rejected: " << error;
    EXPECT_FALSE(decoded) << s.path << " must be rejected";
    // The message names the picture, then says what is wrong.
    EXPECT_EQ(error.rfind(std::string(s.path) + ": ", 0), 0u) << error;
    // The 2 is the length of ": ", so at least one character of explanation has to follow the
    // prefix.
    EXPECT_GT(error.size(), std::string(s.path).size() + 2);
    ExpectSentinel(picture);
    return;
  }
  // Only Decode and Either rows that loaded get this far.
  EXPECT_EQ(picture.Width, s.width);
  EXPECT_EQ(picture.Height, s.height);
  EXPECT_EQ(picture.HasAlpha, s.alpha);
  // Four bytes a pixel with no row padding: 48 x 48 gives 9216. The factors are widened before
  // multiplying, and a wrong size stops the test before the hash is compared.
  ASSERT_EQ(picture.Pixels.size(), size_t(s.width) * size_t(s.height) * 4);
  EXPECT_EQ(Sha256Hex(picture.Pixels), s.sha) << s.path;
}

// GoogleTest accepts only letters, digits and underscores in a parameter name, so
// "tga/decode/utc24.tga" turns into "tga_decode_utc24_tga". The cast to unsigned char is needed
// because isalnum is undefined for negative char values.
std::string SampleName(const testing::TestParamInfo<TSample>& info) {
  std::string n = info.param.path;
  for (char& c : n)
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  return n;
}

INSTANTIATE_TEST_SUITE_P(Manifest, SampleFiles, testing::ValuesIn(kSamples), SampleName);

// Two files with four bytes a pixel and opposite rules: the TGA's fourth byte is real alpha and
// must survive, the BMP's is padding and must come out as 255.
TEST(SampleFilesDetail, AlphaOfThe32BitTgaIsKeptAndRgb32PaddingIsNotAlpha) {
  TBitmapEx tga;
  tga.LoadFromFile(TestDataPath("tga/decode/gtk-logo-32bpp-top-left.tga"));
  bool seenZero = false;
  std::vector<bool> seen(256, false);
  int distinct = 0;
  // Alpha is the last of each pixel's four bytes, hence the start at 3 and the step of 4. The
  // table of 256 flags counts each value once, so a constant alpha would give 1 and not the 125 of
  // this sample.
  for (size_t i = 3; i < tga.Pixels.size(); i += 4) {
    seenZero |= tga.Pixels[i] == 0;
    if (!seen[tga.Pixels[i]]) ++distinct, seen[tga.Pixels[i]] = true;
  }
  EXPECT_TRUE(seenZero);
  EXPECT_EQ(distinct, 125);

  TBitmapEx bmp;
  bmp.LoadFromFile(TestDataPath("bmp/decode/rgb32.bmp"));
  // ASSERT ends the test at the first wrong byte instead of reporting thousands of pixels.
  for (size_t i = 3; i < bmp.Pixels.size(); i += 4) ASSERT_EQ(bmp.Pixels[i], 255);
}

// Covers the two ways LoadFromFile can fail, a file that is refused and a path that does not
// exist. Both must raise EPictureError.
TEST(SampleFilesDetail, LoadFromFileNamesTheFileInErrors) {
  TBitmapEx b = Sentinel();
  const std::string path = TestDataPath("tga/reject/utc16.tga");
  try {
    b.LoadFromFile(path);
    // Reached only if nothing was thrown; FAIL also returns from the test.
    FAIL() << "utc16.tga must be rejected";
  } catch (const EPictureError& e) {
    EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
  }
  EXPECT_THROW(b.LoadFromFile(path + ".missing"), EPictureError);
  // One check serves both failed loads, since neither may change the picture.
  ExpectSentinel(b);
}

// ---------------------------------------------------------------------------------------
// Files written by ImageMagick, compared with ImageMagick's own decoding of them.

// ImageMagick is one of the Linux build's test tools; Windows' own convert.exe is another program.
bool HaveConvert() {
#ifdef _WIN32
  return false;
#else
  // The shell reports a non-zero status if the program is missing or cannot run. Its output is
  // discarded so that it does not clutter the test log.
  return std::system("convert -version > /dev/null 2>&1") == 0;
#endif
}

// One conversion case. The part of the target up to the colon forces ImageMagick's output format,
// so BMP2 and BMP3 can both write a file called f.bmp.
struct TConverted {
  const char* label;
  const char* options;  // applied to the 7x5 test picture before writing
  const char* target;   // ImageMagick's output format and file name
  bool alpha;
  int tolerance;  // per channel; JPEG goes through two decoders with different settings
};

// A 7 x 5 picture whose channels vary along both axes, so a flip or a swap shows.
constexpr const char* kPicture =
    "-size 7x5 xc:black -channel R -fx i/w -channel G -fx j/h -channel B -fx '(i*j%5)/4' +channel";
// With i from 0 to 6 and j from 0 to 4 the ramp runs from 0/14 at the top left to (6 + 8)/14 = 1
// at the bottom right. The first and last pixels thus have the extreme alpha values, which the
// test relies on.
constexpr const char* kWithAlpha = "-alpha set -channel A -fx '(i+2*j)/14' +channel";

// A tolerance of 0 demands byte equality, which suits the lossless cases that need no channel
// widening. The palette and monochrome rows reduce the colours first, so the comparison is with
// ImageMagick's reading of the reduced file, not with the source formula.
const TConverted kConverted[] = {
    {"bmp24", "", "BMP3:f.bmp", false, 0},
    {"bmp_core_header", "", "BMP2:f.bmp", false, 0},
    {"bmp_palette4", "-colors 8 -type Palette", "BMP3:f.bmp", false, 0},
    {"bmp_palette8", "-colors 30 -type Palette -compress None", "BMP3:f.bmp", false, 0},
    {"bmp_mono", "-monochrome", "BMP3:f.bmp", false, 0},
    // ImageMagick widens 5 and 6-bit channels by its own rounding, one off ours at times.
    {"bmp_rgb565", "-define bmp:subtype=RGB565", "BMP:f.bmp", false, 1},
    {"bmp_rgb555", "-define bmp:subtype=RGB555", "BMP:f.bmp", false, 1},
    {"bmp32_alpha", kWithAlpha, "BMP:f.bmp", true, 0},
    {"tga24_bottom_left", "", "TGA:f.tga", false, 0},
    {"tga24_top_left", "-orient TopLeft", "TGA:f.tga", false, 0},
    {"tga24_rle", "-compress RLE", "TGA:f.tga", false, 0},
    {"tga32", kWithAlpha, "TGA:f.tga", true, 0},
    {"tga32_rle_top_left", "-alpha set -channel A -fx '(i+2*j)/14' +channel -compress RLE -orient TopLeft",
     "TGA:f.tga", true, 0},
    {"jpeg", "-quality 90", "JPEG:f.jpg", false, 3},
    {"jpeg_grey", "-colorspace Gray -quality 80", "JPEG:f.jpg", false, 3},
    {"jpeg_progressive", "-interlace Plane -quality 85", "JPEG:f.jpg", false, 3},
};

void PrintTo(const TConverted& c, std::ostream* os) {
  *os << c.label;
}

class ImageMagickFiles : public testing::TestWithParam<TConverted> {};

// Has ImageMagick write the file, has it decode that same file to raw RGBA, then compares our
// reader's pixels with that dump.
TEST_P(ImageMagickFiles, DecodeAsImageMagickDoes) {
  if (!HaveConvert()) GTEST_SKIP() << "ImageMagick's convert is not installed";
  const TConverted& c = GetParam();
  TTempDir dir;
  const std::string target = std::string(c.target);
  // For "BMP3:f.bmp" the colon is at 4: the first five characters, "BMP3:", stay as the format
  // prefix and "f.bmp" is the name placed in the temporary directory.
  const size_t colon = target.find(':');
  const std::string file = dir.Str() + target.substr(colon + 1);
  const std::string raw = dir.Str() + "expected.rgba";
  // The format prefix stays outside the quotes and the path inside them, so a directory with
  // spaces still reaches ImageMagick as one argument.
  const std::string make = std::string("convert ") + kPicture + " " + c.options + " -depth 8 " +
                           target.substr(0, colon + 1) + "'" + file + "' 2>&1";
  ASSERT_EQ(std::system(make.c_str()), 0) << make;
  // ImageMagick keeps a bottom-left TGA's origin as a tag rather than turning the rows;
  // -auto-orient gives the picture as it is meant to be seen.
  const std::string dump = "convert '" + file + "' -auto-orient -depth 8 rgba:'" + raw + "' 2>&1";
  ASSERT_EQ(std::system(dump.c_str()), 0) << dump;

  TBitmapEx picture;
  picture.LoadFromFile(file);
  EXPECT_EQ(picture.Width, 7);
  EXPECT_EQ(picture.Height, 5);
  EXPECT_EQ(picture.HasAlpha, c.alpha);
  const std::vector<uint8_t> expected = ReadBytes(raw);
  // The raw dump has no header, so 7 x 5 pixels make 140 bytes. The loop below indexes both
  // buffers by the same counter and depends on this assertion.
  ASSERT_EQ(picture.Pixels.size(), expected.size());
  // Keeping the largest difference gives one readable figure per file. The bytes are promoted to
  // int before the subtraction, so a negative difference is handled by abs.
  int worst = 0;
  for (size_t i = 0; i < expected.size(); ++i)
    worst = std::max(worst, std::abs(picture.Pixels[i] - expected[i]));
  EXPECT_LE(worst, c.tolerance) << "largest channel difference from ImageMagick";
  if (c.alpha) {
    // The alpha ramp must really be there, not a constant.
    EXPECT_NE(picture.Pixels[3], picture.Pixels[picture.Pixels.size() - 1]);
  }
}

INSTANTIATE_TEST_SUITE_P(Convert, ImageMagickFiles, testing::ValuesIn(kConverted),
                         [](const testing::TestParamInfo<TConverted>& info) {
                           // The label is used unchanged as the test name, so it must be unique
                           // and hold only letters, digits and underscores.
                           return std::string(info.param.label);
                         });

// ---------------------------------------------------------------------------------------
// Hand-made cases.

void Put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  // Low byte first, the order of BMP and TGA header fields: 1025 is 0x0401 and is stored as 01 04.
  // The vector must already reach past the last byte written, as nothing here grows it.
  b[at] = uint8_t(v);
  b[at + 1] = uint8_t(v >> 8);
}
// Writes the low half first, then the high half. Negative values are passed as their unsigned
// pattern: a height of -3 arrives as 0xFFFFFFFD and is stored as FD FF FF FF.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  Put16(b, at, v & 0xFFFF);
  Put16(b, at + 2, v >> 16);
}

// A 4 x 3 picture (BMP rows need no padding at 24 bits: 12 bytes) with distinct pixels.
TBitmapEx SmallPicture() {
  TBitmapEx p(4, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) {
      uint8_t* px = p.At(x, y);
      // Red depends only on the column (10, 70, 130, 190) and green only on the row (20, 90, 160),
      // so each tells which axis went wrong. Alpha peaks at 120 + 100 + 1 = 221, so no channel
      // wraps, and its twelve values all differ.
      px[0] = uint8_t(10 + 60 * x);
      px[1] = uint8_t(20 + 70 * y);
      px[2] = uint8_t(5 * x * y);
      px[3] = uint8_t(40 * x + 50 * y + 1);
    }
  return p;
}

// The result is 90 bytes: 54 of headers and three rows of 12, bottom row first. The alpha of the
// source picture is not stored.
std::vector<uint8_t> SmallBmp() {
  return EncodeBmp24(SmallPicture());
}
// An 18-byte header is followed directly by the pixels, top row first. Without RLE the file is 18
// + 48 = 66 bytes.
std::vector<uint8_t> SmallTga(bool rle) {
  return EncodeTga32(SmallPicture(), rle);
}

TEST(HandMade, TopDownBmpEqualsBottomUp) {
  std::vector<uint8_t> bmp = SmallBmp();
  // The 14-byte file header plus the 40-byte info header.
  const uint32_t offset = 54;
  const size_t stride = 12;
  std::vector<uint8_t> flipped = bmp;
  // Offset 22 is the height. A negative value tells the reader that the rows are stored top-down,
  // so the stored rows have to be reversed too if the picture is to stay the same.
  Put32(flipped, 22, uint32_t(-3));
  // Row 0 goes to 2, row 1 stays and row 2 goes to 0. The source is the untouched copy, so no row
  // is overwritten before it has been read.
  for (size_t r = 0; r < 3; ++r)
    std::copy_n(bmp.begin() + offset + r * stride, stride, flipped.begin() + offset + (2 - r) * stride);
  const TBitmapEx a = DecodeBmp(bmp.data(), bmp.size(), "a");
  const TBitmapEx b = DecodeBmp(flipped.data(), flipped.size(), "b");
  EXPECT_EQ(a.Pixels, b.Pixels);
  EXPECT_EQ(a.At(1, 0)[0], 70);  // not flipped by either
}

TEST(HandMade, BmpLastRowWithoutPaddingIsAccepted) {
  TBitmapEx p(5, 2, 0xFF102030u);  // 15-byte rows, padded to 16
  std::vector<uint8_t> bmp = EncodeBmp24(p);
  // The file drops from 86 to 85 bytes. What goes is the padding byte of the last stored row, so
  // every pixel is still complete.
  bmp.pop_back();
  EXPECT_EQ(DecodeBmp(bmp.data(), bmp.size(), "p").Pixels, p.Pixels);
  // The next byte belongs to a pixel, so from here on the file is truly short.
  bmp.pop_back();
  EXPECT_THROW(DecodeBmp(bmp.data(), bmp.size(), "p"), EPictureError);
}

TEST(HandMade, TgaRightToLeftIsFlippedBack) {
  const TBitmapEx p = SmallPicture();
  for (bool rle : {false, true}) {
    std::vector<uint8_t> tga = EncodeTga32(p, rle);
    // Bit 0x10 of the descriptor byte marks columns stored from right to left. The encoder leaves
    // it clear.
    tga[17] |= 0x10;
    if (!rle) {
      // Mirror each stored row so the right-to-left file shows the same picture.
      for (size_t r = 0; r < 3; ++r)
        for (size_t x = 0; x < 2; ++x)
          std::swap_ranges(tga.begin() + 18 + (r * 4 + x) * 4, tga.begin() + 18 + (r * 4 + x) * 4 + 4,
                           tga.begin() + 18 + (r * 4 + 3 - x) * 4);
      // The mirrored storage and the reader's own mirroring cancel out.
      EXPECT_EQ(DecodeTga(tga.data(), tga.size(), "t").Pixels, p.Pixels);
    } else {
      // RLE packets cannot simply be swapped in place, so the data stays as it was and the picture
      // must come out mirrored. Column 0 then shows the red of source column 3, 190, while row 2
      // keeps its green of 160.
      const TBitmapEx m = DecodeTga(tga.data(), tga.size(), "t");
      EXPECT_EQ(m.At(0, 0)[0], p.At(3, 0)[0]);
      EXPECT_EQ(m.At(3, 2)[1], p.At(0, 2)[1]);
    }
  }
}

TEST(HandMade, TgaSkipsIdFieldAndTrueColourMap) {
  const TBitmapEx p = SmallPicture();
  std::vector<uint8_t> tga = SmallTga(true);
  // 5 bytes of image ID and a colour map of 3 entries of 15 bits (2 bytes each).
  std::vector<uint8_t> extra = {'h', 'e', 'l', 'l', 'o', 1, 2, 3, 4, 5, 6};
  // The ID and then the map sit between the header and the pixels. The fields edited below lie
  // within the first 18 bytes, so this insertion does not move them.
  tga.insert(tga.begin() + 18, extra.begin(), extra.end());
  tga[0] = 5;
  tga[1] = 1;
  Put16(tga, 5, 3);
  // A 15-bit entry takes up two whole bytes, so 5 + 3 x 2 = 11 bytes must be skipped. Rounding
  // down to one byte an entry would start the pixel data three bytes early.
  tga[7] = 15;
  const TBitmapEx d = DecodeTga(tga.data(), tga.size(), "t");
  EXPECT_EQ(d.Pixels, p.Pixels);
  EXPECT_TRUE(d.HasAlpha);
}

// Holds a function rather than finished bytes, so the encoders and the sample file read run inside
// the test and not while the table is being initialised.
struct THostile {
  const char* label;
  std::function<std::vector<uint8_t>()> make;
};

// Edits a copy of a valid file, so a case departs from good input only in the fields it names. The
// edit may also resize the vector. Tga below works the same way.
std::vector<uint8_t> Bmp(const std::function<void(std::vector<uint8_t>&)>& edit) {
  std::vector<uint8_t> b = SmallBmp();
  edit(b);
  return b;
}
std::vector<uint8_t> Tga(bool rle, const std::function<void(std::vector<uint8_t>&)>& edit) {
  std::vector<uint8_t> b = SmallTga(rle);
  edit(b);
  return b;
}

// A 32-bit bitfields BMP (40-byte header, masks after it), for the masked-pixel cases.
std::vector<uint8_t> BitfieldsBmp(uint32_t r, uint32_t g, uint32_t b, uint16_t bits) {
  // Room for a 2 x 2 picture at 32 bits, pixels all zero and starting at 66. At 16 bits only 8 of
  // the last 16 bytes are needed. The size field at offset 2 stays 0, and the prefix test still
  // requires a 32-bit file built here to load.
  std::vector<uint8_t> f(14 + 40 + 12 + 16, 0);
  f[0] = 'B';
  f[1] = 'M';
  Put32(f, 10, 14 + 40 + 12);
  Put32(f, 14, 40);
  Put32(f, 18, 2);
  Put32(f, 22, 2);
  Put16(f, 26, 1);
  Put16(f, 28, bits);
  // Compression 3 means that the channel masks are given explicitly. With a 40-byte info header
  // they follow it, at 54, 58 and 62.
  Put32(f, 30, 3);
  Put32(f, 54, r);
  Put32(f, 58, g);
  Put32(f, 62, b);
  return f;
}

// BMP offsets used below: 10 pixel start, 14 info header size, 18 width, 22 height, 26 planes, 28
// bit count, 30 compression. TGA offsets: 0 ID length, 1 map type, 2 image type, 5 map entries, 7
// bits an entry, 12 width, 14 height, 16 pixel bits, 17 descriptor. In bmp_line_width_wraps a row
// of 0x40000001 pixels at 4 bytes is 0x100000004 bytes, which 32-bit arithmetic would cut to 4.
const THostile kHostile[] = {
    {"bmp_width_0", [] { return Bmp([](auto& b) { Put32(b, 18, 0); }); }},
    {"bmp_width_negative", [] { return Bmp([](auto& b) { Put32(b, 18, uint32_t(-4)); }); }},
    {"bmp_height_0", [] { return Bmp([](auto& b) { Put32(b, 22, 0); }); }},
    {"bmp_height_intmin", [] { return Bmp([](auto& b) { Put32(b, 22, 0x80000000u); }); }},
    {"bmp_width_over_side_limit", [] { return Bmp([](auto& b) { Put32(b, 18, 16385); }); }},
    {"bmp_pixels_over_limit", [] { return Bmp([](auto& b) { Put32(b, 18, 8192), Put32(b, 22, 4097); }); }},
    {"bmp_planes_0", [] { return Bmp([](auto& b) { Put16(b, 26, 0); }); }},
    {"bmp_bitcount_64", [] { return Bmp([](auto& b) { Put16(b, 28, 64); }); }},
    {"bmp_bitcount_0", [] { return Bmp([](auto& b) { Put16(b, 28, 0); }); }},
    {"bmp_rle8", [] { return Bmp([](auto& b) { Put16(b, 28, 8), Put32(b, 30, 1); }); }},
    {"bmp_rle4", [] { return Bmp([](auto& b) { Put16(b, 28, 4), Put32(b, 30, 2); }); }},
    {"bmp_embedded_jpeg", [] { return Bmp([](auto& b) { Put32(b, 30, 4); }); }},
    {"bmp_bitfields_on_24_bits", [] { return Bmp([](auto& b) { Put32(b, 30, 3); }); }},
    {"bmp_info_size_64", [] { return Bmp([](auto& b) { Put32(b, 14, 64); }); }},
    {"bmp_info_size_huge", [] { return Bmp([](auto& b) { Put32(b, 14, 0xFFFFFFF0u); }); }},
    {"bmp_offset_past_end", [] { return Bmp([](auto& b) { Put32(b, 10, 1000); }); }},
    {"bmp_offset_in_header", [] { return Bmp([](auto& b) { Put32(b, 10, 20); }); }},
    {"bmp_offset_huge", [] { return Bmp([](auto& b) { Put32(b, 10, 0xFFFFFFFFu); }); }},
    {"bmp_one_byte_short", [] { return Bmp([](auto& b) { b.pop_back(); }); }},
    {"bmp_line_width_wraps",
     [] { return Bmp([](auto& b) { Put32(b, 18, 0x40000001u), Put16(b, 28, 32); }); }},
    {"bmp_mask_not_contiguous", [] { return BitfieldsBmp(0xF0F00000u, 0xFF00u, 0xFFu, 32); }},
    {"bmp_mask_outside_16_bits", [] { return BitfieldsBmp(0xF0000u, 0x7E0u, 0x1Fu, 16); }},
    {"bmp_palette_cut",
     [] {
       // An 8-bit bitmap whose 256-entry palette is cut after a few entries.
       std::vector<uint8_t> b = SmallBmp();
       Put16(b, 28, 8);
       // The pixel start leaves room for 256 entries of 4 bytes, yet the file is still 90 bytes
       // long, so only 36 bytes, or nine entries, are present.
       Put32(b, 10, 54 + 1024);
       return b;
     }},
    {"tga_width_0", [] { return Tga(false, [](auto& b) { Put16(b, 12, 0); }); }},
    {"tga_height_0", [] { return Tga(false, [](auto& b) { Put16(b, 14, 0); }); }},
    {"tga_over_side_limit", [] { return Tga(false, [](auto& b) { Put16(b, 12, 16385); }); }},
    {"tga_over_pixel_limit",
     [] { return Tga(true, [](auto& b) { Put16(b, 12, 16384), Put16(b, 14, 1025); }); }},
    {"tga_type_0", [] { return Tga(false, [](auto& b) { b[2] = 0; }); }},
    {"tga_type_1_colour_mapped",
     [] { return Tga(false, [](auto& b) { b[1] = 1, b[2] = 1, b[7] = 24, b[16] = 8; }); }},
    {"tga_type_3_grey", [] { return Tga(false, [](auto& b) { b[2] = 3, b[16] = 8; }); }},
    {"tga_type_9_rle_colour_mapped", [] { return Tga(true, [](auto& b) { b[1] = 1, b[2] = 9; }); }},
    {"tga_type_11_rle_grey", [] { return Tga(true, [](auto& b) { b[2] = 11; }); }},
    {"tga_16_bits", [] { return Tga(false, [](auto& b) { b[16] = 16; }); }},
    {"tga_8_bits", [] { return Tga(false, [](auto& b) { b[16] = 8; }); }},
    {"tga_colour_map_240_bits",
     [] { return Tga(false, [](auto& b) { b[1] = 1, Put16(b, 5, 4), b[7] = 240; }); }},
    {"tga_colour_map_8_bits", [] { return Tga(false, [](auto& b) { b[1] = 1, Put16(b, 5, 4), b[7] = 8; }); }},
    {"tga_colour_map_cut",
     [] { return Tga(false, [](auto& b) { b[1] = 1, Put16(b, 5, 60000), b[7] = 32; }); }},
    {"tga_colour_map_type_2", [] { return Tga(false, [](auto& b) { b[1] = 2; }); }},
    {"tga_interleaved", [] { return Tga(false, [](auto& b) { b[17] |= 0x40; }); }},
    {"tga_id_field_past_end", [] { return Tga(false, [](auto& b) { b[0] = 255; }); }},
    {"tga_raw_one_byte_short", [] { return Tga(false, [](auto& b) { b.pop_back(); }); }},
    {"tga_rle_one_byte_short", [] { return Tga(true, [](auto& b) { b.pop_back(); }); }},
    {"tga_rle_run_past_pixel_count",
     [] {
       // 12 pixels; a run packet of 13 repeats overruns the buffer.
       std::vector<uint8_t> b = SmallTga(true);
       b.resize(18);
       // The top bit marks a run and the low seven bits hold its length less one, so 12 means 13.
       // One pixel follows, so the packet itself is complete.
       b.insert(b.end(), {0x80 | 12, 1, 2, 3, 4});
       return b;
     }},
    {"tga_rle_raw_packet_past_pixel_count",
     [] {
       std::vector<uint8_t> b = SmallTga(true);
       b.resize(18);
       // A run of 11 leaves room for one more pixel. The closing 2 has no top bit and so opens a
       // raw packet of 3.
       b.insert(b.end(), {0x80 | 10, 1, 2, 3, 4, 2});
       // Twelve bytes are exactly the three pixels promised, so the count is at fault here and not
       // a shortage of data.
       b.insert(b.end(), 12, 7);  // 3 raw pixels where only 1 remains
       return b;
     }},
    {"tga_heap_overflow_1_reaching_the_rle_decoder",
     [] {
       // The libgd sample also sets the interleave bits, which alone refuse it; clear them so
       // its overrunning packet meets the RLE decoder.
       std::vector<uint8_t> b = ReadBytes(TestDataPath("tga/reject/heap_overflow_1.tga"));
       // The size test keeps a short or unreadable sample from being indexed past its end.
       if (b.size() > 17) b[17] &= 0x3F;
       return b;
     }},
    {"tga_rle_huge_claim_tiny_data",
     [] { return Tga(true, [](auto& b) { Put16(b, 12, 16384), Put16(b, 14, 1024), b.resize(40); }); }},
    {"jpeg_over_side_limit",
     [] {
       std::vector<uint8_t> j = EncodeJpeg(TBitmapEx(16, 8, 0xFF808080u), 75);
       // Starts after the two-byte start marker. The bound keeps the bytes patched below inside
       // the vector.
       for (size_t i = 2; i + 9 < j.size(); ++i)
         if (j[i] == 0xFF && j[i + 1] == 0xC0) {  // SOF0: length, precision, height, width
           // JPEG stores numbers high byte first, so Put16 would not do: 0x40 0x01 is 16385.
           j[i + 5] = 0x40, j[i + 6] = 0x01;      // height 16385
           break;
         }
       return j;
     }},
    {"jpeg_without_eoi",
     [] {
       std::vector<uint8_t> j = EncodeJpeg(SmallPicture(), 75);
       // The last two bytes are the end marker FF D9, so all of the compressed picture data
       // remains.
       j.resize(j.size() - 2);
       return j;
     }},
    {"jpeg_soi_only",
     [] {
       return std::vector<uint8_t>{0xFF, 0xD8, 0xFF};
     }},
};

void PrintTo(const THostile& h, std::ostream* os) {
  *os << h.label;
}

class HostileData : public testing::TestWithParam<THostile> {};

// Any EPictureError satisfies the case, whatever its text. The sentinel check then proves that the
// refusal came without side effects.
TEST_P(HostileData, IsRejectedAndChangesNothing) {
  const std::vector<uint8_t> bytes = GetParam().make();
  TBitmapEx picture = Sentinel();
  EXPECT_THROW(picture.LoadFromMemory(bytes.data(), bytes.size(), GetParam().label), EPictureError);
  ExpectSentinel(picture);
}

INSTANTIATE_TEST_SUITE_P(Table, HostileData, testing::ValuesIn(kHostile),
                         [](const testing::TestParamInfo<THostile>& info) {
                           return std::string(info.param.label);
                         });

// Every cut of a valid file (headers at each length included) is refused, in every format.
TEST(HandMade, EveryPrefixOfAValidFileIsRejected) {
  const std::vector<std::pair<const char*, std::vector<uint8_t>>> files = {
      {"bmp", SmallBmp()},
      {"bmp_bitfields", BitfieldsBmp(0xFF0000u, 0xFF00u, 0xFFu, 32)},
      {"tga_raw", SmallTga(false)},
      {"tga_rle", SmallTga(true)},
      {"jpeg", EncodeJpeg(SmallPicture(), 90)},
  };
  for (const auto& [label, full] : files) {
    // The whole file has to load first, or the refusals below would prove nothing about the cuts.
    ASSERT_NO_THROW(TBitmapEx().LoadFromMemory(full.data(), full.size(), label)) << label;
    // Starts at zero bytes and stops one short of the full length. This needs files that end in a
    // byte the reader requires: the BMPs used here have unpadded rows, since a missing final
    // padding byte is accepted.
    for (size_t n = 0; n < full.size(); ++n) {
      TBitmapEx picture = Sentinel();
      EXPECT_THROW(picture.LoadFromMemory(full.data(), n, label), EPictureError) << label << " cut to " << n;
      ExpectSentinel(picture);
    }
  }
}

TEST(HandMade, BitfieldsScaleNarrowChannelsToFullRange) {
  // 16-bit 5-6-5 and 32-bit 10-10-10 masks: full-scale values must become 255, zero 0.
  std::vector<uint8_t> f = BitfieldsBmp(0xF800u, 0x07E0u, 0x001Fu, 16);
  // Two pixels of two bytes need no padding, so two rows take 8 bytes and the file ends with its
  // last pixel.
  f.resize(14 + 40 + 12 + 8);
  Put16(f, 66, 0xF800);  // bottom-left: red
  Put16(f, 68, 0x07E0);  // bottom-right: green
  Put16(f, 70, 0x001F);  // top-left: blue
  Put16(f, 72, 0xFFFF);  // top-right: white
  TBitmapEx p = DecodeBmp(f.data(), f.size(), "565");
  EXPECT_FALSE(p.HasAlpha);
  // Pixels runs from the top row down while the file stores the bottom row first, so the order is
  // blue, white, red, green. The fourth byte is 255 because no alpha mask is given.
  const uint8_t expect[4][4] = {{0, 0, 255, 255}, {255, 255, 255, 255}, {255, 0, 0, 255}, {0, 255, 0, 255}};
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(std::vector<uint8_t>(p.Pixels.begin() + i * 4, p.Pixels.begin() + i * 4 + 4),
              std::vector<uint8_t>(expect[i], expect[i] + 4))
        << "pixel " << i;

  std::vector<uint8_t> g = BitfieldsBmp(0x3FF00000u, 0x000FFC00u, 0x000003FFu, 32);
  // The blue field is 512 out of 1023. Scaled to 255 that is 127.6, so the 128 expected below
  // rules out a result that is scaled and then cut off.
  Put32(g, 66, 0x3FF00000u | 0x200u);  // bottom-left: red full, blue half
  p = DecodeBmp(g.data(), g.size(), "1010102");
  EXPECT_EQ(p.At(0, 1)[0], 255);
  EXPECT_EQ(p.At(0, 1)[1], 0);
  EXPECT_EQ(p.At(0, 1)[2], 128);
}

}  // namespace
