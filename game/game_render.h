// The running game's picture: the sorted sprites of the last tick, the HUD and the cursor.
#pragma once

void RenderGame();
