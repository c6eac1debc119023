#include "app/main_form.h"

#include <cstdio>

#include "app/command_line.h"
#include "app/log.h"
#include "game/game_sounds.h"
#include "game/new_game.h"
#include "gfx/canv_font.h"
#include "gui/shell_resources.h"
#include "platform/agf_image.h"
#include "platform/audio.h"
#include "platform/canvas.h"
#include "platform/clock.h"
#include "platform/error_report.h"
#include "platform/files.h"
#include "platform/random.h"
#include "saves/saved_game.h"

namespace {

std::string WithTrailingSeparator(std::string folder) {
  if (folder.empty() || (folder.back() != '/' && folder.back() != '\\')) folder += '/';
  return folder;
}

constexpr uint32_t kFpsColor = 0xFF0D0DEE;

// log.txt in the write folder; empty when there is nowhere to write.
std::string LogPath(TShellResources& shell) {
  const std::string folder = shell.WriteDir();
  return folder.empty() ? "" : folder + "log.txt";
}

}  // namespace

Tfmain::Tfmain(TApplication& application, std::string programFolder, bool offscreen)
    : Application(application),
      programFolder_(std::move(programFolder)),
      menu_(Shell),
      game_(Shell, QuickSaveHost()),
      pause_(Shell) {
  PDraw.Offscreen = offscreen;
  PTimer.FPS = 150;
  PTimer.OnProcess = [this] { PTimerProcess(); };
  PTimer.OnRender = [this] { PTimerRender(); };
  PTimer.OnAppActivate = [this] { FormActivate(); };
  PTimer.OnAppDeactivate = [this] { FormDeactivate(); };
  Shell.Device = &PDraw;
  // The scenes, in the order they start and stop; a new screen is one more line here.
  scenes_.Add(menu_);
  scenes_.Add(game_);
  scenes_.Add(pause_);
  events_ = Events();
  // The log keeps what the player may have clicked away, next to the start-up's failures.
  Application.OnException = [this](const std::string& message) {
    WriteLog(LogPath(Shell), LogLine("> ERROR: " + message));
    ReportError(message);
  };
}

Tfmain::~Tfmain() {
  ReleaseAll();
}

// A start-up failure goes to the log and to stderr, where whoever started the game sees it
// even when the log could not be written.
void Tfmain::LogFatal(const std::string& message) {
  const std::string line = LogLine(message);
  WriteLog(LogPath(Shell), line);
  std::fprintf(stderr, "%s", line.c_str());
  Application.Terminate();
}

void Tfmain::FormCreate(const std::vector<std::string>& args) {
  Shell.AppDir = WithTrailingSeparator(programFolder_);

  // The log names the files as if they lay beside the program, without "img".
  if (!FileExists(NativePath(Shell.AppDir + "img\\tex0.tga"))) {
    LogFatal("> FATAL ERROR: File \"" + Shell.AppDir + "tex0.tga\" not found!");
    return;
  }
  if (!FileExists(NativePath(Shell.AppDir + "img\\tex1.tga"))) {
    LogFatal("> FATAL ERROR: File \"" + Shell.AppDir + "tex1.tga\" not found!");
    return;
  }

  try {
    const TCommandLine options = ParseCommandLine(args);
    if (options.NoVSync) PDraw.VSync = false;
    if (options.Windowed) PDraw.Windowed = true;

    // A device failure is logged but start-up goes on: the loads below then find no device
    // and produce nothing, and the termination request ends the program before a frame.
    if (PDraw.Initialize() != 0) LogFatal("> Error initializing PowerDraw!");
    if (PDraw.SetVideoMode() != 0) LogFatal("> Error initializing video mode!");

    // Without sound the game plays on silently; the log says why.
    if (!options.NoSound && !Application.Terminated()) {
      const std::string why = Audio::Open(SoundFilePaths(Shell.AppDir));
      if (!why.empty()) WriteLog(LogPath(Shell), LogLine("> " + why));
    }
    // Without gamepads the mouse and the keyboard play on; the log says why. A player's own
    // controller mappings lie beside the program.
    if (!Application.Terminated()) {
      const std::string why = Application.Gamepads().Open(NativePath(Shell.AppDir + "gamecontrollerdb.txt"));
      if (!why.empty()) WriteLog(LogPath(Shell), LogLine("> " + why));
    }

    Randomize();
    HideSystemCursor();

    Shell.LoadGuiTexture();

    // Counted before each start: a start-up that fails half-way still gets its shutdown,
    // which releases whatever it had created.
    for (TScene* scene : scenes_.All()) {
      ++scenesStarted_;
      scene->Start();
    }

    FrameCount = 0;
    ShownFps = 0;
    FpsTick = GetTickCount();

    FpsFont = std::make_unique<TCanvFont>(&PDraw);
    FpsFont->Font().Size = 8;
    FpsFont->Font().Name = "Courier New";
    FpsFont->BuildFromFont();

    scenes_.Apply(TSceneRequest::Switch(TSceneId::MainMenu));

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
  heldFire_.Drop();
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
  for (size_t i = 0; i < scenes_.All().size(); ++i) {
    if (i < scenesStarted_) scenes_.All()[i]->Stop();
    stepDone();
  }
  scenesStarted_ = 0;
  Shell.ReleaseGuiTexture();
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
  if (scenes_.QuitDue()) {
    Close();
    return;
  }
  if (scenes_.NewGameDue()) {
    NewGame(game_.World);
    scenes_.Apply(TSceneRequest::Switch(TSceneId::Game));
    return;
  }
  TScene* scene = scenes_.Active();
  if (scene == nullptr) return;
  // The gamepad's sticks act between ticks, as a mouse would.
  if (scene == &game_) pad_.GameTick(game_.World, padSink_);
  // A fire input held down shoots again when due, as a click would.
  if (HoldToFire && scenes_.Active() == &game_ && heldFire_.Tick(game_.Context()))
    Act(TAction{TActionKind::Fire, game_.Cursor().value_or(TPoint{})});
  scenes_.Apply(scenes_.Active()->Process());
  // A hit on the player is felt in the hands as well as heard.
  if (game_.PlayerHits() != hitsFelt_ && Rumble)
    Application.Gamepads().Rumble(RumbleStrength / 100.0, kHitRumbleMilliseconds);
  hitsFelt_ = game_.PlayerHits();
}

void Tfmain::PTimerRender() {
  if (closing_ || !AppActive || !PDraw.Initialized()) return;
  PDraw.BeginScene();
  PDraw.Clear(0);
  if (TScene* scene = scenes_.Active()) scene->Render();
  if (FpsFont) FpsFont->TextOut(FpsText(), 0, 0, 256, kFpsColor, 0, 0);
  PDraw.EndScene();
  PDraw.Present();
  ++FrameCount;
}

bool Tfmain::Frame() {
  return Application.Step(PDraw, PTimer, events_);
}

void Tfmain::Idle() {
  Application.Idle(PTimer);
}

void Tfmain::Act(const TAction& action) {
  // Sound and the window belong to the whole program, not to a scene.
  if (action.Kind == TActionKind::Mute) {
    Audio::SetMuted(!Audio::Muted());
    return;
  }
  if (action.Kind == TActionKind::FullScreen) {
    PDraw.ToggleFullScreen();  // a device that cannot switch stays as it is
    return;
  }
  TScene* scene = scenes_.Active();
  if (scene == nullptr) return;
  scenes_.Apply(scene->Act(action));
  if (scenes_.Active() != scene) heldFire_.Drop();  // a hold ends with the screen it began on
}

void Tfmain::Input(TInput input, TPoint at) {
  if (closing_) return;
  const TScene* scene = scenes_.Active();
  const TInputContext context = scene != nullptr ? scene->Context() : TInputContext::None;
  if (const auto action = Bindings.Find(context, input)) Act(TAction{*action, at});
}

TInputContext Tfmain::InputContext() const {
  const TScene* scene = scenes_.Active();
  return scene != nullptr ? scene->Context() : TInputContext::None;
}

void Tfmain::FormKeyDown(uint16_t& key, TShiftState shift) {
  const TInput input{TInputKind::Key, key, (shift & ssAlt) != 0};
  heldFire_.Press(InputContext(), input);
  Input(input, TPoint{});
}

// A held key repeats as further presses, except the fire key while holding it fires by itself.
void Tfmain::FormKeyRepeat(uint16_t& key, TShiftState shift) {
  const TInput input{TInputKind::Key, key, (shift & ssAlt) != 0};
  if (!HoldToFire || !heldFire_.Fires(InputContext(), input)) Input(input, TPoint{});
}

void Tfmain::FormKeyUp(uint16_t& key, TShiftState) {
  heldFire_.Release(TInput{TInputKind::Key, key});
}

void Tfmain::FormMouseDown(int32_t button, TShiftState, int32_t x, int32_t y) {
  heldFire_.Press(InputContext(), TInput{TInputKind::MouseDown, button});
  Input(TInput{TInputKind::MouseDown, button}, TPoint{x, y});
}

void Tfmain::FormMouseMove(TShiftState, int32_t x, int32_t y) {
  if (closing_) return;
  pad_.MouseMoved(TPoint{x, y});
  Input(TInput{TInputKind::MouseMove, 0}, TPoint{x, y});
}

void Tfmain::FormMouseUp(int32_t button, TShiftState, int32_t x, int32_t y) {
  heldFire_.Release(TInput{TInputKind::MouseDown, button});
  Input(TInput{TInputKind::MouseUp, button}, TPoint{x, y});
}

void Tfmain::FormPadButtonDown(TPadButton button) {
  heldFire_.Press(InputContext(), TInput{TInputKind::PadButton, static_cast<int32_t>(button)});
  if (!closing_) pad_.ButtonDown(button, padSink_);
}

void Tfmain::FormPadButtonUp(TPadButton button) {
  heldFire_.Release(TInput{TInputKind::PadButton, static_cast<int32_t>(button)});
}

void Tfmain::FormPadSticks(const TPadSticks& sticks) {
  if (!closing_) pad_.Sticks(sticks, padSink_);
}

void Tfmain::FormPadRemoved() {
  if (!closing_) pad_.Removed(padSink_);
}

TInputContext Tfmain::TPadSink::Context() const {
  const TScene* scene = form_.scenes_.Active();
  return scene != nullptr ? scene->Context() : TInputContext::None;
}

std::optional<TPoint> Tfmain::TPadSink::Cursor() const {
  const TScene* scene = form_.scenes_.Active();
  return scene != nullptr ? scene->Cursor() : std::nullopt;
}

void Tfmain::TPadSink::Act(const TAction& action) {
  const auto before = Cursor();
  form_.Act(action);
  // The mouse goes on from where the pad left the cursor.
  if (const auto after = Cursor(); after && after != before) form_.Application.MoveMouse(form_.PDraw, *after);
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
  events.OnKeyRepeat = [this](uint16_t& key, TShiftState shift) { FormKeyRepeat(key, shift); };
  events.OnKeyUp = [this](uint16_t& key, TShiftState shift) { FormKeyUp(key, shift); };
  events.OnActivate = [this] { FormActivate(); };
  events.OnDeactivate = [this] { FormDeactivate(); };
  events.OnCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };
  events.OnClose = [this] { FormClose(); };
  events.OnSoundDeviceChange = [this](const std::string& line) { WriteLog(LogPath(Shell), LogLine("> " + line)); };
  events.Pad.OnButtonDown = [this](TPadButton button) { FormPadButtonDown(button); };
  events.Pad.OnButtonUp = [this](TPadButton button) { FormPadButtonUp(button); };
  events.Pad.OnSticks = [this](const TPadSticks& sticks) { FormPadSticks(sticks); };
  events.Pad.OnRemoved = [this] { FormPadRemoved(); };
  return events;
}
