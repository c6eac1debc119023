#include "platform/numeric.h"

#include <cfenv>
#include <cmath>
#include <limits>

// nearbyintl honours the current rounding mode, which the game never changes from
// round-to-nearest-even.
int32_t RoundToInt(long double v) {
  if (std::isnan(v)) return 0;
  const long double r = std::nearbyintl(v);
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min(), kMax = std::numeric_limits<int32_t>::max();
  if (r <= static_cast<long double>(kMin)) return kMin;
  if (r >= static_cast<long double>(kMax)) return kMax;
  return static_cast<int32_t>(r);
}
