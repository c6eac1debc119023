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

// The sum of two normal numbers, when its result is normal and their exponents lie at most 63
// apart (or so far apart that the smaller cannot move the larger): false, and nothing written,
// for every other case. Bullets add steps of either sign to positions many times a tick, so the
// common case takes no branch on the signs: the significands are laid one bit below the top of
// 128 bits, where their exact sum or difference always fits, and the result is brought back to
// the top bit whichever way it moved.
// Always inlined: called, its result went through memory, 8 bytes and 2 stored and 16 loaded,
// which the processor cannot forward and which cost more than the sum itself.
[[gnu::always_inline]] inline bool AddNormals(TSoftExtended a, TSoftExtended b, TSoftExtended& sum) {
  using uint128 = unsigned __int128;
  const uint32_t ea = a.SignExponent & 0x7FFF, eb = b.SignExponent & 0x7FFF;
  // A zero added to a normal number leaves it as it is.
  if ((eb | b.Significand) == 0 && ea - 1 < 0x7FFE && (a.Significand >> 63) != 0) {
    sum = a;
    return true;
  }
  if ((ea | a.Significand) == 0 && eb - 1 < 0x7FFE && (b.Significand >> 63) != 0) {
    sum = b;
    return true;
  }
  if (ea - 1 >= 0x7FFE || eb - 1 >= 0x7FFE || ((a.Significand & b.Significand) >> 63) == 0) return false;
  // The larger magnitude first.
  const bool swap = ea < eb || (ea == eb && a.Significand < b.Significand);
  const TSoftExtended big = swap ? b : a;
  const TSoftExtended small = swap ? a : b;
  const uint32_t exponent = swap ? eb : ea, d = exponent - (swap ? ea : eb);
  if (d > 63) {
    // The smaller is under a quarter of the larger's last place: the larger stands, even below
    // a power of two, where the places halve.
    if (d < 66) return false;
    sum = big;
    return true;
  }
  // Both exact: the larger's significand at bits 126..63, the smaller's moved right by d from there.
  const uint128 x = uint128{big.Significand} << 63;
  const uint128 y = (uint128{small.Significand} << 63) >> d;
  const uint128 opposite = ((a.SignExponent ^ b.SignExponent) & 0x8000) != 0 ? ~uint128{0} : 0;
  const uint128 v = x + ((y ^ opposite) - opposite);  // x + y, or x - y >= 0
  const uint64_t high = static_cast<uint64_t>(v >> 64);
  if (high == 0) return false;              // cancelled to (nearly) nothing: the general case
  const int shift = __builtin_clzll(high);  // 0 after a carry, 1 as a rule, more on cancelling
  const uint128 normal = v << shift;
  const int32_t e = static_cast<int32_t>(exponent) + 1 - shift;
  uint64_t significand = static_cast<uint64_t>(normal >> 64);
  const uint64_t rest = static_cast<uint64_t>(normal), half = uint64_t{1} << 63;
  // Up when the rest is over a half, or a half with the significand odd: exactly when the rest
  // plus the odd bit plus half less one carries out of 64 bits.
  uint64_t ignored;
  significand += __builtin_add_overflow(rest, (half - 1) + (significand & 1), &ignored) ? 1 : 0;
  const int32_t rounded = e + (significand == 0 ? 1 : 0);  // carried out: 2^64 is 2^63 one place up
  if (significand == 0) significand = half;
  if (rounded < 1 || rounded >= 0x7FFF) return false;
  sum = TSoftExtended{significand, static_cast<uint16_t>((big.SignExponent & 0x8000) | rounded)};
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
