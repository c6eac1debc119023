#include "platform/numeric.h"

#include <cfenv>
#include <cmath>
#include <limits>

namespace {

// nearbyintl honours the current rounding mode, which the game never changes from
// round-to-nearest-even.
template <typename Int>
Int RoundSaturating(long double v) {
  if (std::isnan(v)) return 0;
  const long double r = std::nearbyintl(v);
  if (r <= static_cast<long double>(std::numeric_limits<Int>::min())) return std::numeric_limits<Int>::min();
  if (r >= static_cast<long double>(std::numeric_limits<Int>::max())) return std::numeric_limits<Int>::max();
  return static_cast<Int>(r);
}

}  // namespace

int32_t RoundToInt(long double v) { return RoundSaturating<int32_t>(v); }
int64_t RoundToInt64(long double v) { return RoundSaturating<int64_t>(v); }
