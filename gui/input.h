// What the player pressed, moved or pulled out, before the binding table (settings/bindings.h) says
// what it means: the options screen takes it raw while it waits for a new binding.
#pragma once

#include <cstdint>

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
