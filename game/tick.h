// The game tick: the world moves on by one step of 1/150 s.
#pragma once

#include "game/walk.h"
#include "game/world.h"

// The game scene's filing of the current world's rough patches, rebuilt when they change.
extern TPatchGrid RoughPatchGrid;

// One tick of a world: soldiers, bullets and blood move on, and DrawList is refilled and sorted.
void WorldTick(TWorld& w, TPatchGrid& grid);

// ViewRect = the 800 x 600 view centred on the player's rounded position, not clamped to the map.
void UpdateViewRect(TWorld& w);

// True while neither GameWon nor GameLost is set.
bool GameRunning(const TWorld& w);
