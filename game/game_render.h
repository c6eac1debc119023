// The running game's picture: the sorted sprites of the last tick, the HUD and the cursor.
#pragma once

struct TWorld;
class TAGFImage;
class TCanvFont;
class TPDR_ZBuffer;
class TPowerDraw;

void RenderGame(TPowerDraw& device, const TWorld& w, const TPDR_ZBuffer* list, TCanvFont* font,
                TAGFImage* gui);
