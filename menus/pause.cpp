#include "menus/pause.h"

#include <string>

#include "gfx/canv_font.h"
#include "gui/shell_resources.h"
#include "platform/canvas.h"
#include "platform/power_draw.h"

namespace {

constexpr uint32_t kTextColor = 0xFFCDDCCD;
constexpr int32_t kScreenWidth = 800;
constexpr int32_t kScreenHeight = 600;
const std::string kTitle = "Pause";
const std::string kHint = "Press any key to continue";

}  // namespace

TGamePauseScene::TGamePauseScene(TShellResources& shell) : shell_(shell) {}
TGamePauseScene::~TGamePauseScene() = default;

void TGamePauseScene::Start() {
  font_ = std::make_unique<TCanvFont>(&shell_.PDraw());
  font_->Font().Name = "System";
  font_->Font().Size = 12;
  font_->BuildFromFont();
}

void TGamePauseScene::Stop() {
  if (!font_) return;
  font_->Release();
  font_.reset();
}

// The pause shows its text unsmoothed; the frame drawn before this first tick still is.
TSceneRequest TGamePauseScene::Process() {
  if (shell_.PDraw().Antialias) shell_.PDraw().Antialias = false;
  return TSceneRequest::None();
}

void TGamePauseScene::Render() {
  if (!font_) return;
  const int32_t titleHeight = font_->TextHeight(kTitle, 512);
  const int32_t titleY = (kScreenHeight - titleHeight) / 2;
  font_->TextOut(kTitle, (kScreenWidth - font_->TextWidth(kTitle, 512)) / 2, titleY, 512, kTextColor, 1, 0);
  font_->TextOut(kHint, (kScreenWidth - font_->TextWidth(kHint, 256)) / 2,
                 titleY + font_->TextHeight("P", 512), 256, kTextColor, 0, 0);
}

TSceneRequest TGamePauseScene::Act(const TAction& action) {
  if (action.Kind != TActionKind::Resume) return TSceneRequest::None();
  shell_.PDraw().Antialias = true;
  return TSceneRequest::CloseThis();
}
