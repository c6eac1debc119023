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

// One compressor kept for many pieces gives each the bytes a fresh CompressStream gives it,
// large after small and small after large, and each reads back on its own.
TEST(CompressStream, AKeptCompressorGivesTheSameBytesPieceAfterPiece) {
  TStreamCompressor kept;
  for (size_t n : {size_t(68), size_t(100000), size_t(0), size_t(2000), size_t(68)}) {
    std::vector<uint8_t> plain = GameLikeBytes(n);
    if (n == 2000) plain.assign(n, 0);  // another content altogether
    TMemoryStream fresh(plain), again(plain);
    CompressStream(fresh);
    kept.Compress(again);
    EXPECT_EQ(again.Bytes(), fresh.Bytes()) << n << " bytes";
    DecompressStream(again);
    EXPECT_EQ(again.Bytes(), plain) << n << " bytes";
  }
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
  std::vector<uint8_t> shorter = packed;
  shorter[0] -= 1;  // the stream holds one byte more than the length says
  std::vector<uint8_t> zeroLength = packed;
  zeroLength[0] = zeroLength[1] = zeroLength[2] = zeroLength[3] = 0;
  std::vector<uint8_t> badChecksum = packed;
  badChecksum.back() ^= 0x01;
  std::vector<uint8_t> checksumCut(packed.begin(), packed.end() - 1);
  std::vector<uint8_t> noChecksum(packed.begin(), packed.end() - 4);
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
      {"length one too small", shorter},
      {"length zero before a stream with content", zeroLength},
      {"checksum wrong", badChecksum},
      {"checksum's last byte cut", checksumCut},
      {"checksum missing", noChecksum},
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

TEST(DecompressStream, ReadsAStreamMadeAtAnyLevelAndNeverInflatesPastTheLength) {
  // 8 MiB of zeros at level 1 (a level our writer never uses).
  const std::vector<uint8_t> zeros(8u << 20, 0);
  std::vector<uint8_t> bytes(4 + compressBound(static_cast<uLong>(zeros.size())));
  uLongf packedLen = static_cast<uLongf>(bytes.size() - 4);
  ASSERT_EQ(compress2(bytes.data() + 4, &packedLen, zeros.data(), static_cast<uLong>(zeros.size()), 1), Z_OK);
  bytes.resize(4 + packedLen);
  bytes[2] = 0x80;  // 8 MiB
  TMemoryStream whole(bytes);
  DecompressStream(whole);
  EXPECT_EQ(whole.Bytes(), zeros);

  // Declaring 68 bytes of it is refused once the 68 are out: the rest is never inflated.
  bytes[0] = 68;
  bytes[2] = 0;
  TMemoryStream declared68(bytes);
  try {
    DecompressStream(declared68);
    ADD_FAILURE() << "accepted";
  } catch (const EStreamError& e) {
    EXPECT_NE(std::string(e.what()).find("more bytes than its length field says"), std::string::npos)
        << e.what();
  }
  EXPECT_EQ(declared68.Bytes(), bytes);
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
      {"payload_not_int_aligned.sav", 67},
      // The length field says less than the stream holds.
      {"inflate_bomb_64MiB.sav", -1},
      {"len_too_small.sav", -1},
      {"len_zero.sav", -1},
      // (The two samples whose checksum is damaged are pinned in saves_test.cpp.)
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
