// Rounding of reals to integers as the game does it everywhere: to the nearest integer,
// halves to the even neighbour. Values outside the 32-bit range saturate and NaN gives 0,
// so no input can reach an out-of-range conversion.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

int32_t RoundToInt(long double v);

// v clamped to the 32-bit range: the one conversion every sum of positions and sizes goes
// through, so no value a saved game brings can overflow.
constexpr int32_t SaturateToInt32(int64_t v) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// a + b clamped to the 32-bit range.
constexpr int32_t SaturatingAdd(int64_t a, int64_t b) {
  return SaturateToInt32(a + b);
}

// The game's rnd() on its hot paths: exactly RoundToInt (nearest, halves to even, saturating,
// NaN to 0), but rounding in-range values with lrint in the current (nearest-even) mode, which
// neither saves the floating-point environment as RoundToInt's nearbyint does nor switches the
// x87 control word as a cast of an extended value does; both cost far more than the rounding.
inline int32_t Rnd(long double v) {
  if (v > -2147483648.0L && v < 2147483647.0L) return static_cast<int32_t>(std::lrint(v));
  return RoundToInt(v);
}
// In WebAssembly lrint is a library call, while rint is one instruction (nearest, ties to even).
inline int32_t Rnd(double v) {
#ifdef __wasm__
  if (v > -2147483648.0 && v < 2147483647.0) return static_cast<int32_t>(__builtin_rint(v));
#else
  if (v > -2147483648.0 && v < 2147483647.0) return static_cast<int32_t>(std::lrint(v));
#endif
  return RoundToInt(v);
}
