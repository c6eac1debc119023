#include "settings/pad_tuning.h"

namespace {

// v inside [low, high]; a value that is no number at all takes the low end.
double Within(double v, double low, double high) {
  if (!(v >= low)) return low;
  return v > high ? high : v;
}

}  // namespace

TPadTuning PadTuning(int deadZonePercent, int aimDistance) {
  return WithinRanges(TPadTuning{deadZonePercent / 100.0, static_cast<double>(aimDistance)});
}

TPadTuning WithinRanges(const TPadTuning& tuning) {
  return TPadTuning{Within(tuning.DeadZone, kDeadZoneMin / 100.0, kDeadZoneMax / 100.0),
                    Within(tuning.AimFar, kAimDistanceMin, kAimDistanceMax)};
}
