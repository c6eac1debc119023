/*
 * Draws the pause text and the options button, and turns the player's actions into requests to
 * resume or to open the options. Start loads the font and the picture and Stop releases them;
 * Render draws nothing without the font. Act keeps the pointer's place and whether the button is
 * held, and Render reads both to pick the button's tint. Process turns the shared device's
 * smoothing off while the pause runs, and resuming turns it on again.
 */
#include "menus/pause.h"

#include "menus/menu_pictures.h"

#include <string>

#include "game/game_sounds.h"
#include "game/sprites.h"
#include "gfx/canv_font.h"
#include "gui/shell_resources.h"
#include "platform/agf_image.h"
#include "platform/canvas.h"
#include "platform/power_draw.h"

namespace {

constexpr uint32_t kTextColor = 0xFFCDDCCD;
constexpr uint32_t kIdleTint = 0xFFCCCCCC;
constexpr uint32_t kHoverTint = 0xFFDDDDDD;
constexpr int32_t kScreenWidth = 800;
constexpr int32_t kScreenHeight = 600;
const std::string kTitle = "Pause";
const std::string kHint = "Press any key to continue";
const std::string kOptionsHint = "O or the gamepad's Y";

// The right and bottom edges lie outside: a rectangle from 10 to 20 holds 10 to 19, so two that
// touch never both claim a point.
bool Hovers(const TGuiRect& r, TPoint p) {
  return r.Left <= p.X && p.X < r.Right && r.Top <= p.Y && p.Y < r.Bottom;
}

}  // namespace

TGamePauseScene::TGamePauseScene(TShellResources& shell) : shell_(shell) {}
TGamePauseScene::~TGamePauseScene() = default;

// The one area used for the hover tint, the hover sound and the click, so that they agree.
TGuiRect TGamePauseScene::OptionsRect() {
  return GuiRect(345, kOptionsTop + 2, 108, 33);
}

void TGamePauseScene::Start() {
  font_ = std::make_unique<TCanvFont>(&shell_.PDraw());
  font_->Font().Name = "System";
  font_->Font().Size = 12;
  font_->BuildFromFont();
  texture_ = LoadMenuPicture(shell_);
}

void TGamePauseScene::Stop() {
  ReleasePicture(texture_);
  if (!font_) return;
  font_->Release();
  font_.reset();
}

// Forgets a press left from the last visit and hides the cursor until the pointer moves or
// presses.
void TGamePauseScene::Enter() {
  pressed_ = false;
  cursorShown_ = false;
}

// The pause shows its text unsmoothed; the frame drawn before this first tick still is.
TSceneRequest TGamePauseScene::Process() {
  if (shell_.PDraw().Antialias) shell_.PDraw().Antialias = false;
  return TSceneRequest::None();
}

void TGamePauseScene::Render() {
  if (!font_) return;
  const int32_t titleHeight = font_->TextHeight(kTitle, 512);
  // Centres the title by its measured height: a height of 40 gives (600 - 40) / 2 = 280. The hint
  // hangs below it from the same number.
  const int32_t titleY = (kScreenHeight - titleHeight) / 2;
  font_->TextOut(kTitle, (kScreenWidth - font_->TextWidth(kTitle, 512)) / 2, titleY, 512, kTextColor, 1, 0);
  font_->TextOut(kHint, (kScreenWidth - font_->TextWidth(kHint, 256)) / 2,
                 titleY + font_->TextHeight("P", 512), 256, kTextColor, 0, 0);
  TPowerDraw& device = shell_.PDraw();
  // Without the picture its key hint is left out too, but the title and the text under it still
  // show.
  if (texture_) {
    const uint32_t tint = pressed_ || Hovers(OptionsRect(), cursor_) ? kHoverTint : kIdleTint;
    device.TextureMap(texture_.get(), pRect4(336, kOptionsTop, kOptionsPictureRight, 35), cColor4(tint),
                      PictureArea(0, kOptionsPictureTop, kOptionsPictureRight, kOptionsPictureBottom),
                      kBlendTexelAlpha);
    font_->TextOut(kOptionsHint, (kScreenWidth - font_->TextWidth(kOptionsHint, 192)) / 2, kOptionsTop + 38, 192,
                   kTextColor, 0, 0);
  }
  // Drawn last, so that the cursor lies over the text and the button.
  if (cursorShown_) DrawMenuCursor(device, shell_.GuiTexture, cursor_);
}

TSceneRequest TGamePauseScene::Act(const TAction& action) {
  switch (action.Kind) {
    case TActionKind::Resume:
      // Process switched this off on a device other scenes draw with, so it has to be back on
      // before the pause closes.
      shell_.PDraw().Antialias = true;
      return TSceneRequest::CloseThis();
    case TActionKind::Options:
      return TSceneRequest::Open(TSceneId::Options);
    case TActionKind::Point:
      // Compares the new point with the old one, so it must run before cursor_ is updated; the
      // sound then plays on entering the button and not on each move within it.
      if (Hovers(OptionsRect(), action.At) && !Hovers(OptionsRect(), cursor_)) PlayInterfaceSound(TSound::ButtonHover);
      cursor_ = action.At;
      cursorShown_ = true;
      return TSceneRequest::None();
    case TActionKind::Select:
      cursor_ = action.At;
      cursorShown_ = true;
      pressed_ = Hovers(OptionsRect(), action.At);
      if (pressed_) PlayInterfaceSound(TSound::ButtonPress);
      return TSceneRequest::None();
    case TActionKind::SelectEnd: {
      // A click needs both the press and the release on the button; sliding off before letting go
      // cancels it. The held state is cleared in either case.
      const bool click = pressed_ && Hovers(OptionsRect(), action.At);
      pressed_ = false;
      return click ? TSceneRequest::Open(TSceneId::Options) : TSceneRequest::None();
    }
    default:
      return TSceneRequest::None();
  }
}
