// The menus' only control: a screen rectangle that turns a press and a release of the mouse
// into a click. It draws nothing; its owner draws the picture and forwards the mouse.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/types.h"

// The base of every widget: the number its owner gives it.
class TPdr_GUI_BaseElem {
 public:
  int32_t ID = 0;
};

// What a button calls back: its owner's own handlers.
using TNotifyProc = std::function<void()>;
using TMouseProc = std::function<void(int32_t button, TShiftState shift, int32_t x, int32_t y)>;

// A button's rectangle includes all four edges: Left <= X <= Right, Top <= Y <= Bottom.
struct TGuiRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
  friend bool operator==(const TGuiRect&, const TGuiRect&) = default;
};

// (left, top, width, height) with Right = Left + Width and Bottom = Top + Height.
inline TGuiRect GuiRect(int32_t left, int32_t top, int32_t width, int32_t height) {
  return {left, top, left + width, top + height};
}

class TPdr_Gui_Button : public TPdr_GUI_BaseElem {
 public:
  TGuiRect Rect;
  bool Enabled = false;
  bool Pressed = false;
  TNotifyProc OnClick;
  TMouseProc OnMouseDown;
  TMouseProc OnMouseUp;
  int32_t Tag = 0;

  // Enables the button; a press in progress stays in progress.
  void Init(int32_t id, const TGuiRect& rect, int32_t tag);
  void Deinit();

  bool Contains(int32_t x, int32_t y) const;
  void MouseDown(int32_t button, TShiftState shift, int32_t x, int32_t y);
  void MouseUp(int32_t button, TShiftState shift, int32_t x, int32_t y);
};
