// A new random map: the ground grid, rough patches, trees and enemies on coarse grids, the
// player at (500, 500). The new-game scene makes one in its tick, then asks for the game.
#pragma once

struct TWorld;

void NewGame(TWorld& world);
// The ground grid's tiles for the world's map size; a saved game's map gets its grid here too.
void BuildGroundTiles(TWorld& world);
void ClearGroundTiles(TWorld& world);

// Steps of NewGame after the reseed: the map, its objects, the enemies and the player. Tests
// seed the generator themselves and call this.
void GenerateWorld(TWorld& world);
