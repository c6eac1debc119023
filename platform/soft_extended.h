// The x87's extended real worked out in integers: a 64-bit significand with its integer bit
// kept, a 15-bit exponent and a sign, rounded to nearest with ties to even at 64 bits exactly
// as the x87 rounds at its default precision. Where `long double` is that type (x86 with g++,
// clang or MinGW) these give the same bits as the hardware; elsewhere (ARM64, WebAssembly,
// where `long double` is another type) they are how the game's rules get those bits.
//
// Only what the rules do with extended reals is here: sums, differences and products,
// magnitudes, comparisons, and conversions from integers and doubles and back. Operands are
// the encodings the x87 itself produces (an unnormal, a pseudo-infinity or a pseudo-NaN, which
// it refuses as invalid, is taken here as a NaN).
#pragma once

#include <cstdint>

struct TSoftExtended {
  uint64_t Significand = 0;   // bit 63 is the integer bit: set in every normal number
  uint16_t SignExponent = 0;  // bit 15 the sign, bits 0..14 the exponent biased by 16383
  friend bool operator==(const TSoftExtended&, const TSoftExtended&) = default;
};

// The x87's own answer to an invalid operation (infinity minus infinity, zero times infinity).
inline constexpr TSoftExtended kSoftExtendedDefaultNaN{0xC000000000000000ull, 0xFFFF};

TSoftExtended SoftExtendedFromInt(int64_t v);
TSoftExtended SoftExtendedFromDouble(double v);

TSoftExtended SoftAdd(TSoftExtended a, TSoftExtended b);
TSoftExtended SoftSub(TSoftExtended a, TSoftExtended b);
TSoftExtended SoftMul(TSoftExtended a, TSoftExtended b);
TSoftExtended SoftNeg(TSoftExtended a);
TSoftExtended SoftAbs(TSoftExtended a);

enum class TSoftOrder { Less, Equal, Greater, Unordered };
// Zeros of either sign are equal; a NaN is unordered with everything, itself included.
TSoftOrder SoftCompare(TSoftExtended a, TSoftExtended b);

bool SoftIsNaN(TSoftExtended a);

// To the nearest double, ties to even, as storing the x87's value into a double does.
double SoftExtendedToDouble(TSoftExtended a);

// The game's rounding to an integer: to the nearest, halves to the even neighbour, saturating
// to the 32-bit range; a NaN gives 0.
int32_t SoftRoundToInt32(TSoftExtended a);
