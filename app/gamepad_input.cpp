#include "app/gamepad_input.h"

#include <cmath>

#include "app/main_form.h"
#include "app/shell_state.h"
#include "app/stick.h"
#include "game/world.h"
#include "menus/main_menu_focus.h"

void TGamepadInput::ButtonDown(TPadButton button) {
  switch (CurrentScene) {
    case sceneGame:
      GameButton(button);
      break;
    case sceneMainMenu:
      MenuButton(button);
      break;
    case sceneGamePause:
      Key(0);  // any key resumes; 0 is a key the game knows by no name
      break;
    default:
      break;
  }
}

void TGamepadInput::GameButton(TPadButton button) {
  switch (button) {
    case TPadButton::Start:
      Key(VK_P);
      break;
    case TPadButton::Back:
      Key(VK_ESCAPE);
      break;
    case TPadButton::RightTrigger:
    case TPadButton::RightShoulder:
      Click(mbRight, TPoint{World.MouseX, World.MouseY});
      break;
    default:
      break;
  }
}

void TGamepadInput::MenuButton(TPadButton button) {
  switch (button) {
    case TPadButton::DPadUp:
      MoveCursor(MainMenuFocusStep(-1));
      break;
    case TPadButton::DPadDown:
      MoveCursor(MainMenuFocusStep(1));
      break;
    case TPadButton::A:
      // With no button under the cursor, the first press shows where the focus is.
      if (const auto focused = MainMenuFocusedButton()) {
        Click(mbLeft, *focused);
      } else {
        MoveCursor(MainMenuFocusStep(1));
      }
      break;
    default:
      break;
  }
}

void TGamepadInput::Sticks(const TPadSticks& sticks) {
  sticks_ = sticks;
  MenuLean(sticks.Left.Y);
}

// The lean is followed in every scene, so that a stick still held from the game steps through
// the menu only when it is pushed again.
void TGamepadInput::MenuLean(double y) {
  int32_t lean = menuLean_;
  if (y <= -kMenuStepLean)
    lean = -1;
  else if (y >= kMenuStepLean)
    lean = 1;
  else if (std::abs(y) <= kStickDeadZone)
    lean = 0;
  if (lean != 0 && lean != menuLean_ && CurrentScene == sceneMainMenu) MoveCursor(MainMenuFocusStep(lean));
  menuLean_ = lean;
}

void TGamepadInput::Removed() {
  sticks_ = TPadSticks{};
  menuLean_ = 0;
  lastAim_.reset();
  // A controller that comes out in the middle of a fight must not leave the player standing in it.
  if (CurrentScene == sceneGame) Key(VK_P);
}

void TGamepadInput::GameTick() {
  Aim();
  if (const auto click = walk_.Click(World, sticks_.Left)) Click(mbLeft, *click);
}

void TGamepadInput::Aim() {
  const auto aim = AimCursor(sticks_.Right);
  if (!aim) {
    lastAim_.reset();
    return;
  }
  if (!lastAim_ || Distance(*aim, *lastAim_) >= kAimRetakeDistance) aiming_ = true;
  lastAim_ = aim;
  if (aiming_ && (aim->X != World.MouseX || aim->Y != World.MouseY)) MoveCursor(*aim);
}

void TGamepadInput::MouseMoved(TPoint p) {
  if (p != cursor_) aiming_ = false;
  cursor_ = p;
}

void TGamepadInput::MoveCursor(TPoint p) {
  cursor_ = p;
  form_.FormMouseMove(0, p.X, p.Y);
  form_.Application.MoveMouse(form_.PDraw, p);
}

// A press and a release at once, at a point the cursor need not be on: the game acts on the press.
void TGamepadInput::Click(int32_t button, TPoint p) {
  form_.FormMouseDown(button, button == mbLeft ? ssLeft : ssRight, p.X, p.Y);
  form_.FormMouseUp(button, 0, p.X, p.Y);
}

void TGamepadInput::Key(uint16_t key) {
  form_.FormKeyDown(key, 0);
}
