// Moving between the main menu's buttons without a mouse. The focus is the cursor itself: the
// gamepad puts the cursor on a button, so the button takes the look the mouse gives it, and a
// press lands on it as the mouse's would.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/types.h"

// Where the cursor goes for a step to the previous (-1) or the next (+1) button: from the
// button it is over, round at either end; from none, to the first button going down and to the
// last going up.
TPoint MainMenuFocusStep(int32_t step);
// The middle of the button the cursor is over, if it is over one.
std::optional<TPoint> MainMenuFocusedButton();
