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
  uint64_t Significand = 0;  // bit 63 is the integer bit: set in every normal number
  // Bit 15 the sign, bits 0..14 the exponent biased by 16383, the rest zero. A whole word: a
  // value is passed in two registers, and one just stored as 8 bytes and 2 and read back as
  // two words would stall the processor (its store could not be forwarded to the load).
  uint64_t SignExponent = 0;
  friend bool operator==(const TSoftExtended&, const TSoftExtended&) = default;
};

// The x87's own answer to an invalid operation (infinity minus infinity, zero times infinity).
inline constexpr TSoftExtended kSoftExtendedDefaultNaN{0xC000000000000000ull, 0xFFFF};

TSoftExtended SoftExtendedFromInt(int64_t v);
TSoftExtended SoftExtendedFromDouble(double v);

namespace soft_extended_detail {
// Every case: zeros, denormals, infinities, NaNs, results out of the normal range.
TSoftExtended Add(TSoftExtended a, TSoftExtended b);
TSoftExtended Sub(TSoftExtended a, TSoftExtended b);
int32_t RoundToInt32(TSoftExtended a);

// The sum of two normal numbers whose exponents lie at most 63 apart, when the result is
// normal: false, and nothing written, for every other case (zeros, a cancelling difference of
// close numbers, a far smaller number, and the rest go the general way).
//
// Bullets add steps of either sign to positions many times a tick, in no order a processor
// could foresee, so this takes no branch but the one on whether it applies: which is larger is
// picked with masks, and the sum and the difference are both worked and the one the signs ask
// for is taken. All in 64-bit words, which every processor has (128-bit shifts are a sequence
// of them, and a call in WebAssembly). The smaller's bits below the larger's last place are the
// rest, a fraction of that place. A sum carries one place up at most; a difference of numbers
// two or more places apart moves one place down at most (the larger is at least 2^63, the
// smaller under 2^62 after its shift). The result rounds to nearest, ties to even: up when the
// rest is over a half, or a half with the significand odd, which is exactly when the rest plus
// the odd bit plus half less one carries out of 64 bits.
//
// Always inlined: called, its result went through memory, 8 bytes and 2 stored and 16 loaded,
// which the processor cannot forward and which cost more than the sum itself.
[[gnu::always_inline]] inline bool AddNormals(TSoftExtended a, TSoftExtended b, TSoftExtended& sum) {
  constexpr uint64_t half = uint64_t{1} << 63;
  const uint32_t ea = a.SignExponent & 0x7FFF, eb = b.SignExponent & 0x7FFF;
  // The larger magnitude first.
  const uint64_t swap = -static_cast<uint64_t>((ea < eb) | ((ea == eb) & (a.Significand < b.Significand)));
  const uint64_t swapped = (a.Significand ^ b.Significand) & swap;
  const uint64_t big = a.Significand ^ swapped, small = b.Significand ^ swapped;
  const uint64_t sign = (a.SignExponent ^ ((a.SignExponent ^ b.SignExponent) & swap)) & 0x8000;
  const uint32_t exponent = ea ^ ((ea ^ eb) & static_cast<uint32_t>(swap));
  const uint32_t d = 2 * exponent - ea - eb;  // the larger exponent less the smaller
  const uint64_t opposite = -static_cast<uint64_t>(((a.SignExponent ^ b.SignExponent) & 0x8000) != 0);
  const uint32_t shift = d & 63;
  const uint64_t part = small >> shift, rest = (small << (63 - shift)) << 1;  // rest: shift may be 0
  // big + small: on a carry the bit that falls out tops the rest (whose own last bit is clear).
  uint64_t plus;
  const uint64_t carry = __builtin_add_overflow(big, part, &plus) ? 1 : 0;
  const uint64_t plusRest = (rest >> carry) | ((plus << 63) & -carry);
  plus = (plus >> carry) | (carry << 63);
  // big - small: a rest borrows one from the last place.
  uint64_t minus = big - part - (rest != 0 ? 1 : 0);
  uint64_t minusRest = -rest;
  const uint64_t down = (minus >> 63) ^ 1;
  minus = (minus << down) | ((minusRest >> 63) & down);
  minusRest <<= down;
  uint64_t significand = (plus & ~opposite) | (minus & opposite);
  const uint64_t restOf = (plusRest & ~opposite) | (minusRest & opposite);
  uint64_t ignored;
  significand += __builtin_add_overflow(restOf, (half - 1) + (significand & 1), &ignored) ? 1 : 0;
  const int32_t rounded = static_cast<int32_t>(exponent) + static_cast<int32_t>(carry & ~opposite) -
                          static_cast<int32_t>(down & opposite) + (significand == 0 ? 1 : 0);
  significand |= significand == 0 ? half : 0;  // carried out: 2^64 is 2^63 one place up
  const bool applies = (ea - 1 < 0x7FFE) & (eb - 1 < 0x7FFE) & ((a.Significand & b.Significand) >> 63 != 0) &
                       (d < 64) & ((opposite == 0) | (d >= 2)) & (rounded >= 1) & (rounded < 0x7FFF);
  if (!applies) return false;
  sum = TSoftExtended{significand, sign | static_cast<uint64_t>(rounded)};
  return true;
}
}  // namespace soft_extended_detail

inline TSoftExtended SoftNeg(TSoftExtended a) {
  a.SignExponent ^= 0x8000;
  return a;
}
inline TSoftExtended SoftAbs(TSoftExtended a) {
  a.SignExponent &= 0x7FFF;
  return a;
}
// Inlined where used, for the reason AddNormals is.
[[gnu::always_inline]] inline TSoftExtended SoftAdd(TSoftExtended a, TSoftExtended b) {
  TSoftExtended sum;
  return soft_extended_detail::AddNormals(a, b, sum) ? sum : soft_extended_detail::Add(a, b);
}
[[gnu::always_inline]] inline TSoftExtended SoftSub(TSoftExtended a, TSoftExtended b) {
  TSoftExtended difference;
  return soft_extended_detail::AddNormals(a, SoftNeg(b), difference) ? difference
                                                                     : soft_extended_detail::Sub(a, b);
}
TSoftExtended SoftMul(TSoftExtended a, TSoftExtended b);

enum class TSoftOrder { Less, Equal, Greater, Unordered };
namespace soft_extended_detail {
TSoftOrder Compare(TSoftExtended a, TSoftExtended b);
// A zero or a normal number.
inline bool Ordinary(TSoftExtended v) {
  const uint32_t e = v.SignExponent & 0x7FFF;
  return e == 0 ? v.Significand == 0 : e != 0x7FFF && (v.Significand >> 63) != 0;
}
}  // namespace soft_extended_detail
// Zeros of either sign are equal; a NaN is unordered with everything, itself included.
inline TSoftOrder SoftCompare(TSoftExtended a, TSoftExtended b) {
  using uint128 = unsigned __int128;
  if (!soft_extended_detail::Ordinary(a) || !soft_extended_detail::Ordinary(b))
    return soft_extended_detail::Compare(a, b);
  // Zeros and normal numbers order as their exponents and significands read as one number.
  const uint128 ka = (uint128{a.SignExponent & 0x7FFFu} << 64) | a.Significand;
  const uint128 kb = (uint128{b.SignExponent & 0x7FFFu} << 64) | b.Significand;
  const bool na = (a.SignExponent & 0x8000) != 0 && ka != 0, nb = (b.SignExponent & 0x8000) != 0 && kb != 0;
  if (na != nb) return na ? TSoftOrder::Less : TSoftOrder::Greater;
  if (ka == kb) return TSoftOrder::Equal;
  return (ka < kb) != na ? TSoftOrder::Less : TSoftOrder::Greater;
}

bool SoftIsNaN(TSoftExtended a);

// To the nearest double, ties to even, as storing the x87's value into a double does.
double SoftExtendedToDouble(TSoftExtended a);

// The game's rounding to an integer: to the nearest, halves to the even neighbour, saturating
// to the 32-bit range; a NaN gives 0.
inline int32_t SoftRoundToInt32(TSoftExtended a) {
  const int32_t power = (a.SignExponent & 0x7FFF) - 16383;  // a = Significand * 2^(power - 63)
  // A normal number from a half up to under 2^30 in size, the sizes positions have.
  if (power < -1 || power > 29 || (a.Significand >> 63) == 0) return soft_extended_detail::RoundToInt32(a);
  const int drop = 63 - power;  // 34 .. 64
  const uint64_t whole = drop == 64 ? 0 : a.Significand >> drop;
  const uint64_t rest = drop == 64 ? a.Significand : a.Significand << (64 - drop), half = uint64_t{1} << 63;
  const uint64_t rounded = whole + (rest > half || (rest == half && (whole & 1) != 0) ? 1 : 0);
  return (a.SignExponent & 0x8000) != 0 ? -static_cast<int32_t>(rounded) : static_cast<int32_t>(rounded);
}
