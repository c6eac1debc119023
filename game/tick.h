// The game tick's own helpers beside GameSceneProcess (declared in game/game_scene.h).
#pragma once

// ViewRect = the 800 x 600 view centred on the player's rounded position, not clamped to the map.
void UpdateViewRect();

// True while neither GameWon nor GameLost is set.
bool GameRunning();
