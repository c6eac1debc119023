#include "gui/button.h"

void TPdr_Gui_Button::Init(int32_t id, const TGuiRect& rect, int32_t tag) {
  ID = id;
  Rect = rect;
  Tag = tag;
  Enabled = true;
}

void TPdr_Gui_Button::Deinit() {
  Enabled = false;
  Pressed = false;
}

bool TPdr_Gui_Button::Contains(int32_t x, int32_t y) const {
  return Rect.Left <= x && x <= Rect.Right && Rect.Top <= y && y <= Rect.Bottom;
}

void TPdr_Gui_Button::MouseDown(int32_t button, TShiftState shift, int32_t x, int32_t y) {
  if (!Enabled || !Contains(x, y)) return;
  // Any mouse button arms the button; only the release decides whether it was a click.
  if (OnMouseDown) OnMouseDown(button, shift, x, y);
  Pressed = true;
}

void TPdr_Gui_Button::MouseUp(int32_t button, TShiftState shift, int32_t x, int32_t y) {
  if (!Enabled) return;
  const bool inside = Contains(x, y);
  if (inside && Pressed && button == mbLeft && OnClick) OnClick();
  // Every release ends a press, wherever it happens, so a release outside cancels the click.
  if (OnMouseUp) OnMouseUp(button, shift, x, y);
  Pressed = false;
}
