// One frame of the running game: the sorted sprites, the HUD and the mouse cursor.
#include "game/game_render.h"

#include <algorithm>
#include <string>

#include "game/sprites.h"
#include "game/world.h"
#include "gfx/canv_font.h"
#include "gfx/draw_list.h"
#include "platform/numeric.h"
#include "platform/power_draw.h"

namespace {

constexpr uint32_t kHelpColor = 0xFF000088;
constexpr uint32_t kAlertColor = 0xFF0000FF;
constexpr uint32_t kBoundsFill = 0x44008800;
constexpr uint32_t kBoundsBorder = 0xFF00FF00;
constexpr uint32_t kWhite = 0xFFFFFFFF;

void DrawSprites(TPowerDraw& device, const TWorld& w, const TPDR_ZBuffer* list) {
  if (list == nullptr) return;
  TZBufferItem item;
  for (int32_t i = 0; i < list->Count(); ++i) {
    list->GetItem(i, item);
    // The item names the texture variable, so a texture swapped since the tick still draws.
    TAGFImage* image = item.Image != nullptr ? *item.Image : nullptr;
    if (image != nullptr) device.TextureMap(image, item.Corners, item.Colors, item.TexCoord, item.Effect);
    if (w.ShowItemBounds) {
      // From the top-left to the bottom-right corner, as is, even for rotated sprites.
      const TPoint& a = item.Corners[0];
      const TPoint& c = item.Corners[2];
      device.FillRectBorder(a.X, a.Y, SaturateToInt32(int64_t{c.X} - a.X),
                            SaturateToInt32(int64_t{c.Y} - a.Y), kBoundsFill, kBoundsBorder,
                            kBlendTexelAlpha);
    }
  }
}

void DrawHelp(TCanvFont& font) {
  const int32_t base = 600 - MinimapSize - 23;
  const int32_t c = font.TextHeight("|", 128);
  // Read upward from "Minimap: "; the line just above it stays empty.
  const struct {
    int32_t Lines;
    const char* Text;
  } kLines[] = {{0, "Minimap: "},           {2, "Escape - retun to main menu"},
                {3, "P - pause"},           {4, "F2 - save current game"},
                {5, "F3 - load last game"}, {6, "HotKeys:"}};
  for (const auto& line : kLines) font.TextOut(line.Text, 10, base - line.Lines * c, 128, kHelpColor, 0, 1);
}

void DrawCentred(TCanvFont& font, const char* text) {
  const int32_t w = font.TextWidth(text, 768);
  const int32_t h = font.TextHeight(text, 768);
  font.TextOut(text, (800 - w) / 2, (600 - h) / 2, 768, kAlertColor, 1, 0);
}

void DrawCursor(TPowerDraw& device, const TWorld& w, TAGFImage* gui) {
  if (gui == nullptr) return;
  TTexCoord cursor = tPattern(0);
  cursor.SrcLeft = 242;
  cursor.SrcTop = 0;
  cursor.SrcRight = 256;
  cursor.SrcBottom = 20;
  device.TextureMap(gui, pRect4(w.MouseX, w.MouseY, 14, 20), cColor4(kWhite), cursor, kBlendTexelAlpha);
}

}  // namespace

void RenderGame(TPowerDraw& device, const TWorld& w, const TPDR_ZBuffer* list, TCanvFont* font,
                TAGFImage* gui) {
  DrawSprites(device, w, list);
  if (font != nullptr) {
    DrawHelp(*font);
    font->TextOut("HP: " + std::to_string(w.PlayerHP), MinimapSize + 10, 500, 384, kAlertColor, 1, 1);
    if (w.GameWon) DrawCentred(*font, "YOU WIN");
    if (w.GameLost) DrawCentred(*font, "YOU LOOSE");
  }
  DrawCursor(device, w, gui);
}
