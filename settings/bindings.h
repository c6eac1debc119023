// The binding table: which key, mouse button or gamepad control means which action, on which
// screen. It is plain data with the game's own controls as its defaults, so that it can be
// shown, edited and saved; every input of the player goes through it.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "gui/action.h"
#include "gui/input.h"

// A stick means a pointing action by where it points, not by a press:
//   WalkTo     the player walks the way it is pushed (the walk target moves on ahead of him)
//   Aim        the cursor stands round the player in its direction, further the further it is pushed
//   MenuNext   pushed down it steps to the next button, pushed up to the previous one
struct TBinding {
  TInputContext Context = TInputContext::None;
  TInput Input;
  TActionKind Action = TActionKind::Point;
  friend bool operator==(const TBinding&, const TBinding&) = default;
};

struct TBindings {
  std::vector<TBinding> Items;

  // The action the input means on the screen, if any: a binding of the input itself comes
  // before the same without Alt, and that before a binding of "any key" or "any button".
  std::optional<TActionKind> Find(TInputContext context, TInput input) const;

  // The same bindings, in whatever order.
  friend bool operator==(const TBindings& a, const TBindings& b);
};

// The game's controls as the README gives them.
TBindings DefaultBindings();
