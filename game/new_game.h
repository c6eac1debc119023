// A new random map: the ground grid, rough patches, trees and enemies on coarse grids, the
// player at (500, 500). The new-game scene makes one in its tick, then asks for the game.
#pragma once

#include "game/difficulty.h"

struct TWorld;

// The difficulty changes only how many enemies the map gets, where, and the player's hit
// points; the map itself and the rules of play are the same at each.
void NewGame(TWorld& world, TDifficulty difficulty = TDifficulty::Normal);
// The ground grid's tiles for the world's map size; a saved game's map gets its grid here too.
void BuildGroundTiles(TWorld& world);
void ClearGroundTiles(TWorld& world);

// Steps of NewGame after the reseed: the map, its objects, the enemies and the player. Tests
// seed the generator themselves and call this.
void GenerateWorld(TWorld& world, TDifficulty difficulty = TDifficulty::Normal);
