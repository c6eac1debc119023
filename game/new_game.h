// A new random map: the ground grid, rough patches, trees and enemies on coarse grids, the
// player at (500, 500). The new-game scene makes one in its tick, then asks for the game.
#pragma once

void NewGame();
void BuildGroundTiles();
void ClearGroundTiles();

// Steps of NewGame after the reseed: the map, its objects, the enemies and the player. Tests
// seed the generator themselves and call this.
void GenerateWorld();
