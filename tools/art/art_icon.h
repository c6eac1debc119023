// The game's icon for desktop menus: the soldier seen from above with his rifle, on a round
// patch of dark earth. Drawn from code at any size, deterministic like the rest of the art.
#pragma once

#include <string>
#include <vector>

#include "platform/bitmap_ex.h"

// The sizes the desktop's hicolor icon theme gets, smallest first.
inline const std::vector<int> kIconSizes = {16, 32, 48, 64, 128, 256};

// A square icon `size` pixels wide, transparent outside the disc. Sizes up to 32 get a bolder,
// simpler drawing of their own so that the soldier stays readable in a 16-pixel menu entry.
TBitmapEx DrawIcon(int size);

// Writes <dir>/vorlix-<size>.png for every size of kIconSizes, and <dir>/vorlix.ico with the
// sizes Windows shows (16 to 256), creating the folder.
void WriteIconFiles(const std::string& dir);
