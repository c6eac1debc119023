#include "app/stick_walk.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/game_scene.h"
#include "game/world.h"
#include "platform/numeric.h"

namespace {

TPoint RoundedPosition(const TWorld& w) {
  return TPoint{Rnd(w.Player.X), Rnd(w.Player.Y)};
}

// The view follows the player at every tick; a world just made or loaded has not been followed
// yet, and the stick waits for that tick.
bool ViewOnPlayer(const TWorld& w) {
  const TPoint p = RoundedPosition(w);
  return int64_t{w.ViewRect.Left} == int64_t{p.X} - 400 && int64_t{w.ViewRect.Top} == int64_t{p.Y} - 300;
}

TPoint OnScreen(const TWorld& w, TPoint mapPoint) {
  return TPoint{SaturateToInt32(int64_t{mapPoint.X} - w.ViewRect.Left),
                SaturateToInt32(int64_t{mapPoint.Y} - w.ViewRect.Top)};
}

int32_t KeptInside(int32_t v, int32_t mapSize) {
  const int64_t far = std::max<int64_t>(kClickMargin, int64_t{mapSize} - kClickMargin);
  return static_cast<int32_t>(std::clamp<int64_t>(v, kClickMargin, far));
}

bool WalksTo(const TWorld& w, TPoint target) {
  return w.Player.TargetX != -1 && w.Player.TargetX == target.X && w.Player.TargetY == target.Y;
}

bool Turned(double heading, double from) {
  return std::abs(std::remainder(heading - from, 2 * std::numbers::pi)) >
         kWalkTurnDegrees * std::numbers::pi / 180;
}

// The coordinate along an edge the player stands at: a full stride on with the stick leaning
// that way, or where he is.
int32_t Slide(int32_t at, double lean, int32_t mapSize) {
  if (std::abs(lean) < kSlideLean) return at;
  return KeptInside(at + (lean < 0 ? -kWalkReach : kWalkReach), mapSize);
}

// One pixel off a line, to the side the stick leans to, or inwards when that side is the margin.
int32_t OffLine(int32_t v, double lean, int32_t mapSize) {
  const int32_t side = lean < 0 ? -1 : 1;
  return KeptInside(v + side, mapSize) == v + side ? v + side : v - side;
}

// The heading rule turns the player only towards a target off his own row and column; on them
// he keeps the heading he has. A target there while he heads elsewhere moves one pixel off the
// line, so that he turns to it.
TPoint TurnableTarget(const TWorld& w, TPoint t, const TStickPush& push) {
  const double x = w.Player.X, y = w.Player.Y;
  if (t.Y == y && t.X != x && w.Player.WalkAngle != (t.X > x ? 270 : 90))
    t.Y = OffLine(t.Y, push.Y, w.MapHeight);
  if (t.X == x && t.Y != y && w.Player.WalkAngle % 360 != (t.Y > y ? 180 : 0))
    t.X = OffLine(t.X, push.X, w.MapWidth);
  return t;
}

// Along the map's edge the target stays inside the margin: the player walks up to the edge,
// and there slides along it or pushes into it.
TPoint TargetInside(const TWorld& w, TPoint player, TPoint ahead, const TStickPush& push) {
  TPoint t{KeptInside(ahead.X, w.MapWidth), KeptInside(ahead.Y, w.MapHeight)};
  const bool atSide = t.X != ahead.X && std::abs(int64_t{t.X} - player.X) <= 2;
  const bool atEnd = t.Y != ahead.Y && std::abs(int64_t{t.Y} - player.Y) <= 2;
  if (atSide) t.Y = Slide(player.Y, push.Y, w.MapHeight);
  if (atEnd) t.X = Slide(player.X, push.X, w.MapWidth);
  return t;
}

}  // namespace

std::optional<TPoint> TStickWalk::Click(const TWorld& w, TStick stick, double deadZone) {
  if (!ViewOnPlayer(w)) return std::nullopt;
  const TPoint player = RoundedPosition(w);
  const auto push = StickPush(stick, deadZone);
  if (!push) {
    refused_ = false;
    if (!walking_) return std::nullopt;
    walking_ = false;
    // Only the stick's own walk stops: one the mouse has set since goes on.
    if (!WalksTo(w, target_)) return std::nullopt;
    return OnScreen(w, player);
  }

  const double heading = std::atan2(push->Y, push->X);
  const TPoint ahead{player.X + Rnd(push->X * kWalkReach), player.Y + Rnd(push->Y * kWalkReach)};
  const TPoint inside = TargetInside(w, player, ahead, *push);
  if (inside == player) return Refused(w, ahead, heading);
  refused_ = false;

  const TPoint target = TurnableTarget(w, inside, *push);
  const bool stale = !walking_ || !WalksTo(w, target_) || Turned(heading, heading_);
  if (!stale && (Distance(player, target_) >= kWalkRenew || Distance(target, target_) < kWalkRenewStep))
    return std::nullopt;
  walking_ = true;
  target_ = target;
  heading_ = heading;
  return OnScreen(w, target);
}

// The stick pushes where the margin leaves no room: the click goes where it points and the
// game refuses it with its marker, once for each direction the stick is held in. A walk the
// stick set before goes on, as after a refused mouse click.
std::optional<TPoint> TStickWalk::Refused(const TWorld& w, TPoint ahead, double heading) {
  if (refused_ && !Turned(heading, refusedHeading_)) return std::nullopt;
  refused_ = true;
  refusedHeading_ = heading;
  return OnScreen(w, ahead);
}
