// The binding table: which key, mouse button or gamepad control means which action, on which
// screen. It is plain data with the game's own controls as its defaults, so that it can be
// shown, edited and saved; every input of the player goes through it.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "gui/action.h"

enum class TInputKind : uint8_t {
  Key,        // Code: a virtual-key code
  AnyKey,     // any key the table names no other way
  MouseDown,  // Code: mbLeft, mbRight or mbMiddle
  MouseUp,
  MouseMove,
  PadButton,     // Code: a TPadButton
  AnyPadButton,  // any gamepad button the table names no other way
  PadStick,      // Code: kLeftStick or kRightStick
  PadRemoved,    // a controller was pulled out
};

inline constexpr int32_t kLeftStick = 0;
inline constexpr int32_t kRightStick = 1;

struct TInput {
  TInputKind Kind = TInputKind::Key;
  int32_t Code = 0;
  // Held with Alt. A binding with Alt takes only the chord; one without takes the key whether
  // Alt is held or not (F2 saves with Alt down too).
  bool Alt = false;
  friend bool operator==(const TInput&, const TInput&) = default;
};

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
