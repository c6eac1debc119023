// The main menu scene: a pulsing background, the title, NEW GAME and QUIT, and the cursor.
#pragma once

#include <cstdint>

#include "platform/types.h"

void MainMenuStart();
void MainMenuStop();
void MainMenuProcess();
void MainMenuRender();
void MainMenuMouseMove(TShiftState shift, int32_t x, int32_t y);
void MainMenuMouseDown(int32_t button, TShiftState shift, int32_t x, int32_t y);
void MainMenuMouseUp(int32_t button, TShiftState shift, int32_t x, int32_t y);

// The buttons for pointing without a mouse: how many there are, top to bottom, the point at
// the middle of each, and the one the cursor is over by the hover test (-1 for none).
int32_t MainMenuButtonCount();
TPoint MainMenuButtonCentre(int32_t index);
int32_t MainMenuHoveredButton();
