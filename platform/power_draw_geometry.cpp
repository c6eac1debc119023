// The rotated quad's corners: pure arithmetic, kept apart from SDL.
#include <cmath>

#include "platform/numeric.h"
#include "platform/power_draw.h"

TPoint4 pRotate4c(int32_t cx, int32_t cy, int32_t w, int32_t h, int32_t angle) {
  // Extended precision as the corner formula was first worked in; corners of an unturned
  // image, seen from its centre with y pointing down.
  const long double hw = static_cast<long double>(w) / 2.0L;
  const long double hh = static_cast<long double>(h) / 2.0L;
  const long double dist = std::sqrt(hw * hw + hh * hh);
  const long double alpha = static_cast<long double>(angle) * 3.14159265358979323846264338327950288L / 128.0L;
  const long double cornerX[4] = {-hw, hw, hw, -hw};
  const long double cornerY[4] = {-hh, -hh, hh, hh};
  TPoint4 out;
  for (int k = 0; k < 4; ++k) {
    const long double theta = std::atan2(cornerY[k], cornerX[k]) + alpha;
    out[k].X = SaturateToInt32(int64_t(cx) + RoundToInt(dist * std::cos(theta)));
    out[k].Y = SaturateToInt32(int64_t(cy) + RoundToInt(dist * std::sin(theta)));
  }
  return out;
}
