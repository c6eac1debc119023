#include "menus/main_menu.h"

#include <array>
#include <memory>

#include "app/shell_state.h"
#include "game/game_sounds.h"
#include "gui/button.h"
#include "platform/agf_image.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/memory_stream.h"
#include "platform/power_draw.h"
#include "game/sprites.h"

namespace {

// One colour channel of the background: walks between its bounds one step at a time.
struct TCycleChannel {
  int32_t Value = 0;
  int32_t Low = 0;
  int32_t High = 50;
  bool Rising = true;

  void Step() {
    if (Value == High) Rising = false;
    if (Value == Low) Rising = true;
    Value += Rising ? 1 : -1;
  }
};

struct TMenuEntry {
  TColor4 Tint{};
  bool Hovered = false;  // for the tick heard when the cursor enters
  std::unique_ptr<TPdr_Gui_Button> Button;
};

struct TMenuEntryLayout {
  TGuiRect Rect;   // where the button reacts
  int32_t SrcTop;  // picture rows in the menu texture
  int32_t SrcBottom;
  int32_t ScreenTop;  // picture on screen, 256 wide from x = 272
  int32_t ScreenBottom;
  TNotifyProc OnClick;
};

constexpr uint32_t kTintIdle = 0xFFCCCCCC;
constexpr uint32_t kTintHover = 0xFFDDDDDD;
constexpr uint32_t kTintAway = 0xFF1E1EEE;
constexpr uint32_t kTitleTint = 0xFFCDDCCD;
constexpr uint32_t kCursorTint = 0xFFFFFFFF;
constexpr uint32_t kStepInterval = 20;  // ms between background steps
constexpr int32_t kPictureLeft = 272;
constexpr int32_t kPictureWidth = 256;
constexpr int32_t kBlendAlpha = kBlendTexelAlpha;

void StartNewGame() {
  CurrentScene = sceneNewGame;
}
void QuitProgram() {
  CurrentScene = sceneQuit;
}
void PressSound(int32_t, TShiftState, int32_t, int32_t) {
  PlayInterfaceSound(TSound::ButtonPress);
}

const std::array<TMenuEntryLayout, 2> kLayout = {{
    {GuiRect(335, 185, 130, 33), 100, 135, 185, 220, StartNewGame},
    {GuiRect(373, 293, 55, 35), 205, 240, 290, 325, QuitProgram},
}};

std::unique_ptr<TAGFImage> menuTexture;
std::array<TCycleChannel, 3> background;  // red, green, blue
uint32_t lastStepTick = 0;
int32_t mouseX = 0;
int32_t mouseY = 0;
std::array<TMenuEntry, 2> entries;

TTexCoord Source(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  TTexCoord t = tPattern(0);
  t.SrcLeft = left;
  t.SrcTop = top;
  t.SrcRight = right;
  t.SrcBottom = bottom;
  return t;
}

void DrawPicture(TAGFImage* image, const TTexCoord& source, int32_t left, int32_t top, int32_t width,
                 int32_t height, uint32_t tint) {
  if (image == nullptr) return;
  PDraw().TextureMap(image, pRect4(left, top, width, height), cColor4(tint), source, kBlendAlpha);
}

// The hover test leaves out the right and bottom edges that the button's own click test takes.
bool Hovers(const TGuiRect& r, int32_t x, int32_t y) {
  return r.Left <= x && x < r.Right && r.Top <= y && y < r.Bottom;
}

uint32_t BackgroundColor() {
  return 0xFF000000u | (uint32_t(background[2].Value) << 16) | (uint32_t(background[1].Value) << 8) |
         uint32_t(background[0].Value);
}

}  // namespace

void MainMenuStart() {
  TMemoryStream stream(ReadWholeFile(NativePath(AppDir + "img\\tex1.tga")));
  menuTexture = std::make_unique<TAGFImage>(&PDraw());
  // Pattern size 0 x 0: the whole picture is pattern 0. A failed load draws nothing.
  menuTexture->LoadFromStream(stream, 0, 0, 256, 256, D3DFMT_A8R8G8B8);
  stream.Clear();

  background = {TCycleChannel{0}, TCycleChannel{50}, TCycleChannel{50}};
  lastStepTick = GetTickCount();
  mouseX = 0;
  mouseY = 0;

  for (size_t i = 0; i < entries.size(); ++i) {
    entries[i].Button = std::make_unique<TPdr_Gui_Button>();
    entries[i].Button->Init(0, kLayout[i].Rect, 0);
    entries[i].Tint = cColor4(kTintIdle);
    entries[i].Hovered = false;
    entries[i].Button->OnClick = kLayout[i].OnClick;
    entries[i].Button->OnMouseDown = PressSound;
  }
}

void MainMenuStop() {
  for (TMenuEntry& entry : entries) {
    if (entry.Button) entry.Button->Deinit();
    entry.Button.reset();
  }
  if (menuTexture) {
    menuTexture->ReleaseTextures();
    menuTexture.reset();
  }
}

void MainMenuProcess() {}

void MainMenuMouseMove(TShiftState, int32_t x, int32_t y) {
  mouseX = x;
  mouseY = y;
  for (size_t i = 0; i < entries.size(); ++i) {
    const bool hovers = Hovers(kLayout[i].Rect, x, y);
    if (hovers && !entries[i].Hovered) PlayInterfaceSound(TSound::ButtonHover);
    entries[i].Hovered = hovers;
    entries[i].Tint = cColor4(hovers ? kTintHover : kTintAway);
  }
}

void MainMenuMouseDown(int32_t button, TShiftState shift, int32_t x, int32_t y) {
  if (button != mbLeft) return;
  for (TMenuEntry& entry : entries)
    if (entry.Button) entry.Button->MouseDown(button, shift, x, y);
}

void MainMenuMouseUp(int32_t button, TShiftState shift, int32_t x, int32_t y) {
  if (button != mbLeft) return;
  for (TMenuEntry& entry : entries)
    if (entry.Button) entry.Button->MouseUp(button, shift, x, y);
}

int32_t MainMenuButtonCount() {
  return static_cast<int32_t>(kLayout.size());
}

TPoint MainMenuButtonCentre(int32_t index) {
  const TGuiRect& r = kLayout.at(static_cast<size_t>(index)).Rect;
  return TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
}

int32_t MainMenuHoveredButton() {
  for (size_t i = 0; i < kLayout.size(); ++i)
    if (Hovers(kLayout[i].Rect, mouseX, mouseY)) return static_cast<int32_t>(i);
  return -1;
}

void MainMenuRender() {
  // One step at most per frame: after a long pause the colour moves on, it does not race.
  const uint32_t now = GetTickCount();
  if (static_cast<uint32_t>(now - lastStepTick) >= kStepInterval) {
    for (TCycleChannel& channel : background) channel.Step();
    lastStepTick = now;
  }

  PDraw().Clear(BackgroundColor());
  DrawPicture(menuTexture.get(), Source(0, 15, 256, 90), kPictureLeft, 100, kPictureWidth, 75, kTitleTint);
  for (size_t i = 0; i < entries.size(); ++i) {
    const TMenuEntryLayout& layout = kLayout[i];
    if (menuTexture == nullptr) break;
    PDraw().TextureMap(
        menuTexture.get(),
        pRect4(kPictureLeft, layout.ScreenTop, kPictureWidth, layout.ScreenBottom - layout.ScreenTop),
        entries[i].Tint, Source(0, layout.SrcTop, 256, layout.SrcBottom), kBlendAlpha);
  }
  DrawPicture(GuiTexture, Source(242, 0, 256, 20), mouseX, mouseY, 14, 20, kCursorTint);
}
