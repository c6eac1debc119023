// The compressed container: our own round trips, hostile containers, and the quick-save
// files that Python's zlib made for us.
#include "platform/compressed_stream.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "tests/test_support.h"

namespace {

std::vector<uint8_t> GameLikeBytes(size_t n) {
  std::vector<uint8_t> b(n);
  uint32_t s = 12345;
  for (size_t i = 0; i < n; ++i) {
    s = s * 1103515245u + 12345u;
    b[i] = (i % 16 < 12) ? uint8_t(i / 16) : uint8_t(s >> 24);  // records plus some noise
  }
  return b;
}

uint32_t LengthField(const TMemoryStream& s) {
  const auto& b = s.Bytes();
  return b[0] | (b[1] << 8) | (b[2] << 16) | (uint32_t(b[3]) << 24);
}

TEST(CompressStream, WritesLengthThenLevel9ZlibAndRoundTrips) {
  for (size_t n : {size_t(0), size_t(1), size_t(68), size_t(100000)}) {
    const std::vector<uint8_t> plain = GameLikeBytes(n);
    TMemoryStream s(plain);
    s.SetPosition(n / 2);
    EXPECT_EQ(CompressStream(s), 0);
    EXPECT_EQ(s.Position(), 0u);
    ASSERT_GE(s.Size(), 6u);
    EXPECT_EQ(LengthField(s), n);
    EXPECT_EQ(s.Bytes()[4], 0x78);
    EXPECT_EQ(s.Bytes()[5], 0xDA);

    // zlib itself agrees that the rest is one complete stream of the content.
    std::vector<uint8_t> check(n + 1);
    uLongf checkLen = static_cast<uLongf>(check.size());
    ASSERT_EQ(uncompress(check.data(), &checkLen, s.Data() + 4, static_cast<uLong>(s.Size() - 4)), Z_OK);
    check.resize(checkLen);
    EXPECT_EQ(check, plain);

    s.SetPosition(s.Size());
    EXPECT_EQ(DecompressStream(s), 0);
    EXPECT_EQ(s.Position(), 0u);
    EXPECT_EQ(s.Bytes(), plain) << n << " bytes";
  }
}

TEST(CompressStream, TakesTheWholeContentWhateverThePosition) {
  const std::vector<uint8_t> plain = GameLikeBytes(500);
  TMemoryStream atStart(plain);
  TMemoryStream atEnd(plain);
  atEnd.SetPosition(atEnd.Size());
  CompressStream(atStart);
  CompressStream(atEnd);
  EXPECT_EQ(atEnd.Bytes(), atStart.Bytes());
  DecompressStream(atEnd);
  EXPECT_EQ(atEnd.Bytes(), plain);
}

TEST(DecompressStream, AShortLengthFieldGivesTheFirstBytes) {
  const std::vector<uint8_t> plain = GameLikeBytes(1000);
  TMemoryStream s(plain);
  CompressStream(s);
  std::vector<uint8_t> bytes = s.Bytes();
  bytes[0] = 10;
  bytes[1] = bytes[2] = bytes[3] = 0;
  s.Assign(bytes);
  DecompressStream(s);
  EXPECT_EQ(s.Bytes(), std::vector<uint8_t>(plain.begin(), plain.begin() + 10));

  // A zero length gives an empty stream, whatever follows.
  bytes[0] = 0;
  s.Assign(bytes);
  DecompressStream(s);
  EXPECT_EQ(s.Size(), 0u);
}

TEST(DecompressStream, FailuresKeepContentAndPosition) {
  TMemoryStream good(GameLikeBytes(3000));
  CompressStream(good);
  const std::vector<uint8_t> packed = good.Bytes();

  std::vector<uint8_t> allZero = packed;
  std::fill(allZero.begin() + 4, allZero.end(), 0);
  std::vector<uint8_t> cut(packed.begin(), packed.begin() + packed.size() / 2);
  std::vector<uint8_t> longer = packed;
  longer[0] += 1;  // one byte more than the stream holds
  std::vector<uint8_t> corrupt = packed;
  corrupt[4] = 0x78;
  corrupt[5] = 0x00;  // header check bits wrong
  std::vector<uint8_t> hugeLength = packed;
  hugeLength[3] = 0xFF;
  std::vector<uint8_t> justOverLimit = packed;
  const uint32_t over = kMaxDecompressedSize + 1;
  for (int i = 0; i < 4; ++i) justOverLimit[i] = uint8_t(over >> (8 * i));

  const std::pair<const char*, std::vector<uint8_t>> cases[] = {
      {"empty", {}},
      {"three bytes", {1, 0, 0}},
      {"length only", {5, 0, 0, 0}},
      {"all zero after the length", allZero},
      {"cut in half", cut},
      {"length one too large", longer},
      {"bad zlib header", corrupt},
      {"length near 4 GiB", hugeLength},
      {"length just over the limit", justOverLimit},
  };
  for (const auto& [label, bytes] : cases) {
    TMemoryStream s(bytes);
    s.SetPosition(bytes.size() / 3);
    EXPECT_THROW(DecompressStream(s), EStreamError) << label;
    EXPECT_EQ(s.Bytes(), bytes) << label;
    EXPECT_EQ(s.Position(), bytes.size() / 3) << label;
  }
}

TEST(DecompressStream, StopsAtTheLengthOfAStreamMadeAtAnyLevel) {
  // 8 MiB of zeros at level 1 (a level our writer never uses); declaring 68 bytes gives
  // exactly 68 zeros.
  const std::vector<uint8_t> zeros(8u << 20, 0);
  std::vector<uint8_t> bytes(4 + compressBound(static_cast<uLong>(zeros.size())));
  uLongf packedLen = static_cast<uLongf>(bytes.size() - 4);
  ASSERT_EQ(compress2(bytes.data() + 4, &packedLen, zeros.data(), static_cast<uLong>(zeros.size()), 1), Z_OK);
  bytes.resize(4 + packedLen);
  bytes[0] = 68;
  TMemoryStream s(bytes);
  DecompressStream(s);
  EXPECT_EQ(s.Bytes(), std::vector<uint8_t>(68, 0));
}

// The quick-save containers from Python's zlib. Those refused for what their payload says are
// the saved-game reader's concern; here only the container matters.
TEST(DecompressStream, PythonMadeSaves) {
  struct TSave {
    const char* file;
    long size;  // plain bytes, or -1 when the container must be refused
  };
  const TSave saves[] = {
      {"valid_1152.sav", 68},
      {"valid_patches_trees.sav", 204},
      {"junk_after_stream.sav", 68},
      {"inflate_bomb_64MiB.sav", 68},
      {"len_too_small.sav", 64},
      {"len_zero.sav", 0},
      {"payload_not_int_aligned.sav", 67},
      // The stream ends with all the bytes out before its checksum is reached: accepted.
      {"truncated_last_byte.sav", 68},
      {"bad_adler32.sav", 68},
      {"empty.sav", -1},
      {"short_header.sav", -1},
      {"header_only.sav", -1},
      {"truncated_stream.sav", -1},
      {"not_zlib.sav", -1},
      {"raw_uncompressed.sav", -1},
      {"len_too_large.sav", -1},
      {"len_4GiB.sav", -1},
  };
  for (const TSave& save : saves) {
    const std::vector<uint8_t> bytes = ReadBytes(TestDataPath(std::string("saves/") + save.file));
    if (std::string(save.file) != "empty.sav") {
      ASSERT_FALSE(bytes.empty()) << save.file;
    }
    TMemoryStream s(bytes);
    if (save.size < 0) {
      EXPECT_THROW(DecompressStream(s), EStreamError) << save.file;
      EXPECT_EQ(s.Bytes(), bytes) << save.file;
      continue;
    }
    ASSERT_NO_THROW(DecompressStream(s)) << save.file;
    EXPECT_EQ(s.Size(), size_t(save.size)) << save.file;
    EXPECT_EQ(s.Position(), 0u);
  }

  TMemoryStream valid(ReadBytes(TestDataPath("saves/valid_1152.sav")));
  DecompressStream(valid);
  const std::vector<uint8_t> start(valid.Bytes().begin(), valid.Bytes().begin() + 12);
  EXPECT_EQ(start, (std::vector<uint8_t>{0x80, 0x04, 0, 0, 0x80, 0x04, 0, 0, 0x1C, 0x01, 0, 0}));
  // Our writer's container of the same payload reads back the same.
  const std::vector<uint8_t> payload = valid.Bytes();
  CompressStream(valid);
  DecompressStream(valid);
  EXPECT_EQ(valid.Bytes(), payload);
}

}  // namespace
