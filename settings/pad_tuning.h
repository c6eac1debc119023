// What the player can tune about the gamepad: how big the sticks' dead zone is, how far the
// right stick aims, and how strongly a hit shakes the controller. The defaults are the game as
// it plays without any settings; the ranges are what the options screen offers.
#pragma once

#include <cstdint>

// The dead zone, in percent of a full push. Readings within it count as the stick at rest: worn
// sticks do not come back to the exact centre. The widest still leaves the menu's step (half a
// push, app/pad_actions.h) a tenth of a push beyond its edge, so a stick held near the step
// does not step again and again as it wavers.
inline constexpr int kDeadZoneMin = 5;
inline constexpr int kDeadZoneMax = 40;
inline constexpr int kDeadZoneStep = 5;
inline constexpr int kDeadZoneDefault = 25;

// How far from the player the aim's cursor stands at a full push, in pixels. The nearest is
// still well beyond the aim's near end (kAimNear, app/stick.h); beyond 280 the screen's top and
// bottom stop the cursor first, and only sideways aims reach further (AimCursor).
inline constexpr int kAimDistanceMin = 120;
inline constexpr int kAimDistanceMax = 400;
inline constexpr int kAimDistanceStep = 20;
inline constexpr int kAimDistanceDefault = 280;

// How strongly the controller shakes when the player is hit, in percent of its motors' full
// strength; the options screen turns the rumble off rather than offering 0.
inline constexpr int kRumbleStrengthMin = 10;
inline constexpr int kRumbleStrengthMax = 100;
inline constexpr int kRumbleStrengthStep = 10;
inline constexpr int kRumbleStrengthDefault = 50;
// How long one hit shakes it: a knock, long enough to feel and over before the next shot is
// aimed. A hit while it shakes starts it again.
inline constexpr uint32_t kHitRumbleMilliseconds = 150;

struct TPadTuning {
  double DeadZone = kDeadZoneDefault / 100.0;  // share of the full throw
  double AimFar = kAimDistanceDefault;         // pixels from the player at the full throw
  friend bool operator==(const TPadTuning&, const TPadTuning&) = default;
};

// The tuning the options screen's numbers make, each kept inside its range.
TPadTuning PadTuning(int deadZonePercent, int aimDistance);
// The tuning kept inside the ranges above.
TPadTuning WithinRanges(const TPadTuning& tuning);
