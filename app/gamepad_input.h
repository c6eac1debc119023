// The gamepad in the player's hands. Its buttons and sticks become the clicks, cursor moves and
// keys the scenes already take, made through the main form's own handlers, so a gamepad can do
// nothing in the game that the mouse and the keyboard could not:
//
//   scene       gamepad                          becomes
//   game        left stick                       left clicks ahead of the player (TStickWalk)
//               right stick                      the cursor around the player (AimCursor)
//               right trigger or right shoulder  a right click where the cursor is
//               Start                            P
//               Back                             Escape
//               the controller pulled out        P
//   main menu   D-pad or left stick up, down     the cursor onto the previous, next button
//               A                                a left click on the button under the cursor
//   pause       any button                       a key
//
// While the right stick aims, the system's mouse pointer follows the game's cursor; a mouse
// move it did not make gives the cursor back to the mouse until the stick moves again.
#pragma once

#include <cstdint>
#include <optional>

#include "app/stick_walk.h"
#include "platform/gamepad.h"
#include "platform/types.h"

class Tfmain;

// How far the aim must move before the right stick takes the cursor back from the mouse: a
// stick held still wavers by less.
inline constexpr double kAimRetakeDistance = 6;
// How far the left stick leans up or down to step through the menu; back inside the dead zone
// it may step again.
inline constexpr double kMenuStepLean = 0.5;

class TGamepadInput {
 public:
  explicit TGamepadInput(Tfmain& form) : form_(form) {}

  void ButtonDown(TPadButton button);
  void Sticks(const TPadSticks& sticks);
  void Removed();
  // Before each tick of the game: the walk and the aim follow the sticks.
  void GameTick();
  // Every mouse move the form takes, the gamepad's own included.
  void MouseMoved(TPoint p);

 private:
  void GameButton(TPadButton button);
  void MenuButton(TPadButton button);
  void MenuLean(double y);
  void Aim();
  void MoveCursor(TPoint p);
  void Click(int32_t button, TPoint p);
  void Key(uint16_t key);

  Tfmain& form_;
  TPadSticks sticks_;
  TStickWalk walk_;
  TPoint cursor_{};                // where the last mouse move put the cursor
  bool aiming_ = false;            // the right stick has the cursor
  std::optional<TPoint> lastAim_;  // where the right stick pointed at the last tick
  int32_t menuLean_ = 0;           // the left stick leans up (-1), down (1) or neither
};
