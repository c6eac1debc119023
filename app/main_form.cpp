#include "app/main_form.h"

#include <cstdio>
#include <ctime>
#include <exception>

#include "app/command_line.h"
#include "app/log.h"
#include "app/version.h"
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
#include "records/carried_state.h"
#include "records/recording_reader.h"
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
      pause_(Shell),
      options_(
          Shell, Settings,
          TOptionsEnvironment{[] { return Audio::Muted(); }, [this] { return Application.Gamepads().HasRumble(); },
                              [this] { return PDraw.FullScreen(); }, [this] { return PDraw.VSync; }},
          [this](TOptionsChange change) { OptionsChanged(change); }, [this] { SaveSettings(); }),
      watch_(Shell, game_),
      records_(Shell, watch_, [this] { return recorder_.Folder(); }) {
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
  scenes_.Add(options_);
  scenes_.Add(watch_);
  scenes_.Add(records_);
  game_.SetHost(RecordingHost());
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
void Tfmain::LogFatal(const std::string& message, const std::string& reason) {
  const std::string line = LogLine(message);
  WriteLog(LogPath(Shell), line);
  std::fprintf(stderr, "%s", line.c_str());
  if (!reason.empty()) std::fprintf(stderr, "vorlix: %s\n", reason.c_str());
  startFailed_ = true;
  Application.Terminate();
}

void Tfmain::FormCreate(const std::vector<std::string>& args) {
  FormCreate(ParseCommandLine(args));
}

void Tfmain::FormCreate(const TCommandLine& options) {
  if (const auto answer = AnswerWithoutPlaying(options)) {
    std::fprintf(stderr, "%s", answer->Err.c_str());
    startFailed_ = true;
    Application.Terminate();
    return;
  }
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
    LoadSettings();
    if (RecordsGames) {
      std::string folder = PerUserDataFolder();
      if (folder.empty()) folder = Shell.WriteDir();
      recorder_.SetFolder(SubFolder(folder, "replays"));
      if (recorder_.Folder().empty())
        WriteLog(LogPath(Shell), LogLine("> Games are not recorded: there is no folder \"replays\" in \"" + folder +
                                         "\" and none can be made"));
      recorder_.SetProgramVersion(kVorlixVersion);
      recorder_.OnProblem = [this](const std::string& problem) { WriteLog(LogPath(Shell), LogLine("> " + problem)); };
    }
    commandLineNoVSync_ = options.NoVSync;
    commandLineWindowed_ = options.Windowed;
    PDraw.VSync = Settings.VSync && !options.NoVSync;
    PDraw.Windowed = !Settings.FullScreen || options.Windowed;

    // A device failure is logged but start-up goes on: the loads below then find no device
    // and produce nothing, and the termination request ends the program before a frame.
    // The log lines stay as they always were; stderr says what went wrong in the system's
    // words as well (a video mode cannot fail on its own when the device is not up).
    if (PDraw.Initialize() != 0) LogFatal("> Error initializing PowerDraw!", PDraw.LastError());
    if (PDraw.SetVideoMode() != 0)
      LogFatal("> Error initializing video mode!", PDraw.Initialized() ? PDraw.LastError() : "");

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

    ApplySettings();
    Apply(TSceneRequest::Switch(TSceneId::MainMenu));
    // A recording named on the command line is shown at once; leaving it finds the menu.
    if (!options.ReplayFile.empty()) Watch(options.ReplayFile);

    PTimer.MayRender = true;
    PTimer.MayProcess = true;
  } catch (const std::exception& e) {
    LogFatal("> FATAL ERROR: Initialization failed!", e.what());
  } catch (...) {
    LogFatal("> FATAL ERROR: Initialization failed!");
  }
}

void Tfmain::FormActivate() {
  AppActive = true;
}

void Tfmain::FormDeactivate() {
  // Back in the window, the player finds the pause rather than a fight already going on.
  if (Settings.PauseOnFocusLoss && AppActive && scenes_.Active() == &game_) Act(Command(TActionKind::Pause));
  AppActive = false;
  heldFire_.Drop();
}

void Tfmain::FormPointerCapture(bool captured) {
  heldFire_.Drop();
  if (!captured) {
    pausedForPointer_ = scenes_.Active() == &game_;
    if (pausedForPointer_) Act(Command(TActionKind::Pause));
    return;
  }
  if (pausedForPointer_ && scenes_.Active() == &pause_) Act(Command(TActionKind::Resume));
  pausedForPointer_ = false;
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
  // A game still going when the program closes is recorded to here.
  if (recorder_.Recording()) recorder_.End(game_.World, TGameEnd::ProgramClosed, GameTotals());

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
  // The whole tick sees one moment, which a recording can hold.
  const uint32_t now = GetTickCount();
  const TTickCountHold hold(now);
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
    const TCarriedState carried = CarriedState(game_.World);
    NewGame(game_.World, Settings.Difficulty);
    recorder_.Begin(carried, LastSeed(), now, Settings.Difficulty, game_.World, GameTotals(), std::time(nullptr));
    Apply(TSceneRequest::Switch(TSceneId::Game));
    return;
  }
  TScene* scene = scenes_.Active();
  if (scene == nullptr) return;
  // The gamepad's sticks act between ticks, as a mouse would.
  if (scene == &game_) pad_.GameTick(game_.World, padSink_);
  // A fire input held down shoots again when due, as a click would.
  if (HoldToFire && scenes_.Active() == &game_ && heldFire_.Tick(game_.Context()))
    Act(TAction{TActionKind::Fire, game_.Cursor().value_or(TPoint{})});
  TScene* ticking = scenes_.Active();  // the pad or a held fire may have changed it
  if (ticking == nullptr) return;
  Apply(ticking->Process());
  if (ticking == &game_) recorder_.Tick(now, game_.World);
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
  if (FpsFont && Settings.ShowFps) FpsFont->TextOut(FpsText(), 0, 0, 256, kFpsColor, 0, 0);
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
    // The player's choice from now on, as if made on the options screen.
    commandLineWindowed_ = false;
    Settings.FullScreen = PDraw.FullScreen();
    if (scenes_.Active() != &options_) SaveSettings();
    return;
  }
  TScene* scene = scenes_.Active();
  if (scene == nullptr) return;
  // The action and what it does see one moment, which a recording can hold.
  const uint32_t now = GetTickCount();
  const TTickCountHold hold(now);
  if (scene == &game_) recorder_.Action(action, now);
  Apply(scene->Act(action));
  if (scenes_.Active() != scene) heldFire_.Drop();  // a hold ends with the screen it began on
}

void Tfmain::Input(TInput input, TPoint at) {
  if (closing_) return;
  TScene* scene = scenes_.Active();
  if (scene != nullptr && scene->TakesRawInput()) {
    Apply(scene->RawInput(input));
    return;
  }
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
  // A screen waiting for a new key takes a fresh press, not the key that began the wait; and
  // the pause, which any key ends, is ended by a fresh press too, not by the P that opened it
  // still held down.
  if (const TScene* scene = scenes_.Active(); scene != nullptr && scene->TakesRawInput()) return;
  if (InputContext() == TInputContext::Pause) return;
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
  if (closing_) return;
  if (TScene* scene = scenes_.Active(); scene != nullptr && scene->TakesRawInput()) {
    Apply(scene->RawInput(TInput{TInputKind::PadButton, static_cast<int32_t>(button)}));
    return;
  }
  heldFire_.Press(InputContext(), TInput{TInputKind::PadButton, static_cast<int32_t>(button)});
  pad_.ButtonDown(button, padSink_);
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

void Tfmain::LoadSettings() {
  if (!KeepsSettings) return;
  std::string folder = PerUserConfigFolder();
  if (folder.empty()) folder = Shell.WriteDir();
  if (folder.empty()) return;
  settingsPath_ = folder + "settings.ini";
  TSettingsFile file = LoadSettingsFile(settingsPath_);
  for (const std::string& problem : file.Problems) WriteLog(LogPath(Shell), LogLine("> " + problem));
  Settings = file.Settings;
  savedSettings_ = Settings;
  foreignSettings_ = std::move(file.Foreign);
}

void Tfmain::SaveSettings() {
  if (settingsPath_.empty() || Settings == savedSettings_) return;
  try {
    SaveSettingsFile(settingsPath_, Settings, foreignSettings_);
    savedSettings_ = Settings;
  } catch (const EFileError& e) {
    // The settings stay in force for this run; the file keeps what it had.
    WriteLog(LogPath(Shell), LogLine(std::string("> Settings not saved: ") + e.what()));
  }
}

void Tfmain::ApplySettings() {
  Bindings = Settings.Bindings;
  Audio::SetVolumes(TVolumes{Settings.MasterVolume, Settings.EffectsVolume, Settings.AmbienceVolume});
  if (PDraw.Initialized()) {
    const bool fullScreen = Settings.FullScreen && !commandLineWindowed_;
    if (PDraw.FullScreen() != fullScreen) PDraw.ToggleFullScreen();
    PDraw.SetVSync(Settings.VSync && !commandLineNoVSync_);
    PDraw.SetScaling(Settings.Scaling);
  }
  PTimer.MaxFps = Settings.FrameCap;
  menu_.HoldPulse(Settings.ReducedFlashing);
  game_.SetViewOptions(TViewOptions{Settings.MinimapShapes});
  HoldToFire = Settings.HoldToFire;
  pad_.SetTuning(PadTuning(Settings.StickDeadZone, Settings.AimDistance));
  Rumble = Settings.Rumble;
  RumbleStrength = Settings.RumbleStrength;
}

void Tfmain::OptionsChanged(TOptionsChange change) {
  switch (change) {
    case TOptionsChange::Mute:
      Audio::SetMuted(!Audio::Muted());
      return;
    // The player's own choice here overrides the command line's for the rest of the run.
    case TOptionsChange::FullScreen:
      commandLineWindowed_ = false;
      break;
    case TOptionsChange::VSync:
      commandLineNoVSync_ = false;
      break;
    default:
      break;
  }
  ApplySettings();
  switch (change) {
    case TOptionsChange::MasterVolume:
      PlayVolumeSample(TVolumeSample::Master);
      break;
    case TOptionsChange::EffectsVolume:
      PlayVolumeSample(TVolumeSample::Effects);
      break;
    case TOptionsChange::AmbienceVolume:
      PlayVolumeSample(TVolumeSample::Ambience);
      break;
    default:
      break;
  }
}

bool Tfmain::Watch(const std::string& path) {
  try {
    watch_.Show(std::make_shared<const TRecording>(ReadRecording(ReadWholeFile(path))));
  } catch (const std::exception& e) {
    const std::string line = LogLine("> Cannot watch \"" + path + "\": " + e.what());
    WriteLog(LogPath(Shell), line);
    std::fprintf(stderr, "%s", line.c_str());
    return false;
  }
  Apply(TSceneRequest::Switch(TSceneId::Watch));
  return true;
}

void Tfmain::Apply(const TSceneRequest& request) {
  scenes_.Apply(request);
  if (recorder_.Recording() && !scenes_.Runs(game_)) recorder_.End(game_.World, TGameEnd::LeftToMenu, GameTotals());
}

TGameHost Tfmain::RecordingHost() {
  TGameHost host;
  host.SaveGame = [this](const TWorld& world, const std::string& file) {
    SaveGame(world, file);
    recorder_.QuickSaved();
  };
  host.LoadGame = [this](TWorld& world, const std::string& file) {
    if (file.empty() || !FileExists(NativePath(file))) return false;
    // The recording keeps the very bytes loaded: the file may change later.
    std::vector<uint8_t> bytes = ReadWholeFile(NativePath(file));
    LoadGameFromBytes(world, bytes, file);
    recorder_.QuickLoaded(std::move(bytes));
    return true;
  };
  return host;
}

TGameStats Tfmain::GameTotals() const {
  const TGameScene::TCounts& c = game_.Counts();
  return TGameStats{0, c.Kills, c.PlayerHits, c.ShotsFired, c.EnemiesHit};
}

void Tfmain::EndThroughError(const std::string& message) {
  const std::string path = recorder_.Abandon();
  WriteLog(LogPath(Shell), LogLine("> ERROR: " + message));
  if (!path.empty()) WriteLog(LogPath(Shell), LogLine("> The game so far is recorded in \"" + path + "\""));
  std::fprintf(stderr, "vorlix: %s\n", message.c_str());
  if (!path.empty()) std::fprintf(stderr, "vorlix: the game so far is recorded in \"%s\"\n", path.c_str());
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
  events.OnPointerCapture = [this](bool captured) { FormPointerCapture(captured); };
  events.OnSoundDeviceChange = [this](const std::string& line) { WriteLog(LogPath(Shell), LogLine("> " + line)); };
  events.Pad.OnButtonDown = [this](TPadButton button) { FormPadButtonDown(button); };
  events.Pad.OnButtonUp = [this](TPadButton button) { FormPadButtonUp(button); };
  events.Pad.OnSticks = [this](const TPadSticks& sticks) { FormPadSticks(sticks); };
  events.Pad.OnRemoved = [this] { FormPadRemoved(); };
  return events;
}
