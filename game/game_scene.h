// The game scene's entry points, called by the shell while CurrentScene is sceneGame
// (start-up and teardown once, at program start and end).
#pragma once

#include <cstdint>

#include "platform/types.h"

// A left click's map point must keep this far from the map's edge to become a walk target.
inline constexpr int64_t kClickMargin = 50;

void GameSceneStart();
void GameSceneStop();
void GameSceneProcess();  // one tick of the world; refills and sorts DrawList, plays its sounds
void GameSceneRender();
void GameSceneKeyDown(uint16_t key);
void GameSceneMouseMove(TShiftState shift, int32_t x, int32_t y);
void GameSceneMouseDown(int32_t button, TShiftState shift, int32_t x, int32_t y);
void GameSceneMouseUp(int32_t button, TShiftState shift, int32_t x, int32_t y);
