/*
 * Loads, cuts up and releases the picture and font that menu screens share. Each loader needs the
 * shell's device in place and hands ownership to the caller, who gives the pointer back to the
 * matching release function.
 */
#include "menus/menu_pictures.h"

#include "gfx/canv_font.h"

#include "game/sprites.h"
#include "gui/shell_resources.h"
#include "platform/agf_image.h"
#include "platform/files.h"
#include "platform/memory_stream.h"
#include "platform/power_draw.h"

TTexCoord PictureArea(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  // Pattern 0 supplies the fields not set here; only the source rectangle is replaced.
  TTexCoord t = tPattern(0);
  t.SrcLeft = left;
  t.SrcTop = top;
  t.SrcRight = right;
  t.SrcBottom = bottom;
  return t;
}

std::unique_ptr<TAGFImage> LoadMenuPicture(const TShellResources& shell) {
  TMemoryStream stream(ReadWholeFile(NativePath(shell.AppDir + "img\\tex1.tga")));
  auto picture = std::make_unique<TAGFImage>(&shell.PDraw());
  // Pattern size 0 x 0: the whole picture is pattern 0.
  picture->LoadFromStream(stream, 0, 0, 256, 256, D3DFMT_A8R8G8B8);
  return picture;
}

void ReleasePicture(std::unique_ptr<TAGFImage>& picture) {
  // Device textures go before the object; an empty pointer is accepted, so releasing twice does
  // nothing more.
  if (picture) picture->ReleaseTextures();
  picture.reset();
}

void DrawMenuCursor(TPowerDraw& device, TAGFImage* gui, TPoint at) {
  if (gui == nullptr) return;
  // The source is 256 - 242 = 14 by 20 texels, matching the size on screen, so the arrow is not
  // scaled.
  device.TextureMap(gui, pRect4(at.X, at.Y, 14, 20), cColor4(0xFFFFFFFF), PictureArea(242, 0, 256, 20),
                    kBlendTexelAlpha);
}

std::unique_ptr<TCanvFont> LoadScreenFont(const TShellResources& shell) {
  auto font = std::make_unique<TCanvFont>(&shell.PDraw());
  font->LoadFromFile(shell.AppDir + "img\\tahoma.gft");
  return font;
}

void ReleaseFont(std::unique_ptr<TCanvFont>& font) {
  if (font) font->Release();
  font.reset();
}
