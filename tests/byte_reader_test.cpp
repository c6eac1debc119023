// The bounds-checked little-endian reader under the picture, glyph font and saved-game readers.
#include "platform/byte_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace {

TEST(ByteReader, ReadsLittleEndianFieldsInOrder) {
  // The fields take 1 + 2 + 4 + 4 = 11 bytes and leave 0xAA unread. FE FF FF FF is 0xFFFFFFFE,
  // which is -2 as a signed value.
  const std::vector<uint8_t> bytes = {0x7F, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF, 0xAA};
  TByteReader in(bytes);
  uint8_t u8 = 0;
  uint16_t u16 = 0;
  uint32_t u32 = 0;
  int32_t i32 = 0;
  ASSERT_TRUE(in.U8(u8));
  ASSERT_TRUE(in.U16(u16));
  ASSERT_TRUE(in.U32(u32));
  ASSERT_TRUE(in.I32(i32));
  EXPECT_EQ(u8, 0x7F);
  EXPECT_EQ(u16, 0x1234);
  EXPECT_EQ(u32, 0x12345678u);
  EXPECT_EQ(i32, -2);
  EXPECT_EQ(in.Position(), 11u);
  EXPECT_EQ(in.Remaining(), 1u);
  // Offsets 1 and 3 are odd on purpose: the loads have to work at unaligned addresses.
  EXPECT_EQ(LoadLE16(bytes.data() + 1), 0x1234);
  EXPECT_EQ(LoadLE32(bytes.data() + 3), 0x12345678u);
}

// Every kind of read, one byte short of what it needs: it fails and the position stays.
TEST(ByteReader, AShortReadFailsAndMovesNothing) {
  struct TCase {
    const char* name;
    size_t need;
    bool (*read)(TByteReader&);
  };
  const TCase cases[] = {
      {"U8", 1,
       [](TByteReader& r) {
         uint8_t v;
         return r.U8(v);
       }},
      {"U16", 2,
       [](TByteReader& r) {
         uint16_t v;
         return r.U16(v);
       }},
      {"U32", 4,
       [](TByteReader& r) {
         uint32_t v;
         return r.U32(v);
       }},
      {"I32", 4,
       [](TByteReader& r) {
         int32_t v;
         return r.I32(v);
       }},
      {"Take 5", 5,
       [](TByteReader& r) {
         const uint8_t* p;
         return r.Take(5, p);
       }},
      {"Skip 6", 6, [](TByteReader& r) { return r.Skip(6); }},
  };
  const std::vector<uint8_t> bytes(10, 0x11);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TByteReader exact(bytes);
    // For U16 in ten bytes this reader starts at 8 and ends exactly at the end, while the second
    // starts at 9 with one byte left.
    ASSERT_TRUE(exact.Seek(bytes.size() - c.need));
    EXPECT_TRUE(c.read(exact));
    EXPECT_EQ(exact.Remaining(), 0u);

    TByteReader shy(bytes);
    ASSERT_TRUE(shy.Seek(bytes.size() - c.need + 1));
    EXPECT_FALSE(c.read(shy));
    EXPECT_EQ(shy.Position(), bytes.size() - c.need + 1);
  }
}

TEST(ByteReader, HugeLengthsAndEmptyInputNeverWrapAround) {
  const std::vector<uint8_t> bytes = {1, 2, 3};
  TByteReader in(bytes);
  ASSERT_TRUE(in.Skip(1));
  const uint8_t* p = nullptr;
  // From position 1 this length wraps the sum round to 0, so a check of position plus length
  // against the size would let it through. The length has to be compared with what remains.
  EXPECT_FALSE(in.Skip(std::numeric_limits<size_t>::max()));
  EXPECT_FALSE(in.Take(std::numeric_limits<size_t>::max() - 1, p));
  EXPECT_FALSE(in.Seek(4));
  EXPECT_EQ(in.Position(), 1u);
  EXPECT_TRUE(in.Seek(3)) << "the very end is a place to be";
  EXPECT_TRUE(in.Take(0, p));
  // A read of no bytes succeeds at the end and yields the one-past-the-end pointer, which must not
  // be dereferenced.
  EXPECT_EQ(p, bytes.data() + 3);

  // A null pointer with size 0 is a valid empty input: seeking to 0 works and reads fail.
  TByteReader empty(nullptr, 0);
  uint8_t v = 0;
  EXPECT_FALSE(empty.U8(v));
  EXPECT_TRUE(empty.Seek(0));
  EXPECT_FALSE(empty.Skip(1));
}

}  // namespace
