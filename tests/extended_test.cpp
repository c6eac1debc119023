// The rules' extended real through its operators, as the game uses it: the same answers from the
// hardware's type and from the integer version, whichever this build works with.
#include "platform/extended.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "tests/extended_values.h"

namespace {

// The significand stores its leading 1 explicitly, so a normal number must have this bit set; its
// value is Significand / 2^63 times 2^(exponent - 16383).
constexpr uint64_t kIntegerBit = uint64_t{1} << 63;

// 2^power.
TExtended Power(int32_t power) {
  // The power must stay within -16382 to 16383: 16384 would give exponent 0x7FFF, which is kept
  // for infinity and NaN.
  return TExtended::FromBits({kIntegerBit, static_cast<uint16_t>(16383 + power)});
}

// Infinity minus infinity has no value, so the arithmetic itself yields the NaN and no stored
// pattern has to be chosen.
TExtended NaN() {
  const TExtended infinity = Ext(std::numeric_limits<double>::infinity());
  return infinity - infinity;
}

}  // namespace

TEST(Extended, TheStoredFormComesBackAsItWent) {
  // For 4.8, 0x4001 is 16385, a power of 2, and the significand is 1.2: 1.2 * 4. For -0.1, the top
  // bit of 0xbffb is the sign, the rest gives a power of -4: 1.6 / 16.
  const TSoftExtended cases[] = {
      {0, 0},                           // +0
      {0, 0x8000},                      // -0
      {0x999999999999999Aull, 0x4001},  // 4.8
      {0xcccccccccccccccdull, 0xbffb},  // -0.1
      {0x0000000000000123ull, 0},       // a denormal
      {kIntegerBit, 0x7FFF},            // +infinity
      {0xFFFFFFFFFFFFFFFFull, 0x7FFE},  // the largest finite value
  };
  for (const TSoftExtended& bits : cases) {
    SCOPED_TRACE(bits.SignExponent);
    // Compared by bits, since as values -0 equals +0 and a lost sign would pass.
    EXPECT_EQ(TExtended::FromBits(bits).Bits(), bits);
  }
#ifdef VORLIX_HARDWARE_EXTENDED
  // The stored form is the hardware's own: 4.8 as the compiler writes 4.8L.
  const long double speed = 4.8L;
  const TSoftExtended speedBits{0x999999999999999Aull, 0x4001};
  // Eight bytes, then two: a long double may be padded past its ten bytes, and padding has no
  // defined content.
  EXPECT_EQ(std::memcmp(&speed, &speedBits.Significand, 8), 0);
  EXPECT_EQ(std::memcmp(reinterpret_cast<const unsigned char*>(&speed) + 8, &speedBits.SignExponent, 2), 0);
#endif
}

TEST(Extended, SumsRoundToNearestWithTiesToEvenAtSixtyFourBits) {
  const TExtended one = Ext(1);
  const TExtended oneAndAnUlp = TExtended::FromBits({kIntegerBit | 1, 16383});  // 1 + 2^-63
  // One unit at 1 is 2^-63, so 2^-64 is exactly half. In the third row the small terms are added
  // first; one by one, each would round away and leave 1. The product is 1 + 2^-65 before
  // rounding, a quarter unit, so it drops to 1.
  const struct {
    const char* what;
    TExtended got, expected;
  } cases[] = {
      {"a tie below an even significand stays", one + Power(-64), one},
      {"a tie above an odd one goes up", oneAndAnUlp + Power(-64),
       TExtended::FromBits({kIntegerBit | 2, 16383})},
      {"more than half goes up", one + (Power(-64) + Power(-90)), oneAndAnUlp},
      {"a carry out of the significand", TExtended::FromBits({~uint64_t{0}, 16383}) + Power(-64), Ext(2)},
      {"a difference that cancels", oneAndAnUlp - one, Power(-63)},
      {"a product rounded", Ext(3) * TExtended::FromBits({0xAAAAAAAAAAAAAAABull, 16381}),
       TExtended::FromBits({0x8000000000000000ull, 16383})},
      {"a negation", -Ext(2.5), Ext(-2.5)},
      {"a magnitude", Abs(Ext(-0.75)), Ext(0.75)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.got.Bits(), c.expected.Bits());
  }
}

TEST(Extended, ComparisonsFollowIeee) {
  const TExtended zero = Ext(0), negativeZero = -Ext(0), one = Ext(1), nan = NaN();
  EXPECT_TRUE(zero == negativeZero);
  EXPECT_TRUE(zero <= negativeZero && zero >= negativeZero);
  EXPECT_FALSE(negativeZero < zero);
  EXPECT_TRUE(-one < zero && zero < one && one > -one && one >= one && -one <= -one);
  EXPECT_TRUE(Ext(600) > Ext(599.9999999999999));
  EXPECT_TRUE(nan.IsNaN());
  EXPECT_FALSE(one.IsNaN());
  EXPECT_FALSE(nan == nan);
  // With a NaN even the opposite of a false comparison is false, so !(a < b) must not be rewritten
  // as a >= b.
  EXPECT_FALSE(nan < one || nan <= one || nan > one || nan >= one);
  EXPECT_FALSE(one < nan || one <= nan || one > nan || one >= nan);
}

TEST(Extended, ConversionsAndTheGamesRounding) {
  EXPECT_EQ(TExtended::FromBits({0x999999999999999Aull, 0x4001}).ToDouble(), 4.8);
  EXPECT_EQ(TExtended::FromInt(-(int64_t{1} << 62) - 1).ToDouble(), -0x1p62);
  EXPECT_EQ(TExtended::FromInt(int64_t{1} << 62).Bits(), (TSoftExtended{kIntegerBit, 16383 + 62}));
  // Halves go to the even neighbour, values out of range stop at the int32_t limits and NaN gives
  // 0. 0.5 + 2^-60 must give 1: passed through a double it would become 0.5 and round to 0.
  const struct {
    TExtended value;
    int32_t rounded;
  } cases[] = {
      {Ext(2.5), 2},
      {Ext(3.5), 4},
      {Ext(-2.5), -2},
      {Ext(-3.5), -4},
      {Ext(1022.4999999999999), 1022},
      {Ext(-0.5), 0},
      {Ext(0.5) + Power(-60), 1},
      {Ext(2147483647.0), 2147483647},
      {Ext(1e10), std::numeric_limits<int32_t>::max()},
      {Ext(-1e10), std::numeric_limits<int32_t>::min()},
      {Ext(std::numeric_limits<double>::infinity()), std::numeric_limits<int32_t>::max()},
      {NaN(), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.ToDouble());
    EXPECT_EQ(Rnd(c.value), c.rounded);
  }
}
