/*
 * Turns pad input into actions for the sink its caller passes in. Sticks stores both readings and
 * steps the menu at once, while GameTick later turns the stored readings into aiming and walking,
 * so a held stick keeps acting without a new reading. Each action goes through Deliver, which with
 * MouseMoved keeps cursor_, the position that tells the player's mouse moves apart.
 */
#include "app/pad_actions.h"

#include <cmath>

#include "app/stick.h"
#include "game/world.h"

std::optional<TActionKind> TPadActions::Role(TInputContext context, int32_t stick) const {
  return bindings_.Find(context, TInput{TInputKind::PadStick, stick});
}

void TPadActions::Deliver(const TAction& action, TActionSink& sink) {
  const auto before = sink.Cursor();
  sink.Act(action);
  if (const auto after = sink.Cursor(); after && after != before) cursor_ = *after;
}

void TPadActions::SetTuning(const TPadTuning& tuning) {
  tuning_ = WithinRanges(tuning);
}

void TPadActions::ButtonDown(TPadButton button, TActionSink& sink) {
  const auto kind =
      bindings_.Find(sink.Context(), TInput{TInputKind::PadButton, static_cast<int32_t>(button)});
  if (!kind) return;
  // A pad's fire goes where the cursor is, as a right click there would.
  Deliver(TAction{*kind, sink.Cursor().value_or(TPoint{})}, sink);
}

void TPadActions::Sticks(const TPadSticks& sticks, TActionSink& sink) {
  sticks_[kLeftStick].Reading = sticks.Left;
  sticks_[kRightStick].Reading = sticks.Right;
  const TInputContext context = sink.Context();
  for (int32_t i : {kLeftStick, kRightStick})
    Lean(sticks_[static_cast<size_t>(i)], Role(context, i) == TActionKind::MenuNext, sink);
}

// The lean is followed on every screen, so that a stick still held from the game steps through
// the menu only when it is pushed again.
void TPadActions::Lean(TStickState& stick, bool steps, TActionSink& sink) {
  const double y = stick.Reading.Y;
  int32_t lean = stick.Lean;
  // Between the dead zone and 0.5 the old lean holds. With a dead zone of 0.2, a first reading of
  // 0.6 steps once, 0.4 and then 0.6 do nothing, and 0.1 lets the next 0.6 step.
  if (y <= -kMenuStepLean)
    lean = -1;
  else if (y >= kMenuStepLean)
    lean = 1;
  else if (std::abs(y) <= tuning_.DeadZone)
    lean = 0;
  if (steps && lean != 0 && lean != stick.Lean)
    Deliver(TAction{lean > 0 ? TActionKind::MenuNext : TActionKind::MenuPrevious, TPoint{}}, sink);
  stick.Lean = lean;
}

// The sticks the other controllers still hold have just arrived: they stay as they are.
void TPadActions::Removed(TActionSink& sink) {
  for (TStickState& stick : sticks_) stick.LastAim.reset();
  if (const auto kind = bindings_.Find(sink.Context(), TInput{TInputKind::PadRemoved, 0}))
    Deliver(TAction{*kind, TPoint{}}, sink);
}

void TPadActions::GameTick(const TWorld& w, TActionSink& sink) {
  const TInputContext context = sink.Context();
  for (int32_t i : {kLeftStick, kRightStick}) {
    TStickState& stick = sticks_[static_cast<size_t>(i)];
    const auto role = Role(context, i);
    if (role == TActionKind::Aim) Aim(stick, sink);
  }
  for (int32_t i : {kLeftStick, kRightStick}) {
    TStickState& stick = sticks_[static_cast<size_t>(i)];
    if (Role(context, i) != TActionKind::WalkTo) continue;
    if (const auto click = stick.Walk.Click(w, stick.Reading, tuning_.DeadZone))
      Deliver(TAction{TActionKind::WalkTo, *click}, sink);
  }
}

void TPadActions::Aim(TStickState& stick, TActionSink& sink) {
  const auto aim = AimCursor(stick.Reading, tuning_);
  if (!aim) {
    // Forgetting the aim lets the next push take the cursor at any distance.
    stick.LastAim.reset();
    return;
  }
  // LastAim moves on with each tick, so this measures one tick's movement: from (100,100), an aim
  // at (106,100) takes the cursor, while one at (103,100) leaves it as it was.
  if (!stick.LastAim || Distance(*aim, *stick.LastAim) >= kAimRetakeDistance) aiming_ = true;
  stick.LastAim = aim;
  if (aiming_ && sink.Cursor() != aim) {
    Deliver(TAction{TActionKind::Aim, *aim}, sink);
    cursor_ = *aim;
  }
}

void TPadActions::MouseMoved(TPoint p) {
  // The system's pointer following the pad can come back as a mouse move; landing exactly on
  // cursor_, it leaves the stick in charge.
  if (p != cursor_) aiming_ = false;
  cursor_ = p;
}
