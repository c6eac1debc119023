#include "menus/pause.h"

#include <memory>
#include <string>

#include "app/shell_state.h"
#include "gfx/canv_font.h"
#include "platform/canvas.h"
#include "platform/power_draw.h"

namespace {

std::unique_ptr<TCanvFont> PauseFont;

constexpr uint32_t kTextColor = 0xFFCDDCCD;
constexpr int32_t kScreenWidth = 800;
constexpr int32_t kScreenHeight = 600;
const std::string kTitle = "Pause";
const std::string kHint = "Press any key to continue";

}  // namespace

void GamePauseStart() {
  PauseFont = std::make_unique<TCanvFont>(&PDraw());
  PauseFont->Font().Name = "System";
  PauseFont->Font().Size = 12;
  PauseFont->BuildFromFont();
}

void GamePauseStop() {
  if (!PauseFont) return;
  PauseFont->Release();
  PauseFont.reset();
}

// The pause shows its text unsmoothed; the frame drawn before this first tick still is.
void GamePauseProcess() {
  if (PDraw().Antialias) PDraw().Antialias = false;
}

void GamePauseRender() {
  if (!PauseFont) return;
  const int32_t titleHeight = PauseFont->TextHeight(kTitle, 512);
  const int32_t titleY = (kScreenHeight - titleHeight) / 2;
  PauseFont->TextOut(kTitle, (kScreenWidth - PauseFont->TextWidth(kTitle, 512)) / 2, titleY, 512, kTextColor,
                     1, 0);
  PauseFont->TextOut(kHint, (kScreenWidth - PauseFont->TextWidth(kHint, 256)) / 2,
                     titleY + PauseFont->TextHeight("P", 512), 256, kTextColor, 0, 0);
}

void GamePauseKeyDown(uint16_t&, TShiftState) {
  PDraw().Antialias = true;
  CurrentScene = sceneGame;
}

void GamePauseMouseMove(TShiftState, int32_t, int32_t) {}
void GamePauseMouseDown(int32_t, TShiftState, int32_t, int32_t) {}
void GamePauseMouseUp(int32_t, TShiftState, int32_t, int32_t) {}
