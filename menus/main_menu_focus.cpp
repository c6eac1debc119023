/*
 * Turns focus steps into cursor positions, reading the focus from the hovered button.
 */
#include "menus/main_menu_focus.h"

#include "menus/main_menu.h"

TPoint MainMenuFocusStep(int32_t step) {
  const int32_t count = MainMenuButtonCount();
  const int32_t from = MainMenuHoveredButton();
  if (from < 0) return MainMenuButtonCentre(step > 0 ? 0 : count - 1);
  // Adding count handles the negative remainder: with 4 buttons, -1 from button 0 gives (-1 + 4) %
  // 4 = 3.
  return MainMenuButtonCentre(((from + step) % count + count) % count);
}

std::optional<TPoint> MainMenuFocusedButton() {
  const int32_t focused = MainMenuHoveredButton();
  if (focused < 0) return std::nullopt;
  return MainMenuButtonCentre(focused);
}
