#include "app/stick.h"

#include <algorithm>
#include <cmath>

#include "platform/numeric.h"

namespace {

// The cursor's picture, drawn down and right from its point.
constexpr double kCursorWidth = 14;
constexpr double kCursorHeight = 20;

// How far the cursor may stand from the screen's centre in the direction (x, y), a unit vector,
// with all of it on the screen.
double ReachToEdge(double x, double y) {
  double reach = HUGE_VAL;
  if (x > 0) reach = std::min(reach, (400 - kCursorWidth) / x);
  if (x < 0) reach = std::min(reach, 400 / -x);
  if (y > 0) reach = std::min(reach, (300 - kCursorHeight) / y);
  if (y < 0) reach = std::min(reach, 300 / -y);
  return reach;
}

}  // namespace

std::optional<TStickPush> StickPush(TStick stick, double deadZone) {
  const double length = std::hypot(stick.X, stick.Y);
  if (!(length > deadZone)) return std::nullopt;
  return TStickPush{stick.X / length, stick.Y / length,
                    std::min(1.0, (length - deadZone) / (1.0 - deadZone))};
}

std::optional<TPoint> AimCursor(TStick stick, const TPadTuning& tuning) {
  const auto push = StickPush(stick, tuning.DeadZone);
  if (!push) return std::nullopt;
  const double reach =
      std::min(kAimNear + push->Strength * (tuning.AimFar - kAimNear), ReachToEdge(push->X, push->Y));
  return TPoint{400 + Rnd(push->X * reach), 300 + Rnd(push->Y * reach)};
}

double Distance(TPoint a, TPoint b) {
  return std::hypot(static_cast<double>(a.X) - b.X, static_cast<double>(a.Y) - b.Y);
}
