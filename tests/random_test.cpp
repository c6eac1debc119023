// Known answers for the game's generator and for its rounding of reals.
#include "platform/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/numeric.h"

namespace {

// The minimal PCG32 of O'Neill's paper, written out independently, with a chosen stream.
struct TReferencePcg32 {
  uint64_t state = 0;
  uint64_t inc = 0;
  TReferencePcg32(uint64_t initState, uint64_t initSeq) {
    inc = (initSeq << 1u) | 1u;
    Next();
    state += initState;
    Next();
  }
  uint32_t Next() {
    const uint64_t old = state;
    state = old * 6364136223846793005ull + inc;
    const uint32_t xorshifted = uint32_t(((old >> 18u) ^ old) >> 27u);
    const uint32_t rot = uint32_t(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((-rot) & 31));
  }
};

// The game's generator runs on PCG's single default stream, whose increment is this.
constexpr uint64_t kDefaultStreamSeq = 1442695040888963407ull >> 1;

TEST(Pcg32, ReferenceMatchesThePublishedDemoOutput) {
  // pcg32-demo, seeded with state 42 and stream 54.
  TReferencePcg32 ref(42, 54);
  const uint32_t published[] = {0xa15c02b7, 0x7b47f409, 0xba1d3330, 0x83d2f293, 0xbfa4784b, 0xcbed606e};
  for (uint32_t expected : published) EXPECT_EQ(ref.Next(), expected);
}

TEST(Pcg32, RandSeedGivesTheReferenceSequence) {
  for (uint64_t seed : {0ull, 1ull, 42ull, 0xDEADBEEFCAFEF00Dull}) {
    RandSeed(seed);
    TReferencePcg32 ref(seed, kDefaultStreamSeq);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(RandomBits(), ref.Next()) << "seed " << seed << " draw " << i;
  }
  // Written down once, so that a change of stream or output function made to the reference
  // and the game alike cannot pass unnoticed.
  RandSeed(42);
  const uint32_t pinned[] = {0xc2f57bd6, 0x6b07c4a9, 0x72b7b29b};
  for (uint32_t v : pinned) EXPECT_EQ(RandomBits(), v);
}

TEST(Random, StaysInRangeAndMapsByMultiplyShift) {
  RandSeed(7);
  TReferencePcg32 ref(7, kDefaultStreamSeq);
  for (int32_t n : {1, 2, 3, 6, 360, 1000, 1 << 30, std::numeric_limits<int32_t>::max()})
    for (int i = 0; i < 2000; ++i) {
      const int32_t r = Random(n);
      ASSERT_GE(r, 0);
      ASSERT_LT(r, n);
      ASSERT_EQ(r, int32_t((uint64_t(ref.Next()) * uint64_t(n)) >> 32)) << n;
    }
  // No draw for an empty range, and no state consumed by it.
  RandSeed(9);
  const uint32_t first = RandomBits();
  RandSeed(9);
  EXPECT_EQ(Random(0), 0);
  EXPECT_EQ(Random(-5), 0);
  EXPECT_EQ(Random(std::numeric_limits<int32_t>::min()), 0);
  EXPECT_EQ(RandomBits(), first);
}

TEST(Random, CoversEveryValueEvenly) {
  RandSeed(2024);
  std::vector<int> counts(6, 0);
  for (int i = 0; i < 60000; ++i) ++counts[Random(6)];
  for (int c : counts) {
    EXPECT_GT(c, 9500);
    EXPECT_LT(c, 10500);
  }
}

TEST(RoundToInt, HalvesToEvenAndSaturates) {
  const long double inf = std::numeric_limits<long double>::infinity();
  const long double nan = std::numeric_limits<long double>::quiet_NaN();
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  const struct {
    long double in;
    int32_t out;
  } table[] = {
      {0.0L, 0},
      {0.5L, 0},
      {1.5L, 2},
      {2.5L, 2},
      {3.5L, 4},
      {-0.5L, 0},
      {-1.5L, -2},
      {-2.5L, -2},
      {0.49999L, 0},
      {2.50001L, 3},
      {-2.50001L, -3},
      {1.2L, 1},
      {-1.7L, -2},
      {12.5L, 12},
      {45.254834L, 45},
      {2147483646.5L, 2147483646},
      {2147483647.4L, kMax},
      {2147483647.5L, kMax},
      {-2147483648.5L, kMin},
      {-2147483649.0L, kMin},
      {1e10L, kMax},
      {-1e10L, kMin},
      {inf, kMax},
      {-inf, kMin},
      {nan, 0},
      {-nan, 0},
  };
  for (const auto& row : table)
    EXPECT_EQ(RoundToInt(row.in), row.out) << "RoundToInt(" << double(row.in) << ")";
}

}  // namespace
