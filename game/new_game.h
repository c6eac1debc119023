// A new random map: the ground grid, rough patches, trees and enemies on coarse grids, the
// player at (500, 500); then the game scene takes over.
#pragma once

void NewGame();
void BuildGroundTiles();
void ClearGroundTiles();
