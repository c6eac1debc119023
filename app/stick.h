// A stick's reading as the game takes it: a round dead zone around the rest position, then a
// direction and how far beyond the dead zone the stick is pushed.
#pragma once

#include <optional>

#include "settings/pad_tuning.h"
#include "platform/gamepad.h"
#include "platform/types.h"

struct TStickPush {
  double X = 0, Y = 0;  // the direction as a unit vector, right and down positive
  double Strength = 0;  // 0 at the dead zone's edge, 1 at the full throw (and beyond, in a corner)
};

// The push, or nothing while the stick rests in its dead zone (a share of the full throw).
std::optional<TStickPush> StickPush(TStick stick, double deadZone);

// The aim: the cursor stands around the screen centre, where the player is drawn, in the
// stick's direction, from kAimNear pixels just past the dead zone to the tuning's AimFar at the
// full throw. The whole cursor stays on the 800 x 600 screen: where the screen's edge comes
// first, the cursor stops at it in the stick's direction. At the default 280 no edge is ever
// that near.
inline constexpr double kAimNear = 64;
std::optional<TPoint> AimCursor(TStick stick, const TPadTuning& tuning);

// The distance between two points, in pixels.
double Distance(TPoint a, TPoint b);
