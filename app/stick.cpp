#include "app/stick.h"

#include <algorithm>
#include <cmath>

#include "platform/numeric.h"

std::optional<TStickPush> StickPush(TStick stick) {
  const double length = std::hypot(stick.X, stick.Y);
  if (!(length > kStickDeadZone)) return std::nullopt;
  return TStickPush{stick.X / length, stick.Y / length,
                    std::min(1.0, (length - kStickDeadZone) / (1.0 - kStickDeadZone))};
}

std::optional<TPoint> AimCursor(TStick stick) {
  const auto push = StickPush(stick);
  if (!push) return std::nullopt;
  const double reach = kAimNear + push->Strength * (kAimFar - kAimNear);
  return TPoint{400 + Rnd(push->X * reach), 300 + Rnd(push->Y * reach)};
}

double Distance(TPoint a, TPoint b) {
  return std::hypot(static_cast<double>(a.X) - b.X, static_cast<double>(a.Y) - b.Y);
}
