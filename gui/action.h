// What the player asks of the program, whatever he asks it with. The shell's binding table
// (settings/bindings.h) turns keys, mouse buttons and the gamepad into these; scenes take nothing
// else. An action is a small value, so a game's input can be kept and fed back as it came.
#pragma once

#include <cstdint>

#include "platform/types.h"

enum class TActionKind : uint8_t {
  // Pointing, each with the point on the 800 x 600 picture
  Point,      // the menu's cursor moves to the point
  Aim,        // the game's cursor moves to the point; the player's upper body follows it
  WalkTo,     // the player walks to the map point under the screen point
  Fire,       // the player fires along his aim
  Select,     // a press begins on the menu point (the button there lights up and sounds)
  SelectEnd,  // the press ends at the point: a button pressed and released there acts
  // Commands
  QuickSave,
  QuickLoad,
  Pause,
  Resume,
  OutlineView,
  Mute,
  BackToMenu,
  MenuPrevious,
  MenuNext,
  MenuPress,
  FullScreen,  // between full screen and a window, on every screen
  MenuLeft,    // the focused setting's previous value, or the page to the left
  MenuRight,   // the focused setting's next value, or the page to the right
  MenuBack,    // leaves the screen (or the wait for a new binding)
  Options,     // opens the options screen
};

struct TAction {
  TActionKind Kind = TActionKind::Point;
  TPoint At{};  // for the pointing kinds; zero for the commands
  friend bool operator==(const TAction&, const TAction&) = default;
};

inline TAction Command(TActionKind kind) {
  return TAction{kind, TPoint{}};
}
inline TAction PointAction(TActionKind kind, TPoint at) {
  return TAction{kind, at};
}

// Which set of bindings applies: each screen reads the controls its own way (the left button
// walks in the game and presses buttons in the menu; in the pause every key resumes).
enum class TInputContext : uint8_t { None, Menu, Game, Pause, Options };
