// Hold to fire: while an input bound to Fire is held down in the game, the player shoots on by
// himself at a steady rate, no faster than quick clicking. The press itself shoots as a click
// always has, through the binding table; this only says when each further shot of the hold is
// due. It is told of every press and release and asked once a game tick.
#pragma once

#include <cstdint>
#include <vector>

#include "settings/bindings.h"

// Ticks of the game's 150-a-second timer from one shot of a hold to the next: 19 ticks are
// 127 ms, a little under 8 shots a second, about as fast as a player clicks.
inline constexpr int32_t kHeldFireTicks = 19;

class THeldFire {
 public:
  explicit THeldFire(const TBindings& bindings) : bindings_(bindings) {}

  // An input pressed on a screen: a hold begins when it means Fire there. The press made its
  // own shot, which the coming tick carries; the next is due kHeldFireTicks after that one,
  // whatever else is held.
  void Press(TInputContext context, TInput input);
  // An input let go, named as pressed (a mouse button's MouseDown); with or without Alt.
  void Release(TInput input);
  // Every hold ends (the game left, the window lost the focus): an input still down shoots
  // again only once it is pressed again.
  void Drop();
  // Once a tick of the game, with the game's screen: true when a shot of the hold is due. An
  // input no longer bound to Fire there holds no more.
  bool Tick(TInputContext context);

  // The input means Fire on the screen.
  bool Fires(TInputContext context, TInput input) const;
  bool Holding() const { return !held_.empty(); }

 private:
  const TBindings& bindings_;
  // The inputs held, one entry a press: two controllers may hold the same button, and both
  // Shift keys are one key code.
  std::vector<TInput> held_;
  int32_t dueIn_ = 0;  // ticks until the hold's next shot
};
