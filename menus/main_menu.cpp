#include "menus/main_menu.h"

#include "menus/menu_pictures.h"

#include "game/game_sounds.h"
#include "game/sprites.h"
#include "gui/shell_resources.h"
#include "platform/agf_image.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/memory_stream.h"
#include "platform/power_draw.h"

namespace {

struct TMenuEntryLayout {
  TGuiRect Rect;    // where the button reacts
  int32_t SrcLeft;  // the picture in the menu texture: columns, rows
  int32_t SrcRight;
  int32_t SrcTop;
  int32_t SrcBottom;
  int32_t ScreenLeft;  // the picture on screen, as large as in the texture
  int32_t ScreenTop;
  TSceneRequest OnClick;
};

constexpr uint32_t kTintIdle = 0xFFCCCCCC;
constexpr uint32_t kTintHover = 0xFFDDDDDD;
constexpr uint32_t kTintAway = 0xFF1E1EEE;
constexpr uint32_t kTitleTint = 0xFFCDDCCD;
constexpr uint32_t kStepInterval = 20;  // ms between background steps
constexpr int32_t kPictureLeft = 272;
constexpr int32_t kPictureWidth = 256;
constexpr int32_t kBlendAlpha = kBlendTexelAlpha;

// OPTIONS and RECORDS share the middle of the band between NEW GAME and QUIT, a row of two
// lesser entries either side of the centre, their letters as far from those above and below.
// The keyboard's and the pad's focus goes down the list in this order.
const std::array<TMenuEntryLayout, 4> kLayout = {{
    {GuiRect(335, 185, 130, 33), 0, 256, 100, 135, 272, 185, TSceneRequest::Switch(TSceneId::NewGame)},
    {GuiRect(274, 239, 108, 33), 0, 128, kOptionsPictureTop, kOptionsPictureBottom, 265, 237,
     TSceneRequest::Open(TSceneId::Options)},
    {GuiRect(411, 239, 112, 33), kRecordsPictureLeft, 256, kOptionsPictureTop, kOptionsPictureBottom, 405, 237,
     TSceneRequest::Open(TSceneId::Records)},
    {GuiRect(373, 293, 55, 35), 0, 256, 205, 240, 272, 290, TSceneRequest::QuitProgram()},
}};

void DrawPicture(TPowerDraw& device, TAGFImage* image, const TTexCoord& source, int32_t left, int32_t top,
                 int32_t width, int32_t height, uint32_t tint) {
  if (image == nullptr) return;
  device.TextureMap(image, pRect4(left, top, width, height), cColor4(tint), source, kBlendAlpha);
}

// The hover test leaves out the right and bottom edges that the button's own click test takes.
bool Hovers(const TGuiRect& r, int32_t x, int32_t y) {
  return r.Left <= x && x < r.Right && r.Top <= y && y < r.Bottom;
}

}  // namespace

void TMainMenuScene::TCycleChannel::Step() {
  if (Value == High) Rising = false;
  if (Value == Low) Rising = true;
  Value += Rising ? 1 : -1;
}

TMainMenuScene::TMainMenuScene(TShellResources& shell) : shell_(shell) {}
TMainMenuScene::~TMainMenuScene() = default;

void TMainMenuScene::Start() {
  texture_ = LoadMenuPicture(shell_);

  background_ = {TCycleChannel{0}, TCycleChannel{50}, TCycleChannel{50}};
  lastStepTick_ = GetTickCount();
  mouseX_ = 0;
  mouseY_ = 0;

  for (size_t i = 0; i < entries_.size(); ++i) {
    TEntry& entry = entries_[i];
    entry.Button = std::make_unique<TPdr_Gui_Button>();
    entry.Button->Init(0, kLayout[i].Rect, 0);
    entry.Tint = cColor4(kTintIdle);
    entry.Hovered = false;
    entry.Button->OnClick = [this, i] { request_ = kLayout[i].OnClick; };
    entry.Button->OnMouseDown = [](int32_t, TShiftState, int32_t, int32_t) {
      PlayInterfaceSound(TSound::ButtonPress);
    };
  }
}

void TMainMenuScene::Stop() {
  for (TEntry& entry : entries_) {
    if (entry.Button) entry.Button->Deinit();
    entry.Button.reset();
  }
  ReleasePicture(texture_);
}

TSceneRequest TMainMenuScene::Act(const TAction& action) {
  request_ = TSceneRequest::None();
  switch (action.Kind) {
    case TActionKind::Point:
      MoveCursor(action.At.X, action.At.Y);
      break;
    case TActionKind::Select:
      Press(action.At.X, action.At.Y);
      break;
    case TActionKind::SelectEnd:
      Release(action.At.X, action.At.Y);
      break;
    case TActionKind::MenuPrevious:
    case TActionKind::MenuNext: {
      const TPoint to = FocusStep(action.Kind == TActionKind::MenuNext ? 1 : -1);
      MoveCursor(to.X, to.Y);
      break;
    }
    case TActionKind::MenuPress:
      // With no button under the cursor, the first press shows where the focus is; a press
      // on a button clicks it without moving the cursor.
      if (const int32_t focused = HoveredButton(); focused >= 0) {
        const TPoint at = ButtonCentre(focused);
        Press(at.X, at.Y);
        Release(at.X, at.Y);
      } else {
        const TPoint to = FocusStep(1);
        MoveCursor(to.X, to.Y);
      }
      break;
    default:
      break;
  }
  return request_;
}

void TMainMenuScene::MoveCursor(int32_t x, int32_t y) {
  mouseX_ = x;
  mouseY_ = y;
  for (size_t i = 0; i < entries_.size(); ++i) {
    const bool hovers = Hovers(kLayout[i].Rect, x, y);
    if (hovers && !entries_[i].Hovered) PlayInterfaceSound(TSound::ButtonHover);
    entries_[i].Hovered = hovers;
    entries_[i].Tint = cColor4(hovers ? kTintHover : kTintAway);
  }
}

void TMainMenuScene::Press(int32_t x, int32_t y) {
  for (TEntry& entry : entries_)
    if (entry.Button) entry.Button->MouseDown(mbLeft, ssLeft, x, y);
}

void TMainMenuScene::Release(int32_t x, int32_t y) {
  for (TEntry& entry : entries_)
    if (entry.Button) entry.Button->MouseUp(mbLeft, 0, x, y);
}

int32_t TMainMenuScene::ButtonCount() {
  return static_cast<int32_t>(kLayout.size());
}

TPoint TMainMenuScene::ButtonCentre(int32_t index) {
  const TGuiRect& r = kLayout.at(static_cast<size_t>(index)).Rect;
  return TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
}

int32_t TMainMenuScene::HoveredButton() const {
  for (size_t i = 0; i < kLayout.size(); ++i)
    if (Hovers(kLayout[i].Rect, mouseX_, mouseY_)) return static_cast<int32_t>(i);
  return -1;
}

TPoint TMainMenuScene::FocusStep(int32_t step) const {
  const int32_t count = ButtonCount();
  const int32_t from = HoveredButton();
  if (from < 0) return ButtonCentre(step > 0 ? 0 : count - 1);
  return ButtonCentre(((from + step) % count + count) % count);
}

uint32_t TMainMenuScene::BackgroundColor() const {
  return 0xFF000000u | (uint32_t(background_[2].Value) << 16) | (uint32_t(background_[1].Value) << 8) |
         uint32_t(background_[0].Value);
}

void TMainMenuScene::Render() {
  // One step at most per frame: after a long pause the colour moves on, it does not race.
  const uint32_t now = GetTickCount();
  if (static_cast<uint32_t>(now - lastStepTick_) >= kStepInterval && !pulseHeld_) {
    for (TCycleChannel& channel : background_) channel.Step();
    lastStepTick_ = now;
  }

  TPowerDraw& device = shell_.PDraw();
  device.Clear(BackgroundColor());
  DrawPicture(device, texture_.get(), PictureArea(0, 15, 256, 90), kPictureLeft, 100, kPictureWidth, 75,
              kTitleTint);
  for (size_t i = 0; i < entries_.size(); ++i) {
    const TMenuEntryLayout& layout = kLayout[i];
    if (texture_ == nullptr) break;
    device.TextureMap(texture_.get(),
                      pRect4(layout.ScreenLeft, layout.ScreenTop, layout.SrcRight - layout.SrcLeft,
                             layout.SrcBottom - layout.SrcTop),
                      entries_[i].Tint, PictureArea(layout.SrcLeft, layout.SrcTop, layout.SrcRight, layout.SrcBottom),
                      kBlendAlpha);
  }
  DrawMenuCursor(device, shell_.GuiTexture, TPoint{mouseX_, mouseY_});
}
