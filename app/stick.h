// A stick's reading as the game takes it: a round dead zone around the rest position, then a
// direction and how far beyond the dead zone the stick is pushed.
#pragma once

#include <optional>

#include "platform/gamepad.h"
#include "platform/types.h"

// Readings within this share of the full throw count as the stick at rest: worn sticks do not
// come back to the exact centre.
inline constexpr double kStickDeadZone = 0.25;

struct TStickPush {
  double X = 0, Y = 0;  // the direction as a unit vector, right and down positive
  double Strength = 0;  // 0 at the dead zone's edge, 1 at the full throw (and beyond, in a corner)
};

// The push, or nothing while the stick rests in its dead zone.
std::optional<TStickPush> StickPush(TStick stick);

// The aim: the cursor stands around the screen centre, where the player is drawn, in the
// stick's direction, from kAimNear pixels just past the dead zone to kAimFar at the full throw.
// The far end keeps the whole cursor on the 800 x 600 screen in every direction.
inline constexpr double kAimNear = 64;
inline constexpr double kAimFar = 280;
std::optional<TPoint> AimCursor(TStick stick);

// The distance between two points, in pixels.
double Distance(TPoint a, TPoint b);
