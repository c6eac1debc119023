// The gamepad through the binding table. Buttons are looked up as keys are; a stick means a
// pointing action by where it points (settings/bindings.h), so the pad walks, aims and steps through
// the menu with the same actions as the mouse: it can do nothing the mouse and keyboard could not.
//
//   left stick bound to WalkTo   the walk target stays ahead of the player (TStickWalk)
//   right stick bound to Aim     the cursor stands round the player (AimCursor)
//   a stick bound to MenuNext    pushed down or up, the menu's next or previous button
//
// While a stick aims, the system's mouse pointer follows the game's cursor; a mouse move the
// pad did not make gives the cursor back to the mouse until the stick moves again.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "settings/bindings.h"
#include "settings/pad_tuning.h"
#include "app/stick_walk.h"
#include "platform/gamepad.h"
#include "platform/types.h"

struct TWorld;

// How far the aim must move before the right stick takes the cursor back from the mouse: a
// stick held still wavers by less.
inline constexpr double kAimRetakeDistance = 6;
// How far a stick leans up or down to step through the menu; back inside the dead zone it may
// step again.
inline constexpr double kMenuStepLean = 0.5;

// Where the pad's actions go: the scene that runs, as the shell shows it.
class TActionSink {
 public:
  virtual TInputContext Context() const = 0;
  // The running scene's cursor, if it draws one.
  virtual std::optional<TPoint> Cursor() const = 0;
  // Hands the action to the running scene; the shell keeps the system's pointer on the
  // scene's cursor when the action moves it.
  virtual void Act(const TAction& action) = 0;

 protected:
  ~TActionSink() = default;
};

class TPadActions {
 public:
  explicit TPadActions(const TBindings& bindings) : bindings_(bindings) {}

  // The dead zone and the aim's distance, kept inside their ranges; the sticks follow them from
  // their next reading on.
  void SetTuning(const TPadTuning& tuning);
  const TPadTuning& Tuning() const { return tuning_; }

  void ButtonDown(TPadButton button, TActionSink& sink);
  void Sticks(const TPadSticks& sticks, TActionSink& sink);
  void Removed(TActionSink& sink);
  // Before each tick of the game: the walk and the aim follow the sticks.
  void GameTick(const TWorld& w, TActionSink& sink);
  // Every mouse move the player makes.
  void MouseMoved(TPoint p);

 private:
  struct TStickState {
    TStick Reading;
    TStickWalk Walk;
    std::optional<TPoint> LastAim;  // where the stick pointed at the last tick
    int32_t Lean = 0;               // leans up (-1), down (1) or neither
  };

  std::optional<TActionKind> Role(TInputContext context, int32_t stick) const;
  void Lean(TStickState& stick, bool steps, TActionSink& sink);
  void Aim(TStickState& stick, TActionSink& sink);
  void Deliver(const TAction& action, TActionSink& sink);

  const TBindings& bindings_;
  TPadTuning tuning_;
  std::array<TStickState, 2> sticks_{};  // kLeftStick, kRightStick
  TPoint cursor_{};                      // where the last mouse move or pad action put the cursor
  bool aiming_ = false;                  // a stick has the cursor
};
