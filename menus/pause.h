// The pause scene: "Pause" over a black frame, textures unsmoothed; any key resumes.
#pragma once

#include <cstdint>

#include "platform/types.h"

void GamePauseStart();
void GamePauseStop();
void GamePauseProcess();
void GamePauseRender();
void GamePauseKeyDown(uint16_t& key, TShiftState shift);
void GamePauseMouseMove(TShiftState shift, int32_t x, int32_t y);
void GamePauseMouseDown(int32_t button, TShiftState shift, int32_t x, int32_t y);
void GamePauseMouseUp(int32_t button, TShiftState shift, int32_t x, int32_t y);
