// Walking with the left stick. While the stick is pushed, the player walks to a point ahead of
// him in the stick's direction, set by a left click as a mouse player would make it: the game's
// own rules for clicks (the margin along the map's edge, the refused-click marker) apply to it
// unchanged. Let go, the stick clicks on the player himself, and he stops at his next step.
#pragma once

#include <optional>

#include "app/stick.h"
#include "platform/gamepad.h"
#include "platform/types.h"

struct TWorld;

// How far ahead of the player the walk target lies, and how close he comes to it before the
// stick sets the next one: at two pixels a step he never reaches a target while the stick is
// held, and the walk target's marker moves on by whole strides rather than every tick.
inline constexpr int32_t kWalkReach = 160;
inline constexpr int32_t kWalkRenew = 80;
// A stick turned further than this from the direction of the last target sets a new one.
inline constexpr double kWalkTurnDegrees = 5;
// Near the target, a new one is set only when it lies this much further on.
inline constexpr int32_t kWalkRenewStep = 20;
// At the map's margin, a stick leaning along the edge by this much (20 degrees off straight into
// it) slides the player along the edge at his full pace; leaning less, it pushes into the edge.
inline constexpr double kSlideLean = 0.34;

class TStickWalk {
 public:
  // The left click the stick makes before this tick, as a point of the screen, or nothing;
  // deadZone is the share of the full throw that counts as the stick at rest.
  std::optional<TPoint> Click(const TWorld& w, TStick stick, double deadZone);

 private:
  std::optional<TPoint> Refused(const TWorld& w, TPoint ahead, double heading);

  bool walking_ = false;  // the player walks to a target the stick set
  TPoint target_{};       // that target, in map pixels
  double heading_ = 0;    // the stick's direction when it was set, in radians
  bool refused_ = false;  // the stick is held where there is no room, and the game was told
  double refusedHeading_ = 0;
};
