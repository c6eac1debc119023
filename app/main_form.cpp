#include "app/main_form.h"

#include <cstdio>

#include "app/command_line.h"
#include "app/log.h"
#include "app/scene_sounds.h"
#include "app/shell_state.h"
#include "game/game_scene.h"
#include "game/new_game.h"
#include "gfx/canv_font.h"
#include "menus/main_menu.h"
#include "menus/pause.h"
#include "platform/agf_image.h"
#include "platform/audio.h"
#include "platform/canvas.h"
#include "platform/clock.h"
#include "platform/error_report.h"
#include "platform/files.h"
#include "platform/random.h"

Tfmain* fmain = nullptr;

namespace {

// A scene's entry points as the shell calls them; an empty slot means the shell passes
// nothing for that event.
struct TSceneEntries {
  void (*Process)() = nullptr;
  void (*Render)() = nullptr;
  void (*MouseMove)(TShiftState, int32_t, int32_t) = nullptr;
  void (*MouseDown)(int32_t, TShiftState, int32_t, int32_t) = nullptr;
  void (*MouseUp)(int32_t, TShiftState, int32_t, int32_t) = nullptr;
  void (*KeyDown)(uint16_t&, TShiftState) = nullptr;
};

// Quitting is a scene id, not a scene: its tick closes the main form.
void QuitSceneProcess() {
  if (fmain != nullptr) fmain->Close();
}

void GameKeyDown(uint16_t& key, TShiftState) {
  GameSceneKeyDown(key);
}

constexpr TSceneEntries kMainMenuScene{MainMenuProcess,   MainMenuRender,  MainMenuMouseMove,
                                       MainMenuMouseDown, MainMenuMouseUp, nullptr};
constexpr TSceneEntries kQuitScene{QuitSceneProcess};
constexpr TSceneEntries kNewGameScene{NewGame};
constexpr TSceneEntries kGameScene{GameSceneProcess,   GameSceneRender,  GameSceneMouseMove,
                                   GameSceneMouseDown, GameSceneMouseUp, GameKeyDown};
constexpr TSceneEntries kPauseScene{GamePauseProcess,   GamePauseRender,  GamePauseMouseMove,
                                    GamePauseMouseDown, GamePauseMouseUp, GamePauseKeyDown};
constexpr TSceneEntries kNoScene{};

const TSceneEntries& SceneEntries(uint8_t id) {
  switch (id) {
    case sceneMainMenu:
      return kMainMenuScene;
    case sceneQuit:
      return kQuitScene;
    case sceneNewGame:
      return kNewGameScene;
    case sceneGame:
      return kGameScene;
    case sceneGamePause:
      return kPauseScene;
    default:
      return kNoScene;
  }
}

std::string WithTrailingSeparator(std::string folder) {
  if (folder.empty() || (folder.back() != '/' && folder.back() != '\\')) folder += '/';
  return folder;
}

constexpr uint32_t kFpsColor = 0xFF0D0DEE;

// log.txt in the write folder; empty when there is nowhere to write.
std::string LogPath() {
  const std::string folder = WriteDir();
  return folder.empty() ? "" : folder + "log.txt";
}

}  // namespace

Tfmain::Tfmain(TApplication& application, std::string programFolder, bool offscreen)
    : Application(application), programFolder_(std::move(programFolder)) {
  PDraw.Offscreen = offscreen;
  PTimer.FPS = 150;
  PTimer.OnProcess = [this] { PTimerProcess(); };
  PTimer.OnRender = [this] { PTimerRender(); };
  PTimer.OnAppActivate = [this] { FormActivate(); };
  PTimer.OnAppDeactivate = [this] { FormDeactivate(); };
  AppActive = true;
  SetShellDevice(&PDraw);
  InstallGameHost();
  fmain = this;
  // The log keeps what the player may have clicked away, next to the start-up's failures.
  Application.OnException = [](const std::string& message) {
    WriteLog(LogPath(), LogLine("> ERROR: " + message));
    ReportError(message);
  };
}

Tfmain::~Tfmain() {
  ReleaseAll();
  SetShellDevice(nullptr);
  if (fmain == this) fmain = nullptr;
}

// A start-up failure goes to the log and to stderr, where whoever started the game sees it
// even when the log could not be written.
void Tfmain::LogFatal(const std::string& message) {
  const std::string line = LogLine(message);
  WriteLog(LogPath(), line);
  std::fprintf(stderr, "%s", line.c_str());
  Application.Terminate();
}

void Tfmain::FormCreate(const std::vector<std::string>& args) {
  AppDir = WithTrailingSeparator(programFolder_);

  // The log names the files as if they lay beside the program, without "img".
  if (!FileExists(NativePath(AppDir + "img\\tex0.tga"))) {
    LogFatal("> FATAL ERROR: File \"" + AppDir + "tex0.tga\" not found!");
    return;
  }
  if (!FileExists(NativePath(AppDir + "img\\tex1.tga"))) {
    LogFatal("> FATAL ERROR: File \"" + AppDir + "tex1.tga\" not found!");
    return;
  }

  try {
    const TCommandLine options = ParseCommandLine(args);
    if (options.NoVSync) PDraw.VSync = false;
    if (options.Windowed) {
      PDraw.Windowed = true;
      BorderStyle = TFormBorderStyle::bsToolWindow;
    }

    // A device failure is logged but start-up goes on: the loads below then find no device
    // and produce nothing, and the termination request ends the program before a frame.
    if (PDraw.Initialize() != 0) LogFatal("> Error initializing PowerDraw!");
    if (PDraw.SetVideoMode() != 0) LogFatal("> Error initializing video mode!");

    // Without sound the game plays on silently; the log says why.
    if (!options.NoSound && !Application.Terminated()) {
      const std::string why = Audio::Open(SoundFilePaths());
      if (!why.empty()) WriteLog(LogPath(), LogLine("> " + why));
    }
    // Without gamepads the mouse and the keyboard play on; the log says why. A player's own
    // controller mappings lie beside the program.
    if (!Application.Terminated()) {
      const std::string why = Application.Gamepads().Open(NativePath(AppDir + "gamecontrollerdb.txt"));
      if (!why.empty()) WriteLog(LogPath(), LogLine("> " + why));
    }

    Randomize();
    HideSystemCursor();

    GuiTexture = new TAGFImage(&PDraw);
    // An interface texture that fails to load simply draws nothing.
    GuiTexture->LoadFromFile(NativePath(AppDir + "img\\tex0.tga"), 0, 0, 256, 256, D3DFMT_A8R8G8B8);
    GuiTexture->SetTransparentColor(255, 0, 255);

    // Marked before each start: a start-up that fails half-way still gets its shutdown,
    // which releases whatever it had created.
    menuStarted_ = true;
    MainMenuStart();
    gameStarted_ = true;
    GameSceneStart();
    pauseStarted_ = true;
    GamePauseStart();

    FrameCount = 0;
    ShownFps = 0;
    FpsTick = GetTickCount();

    FpsFont = std::make_unique<TCanvFont>(&PDraw);
    FpsFont->Font().Size = 8;
    FpsFont->Font().Name = "Courier New";
    FpsFont->BuildFromFont();

    CurrentScene = sceneMainMenu;

    PTimer.MayRender = true;
    PTimer.MayProcess = true;
  } catch (...) {
    LogFatal("> FATAL ERROR: Initialization failed!");
  }
}

void Tfmain::FormActivate() {
  AppActive = true;
}

void Tfmain::FormDeactivate() {
  AppActive = false;
}

void Tfmain::FormCloseQuery(bool& canClose) {
  (void)canClose;  // closing is always allowed
  closing_ = true;
  PTimer.MayRender = false;
  PTimer.MayProcess = false;
}

void Tfmain::FormClose() {
  closing_ = true;
  ReleaseAll();
}

void Tfmain::ReleaseAll() {
  if (released_) return;
  released_ = true;
  PTimer.MayRender = false;
  PTimer.MayProcess = false;

  const auto stepDone = [this] {
    if (OnReleaseStep) OnReleaseStep();
  };
  Audio::Close();
  Application.Gamepads().Close();
  if (FpsFont) {
    FpsFont->Release();
    FpsFont.reset();
  }
  stepDone();
  // Only the scenes start-up got to: a failed start-up never reached the later ones.
  if (menuStarted_) MainMenuStop();
  stepDone();
  if (gameStarted_) GameSceneStop();
  stepDone();
  if (pauseStarted_) GamePauseStop();
  stepDone();
  menuStarted_ = gameStarted_ = pauseStarted_ = false;
  if (GuiTexture != nullptr) {
    GuiTexture->ReleaseTextures();
    delete GuiTexture;
    GuiTexture = nullptr;
  }
  stepDone();
  PDraw.Finalize();
  stepDone();
}

void Tfmain::Close() {
  Application.CloseForm();
}

std::string Tfmain::FpsText() const {
  return "FPS: " + std::to_string(ShownFps);
}

void Tfmain::PTimerProcess() {
  if (closing_ || !AppActive) return;
  const uint32_t now = GetTickCount();
  // Unsigned subtraction keeps the mark working across the counter's wrap.
  if (static_cast<uint32_t>(now - FpsTick) >= 1000) {
    FpsTick = now;
    ShownFps = FrameCount;
    FrameCount = 0;
  }
  if (CurrentScene != soundScene_) {
    FollowSceneWithSound(soundScene_, CurrentScene);
    soundScene_ = CurrentScene;
  }
  // The gamepad's sticks act between ticks, as a mouse would.
  if (CurrentScene == sceneGame) gamepad_.GameTick();
  if (auto process = SceneEntries(CurrentScene).Process) process();
}

void Tfmain::PTimerRender() {
  if (closing_ || !AppActive || !PDraw.Initialized()) return;
  PDraw.BeginScene();
  PDraw.Clear(0);
  if (auto render = SceneEntries(CurrentScene).Render) render();
  if (FpsFont) FpsFont->TextOut(FpsText(), 0, 0, 256, kFpsColor, 0, 0);
  PDraw.EndScene();
  PDraw.Present();
  ++FrameCount;
}

void Tfmain::FormKeyDown(uint16_t& key, TShiftState shift) {
  if (closing_ || TakeMuteKey(CurrentScene, key)) return;
  if (auto keyDown = SceneEntries(CurrentScene).KeyDown) keyDown(key, shift);
}

void Tfmain::FormMouseDown(int32_t button, TShiftState shift, int32_t x, int32_t y) {
  if (closing_) return;
  if (auto mouseDown = SceneEntries(CurrentScene).MouseDown) mouseDown(button, shift, x, y);
}

void Tfmain::FormMouseMove(TShiftState shift, int32_t x, int32_t y) {
  if (closing_) return;
  gamepad_.MouseMoved(TPoint{x, y});
  if (auto mouseMove = SceneEntries(CurrentScene).MouseMove) mouseMove(shift, x, y);
}

void Tfmain::FormMouseUp(int32_t button, TShiftState shift, int32_t x, int32_t y) {
  if (closing_) return;
  if (auto mouseUp = SceneEntries(CurrentScene).MouseUp) mouseUp(button, shift, x, y);
}

void Tfmain::FormPadButtonDown(TPadButton button) {
  if (!closing_) gamepad_.ButtonDown(button);
}

void Tfmain::FormPadSticks(const TPadSticks& sticks) {
  if (!closing_) gamepad_.Sticks(sticks);
}

void Tfmain::FormPadRemoved() {
  if (!closing_) gamepad_.Removed();
}

TFormEvents Tfmain::Events() {
  TFormEvents events;
  events.OnMouseMove = [this](TShiftState shift, int32_t x, int32_t y) { FormMouseMove(shift, x, y); };
  events.OnMouseDown = [this](int32_t button, TShiftState shift, int32_t x, int32_t y) {
    FormMouseDown(button, shift, x, y);
  };
  events.OnMouseUp = [this](int32_t button, TShiftState shift, int32_t x, int32_t y) {
    FormMouseUp(button, shift, x, y);
  };
  events.OnKeyDown = [this](uint16_t& key, TShiftState shift) { FormKeyDown(key, shift); };
  events.OnActivate = [this] { FormActivate(); };
  events.OnDeactivate = [this] { FormDeactivate(); };
  events.OnCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };
  events.OnClose = [this] { FormClose(); };
  events.Pad.OnButtonDown = [this](TPadButton button) { FormPadButtonDown(button); };
  events.Pad.OnSticks = [this](const TPadSticks& sticks) { FormPadSticks(sticks); };
  events.Pad.OnRemoved = [this] { FormPadRemoved(); };
  return events;
}
