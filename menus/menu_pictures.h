// What the menus draw alike: rows of the menu picture ("img\tex1.tga": the title, NEW GAME,
// OPTIONS and QUIT, each 256 wide), and the cursor cut from the interface texture.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/canvas.h"
#include "platform/types.h"

class TAGFImage;
class TCanvFont;
class TPowerDraw;
struct TShellResources;

// OPTIONS in the menu picture, for the main menu, the pause and the options screen's title.
inline constexpr int32_t kOptionsPictureTop = 145;
inline constexpr int32_t kOptionsPictureBottom = 180;
// OPTIONS takes the band's left half, RECORDS its right half from this column.
inline constexpr int32_t kOptionsPictureRight = 128;
inline constexpr int32_t kRecordsPictureLeft = 128;

// The texels from (left, top) to (right, bottom) of a texture's whole picture.
TTexCoord PictureArea(int32_t left, int32_t top, int32_t right, int32_t bottom);

// The menu picture on the shell's device; throws EFileError when the file cannot be read, and
// a picture that does not load draws nothing.
std::unique_ptr<TAGFImage> LoadMenuPicture(const TShellResources& shell);
void ReleasePicture(std::unique_ptr<TAGFImage>& picture);

// The game's text face (img\tahoma.gft) on the shell's device, for the screens that write
// with it, and its release.
std::unique_ptr<TCanvFont> LoadScreenFont(const TShellResources& shell);
void ReleaseFont(std::unique_ptr<TCanvFont>& font);

// The arrow cursor, 14 x 20 with its tip at `at`; nothing without an interface texture.
void DrawMenuCursor(TPowerDraw& device, TAGFImage* gui, TPoint at);
