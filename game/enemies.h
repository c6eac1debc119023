// What one enemy does on a tick: dying, facing the player, staying inside the map, shooting
// while on the player's screen, picking walk targets and walking.
#pragma once

#include <cstdint>

#include "game/walk.h"
#include "game/world.h"

class TSoundEvents;

inline constexpr int32_t kEnemyMargin = 100;
inline constexpr uint32_t kEnemyFireInterval = 450;  // ms
// A target pick gives up after this many refused draws in one tick (only a map packed with
// rough patches gets there) and the enemy stands until the next tick tries again.
inline constexpr int32_t kMaxTargetDraws = 64;

// `grid`, when given, must be built for `patches`, the world's rough patches (see WalkStep).
void UpdateEnemy(TWorld& w, TSoundEvents& events, int32_t index, TPatches patches, const TPatchGrid* grid = nullptr);
