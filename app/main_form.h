// The main form: owns the rendering device, the frame timer and the scenes, starts the program,
// turns every input into actions through the binding table and hands them, with every tick and
// frame, to the scene that runs; acts on the scenes' requests, counts the frames presented each
// second and shuts everything down in a fixed order when it closes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "settings/bindings.h"
#include "app/command_line.h"
#include "app/held_fire.h"
#include "app/pad_actions.h"
#include "settings/pad_tuning.h"
#include "app/scene_stack.h"
#include "settings/settings.h"
#include "settings/settings_file.h"
#include "game/game_scene.h"
#include "gui/shell_resources.h"
#include "menus/main_menu.h"
#include "menus/options.h"
#include "menus/pause.h"
#include "menus/records.h"
#include "menus/watch.h"
#include "platform/gamepad.h"
#include "platform/power_draw.h"
#include "platform/power_timer.h"
#include "platform/types.h"
#include "platform/window_loop.h"
#include "records/game_recorder.h"

class TCanvFont;

class Tfmain {
 public:
  // programFolder: where the program's data lies (the running program's folder in
  // production; tests pass a folder of their own). offscreen: bring the device up on a
  // memory surface instead of a window.
  Tfmain(TApplication& application, std::string programFolder, bool offscreen = false);
  ~Tfmain();
  Tfmain(const Tfmain&) = delete;
  Tfmain& operator=(const Tfmain&) = delete;

  TApplication& Application;
  TPowerDraw PDraw;
  TPowerTimer PTimer;
  // The program's folder, where it writes, the interface texture and the device, for every scene.
  TShellResources Shell;
  // The application is active; both timer handlers do nothing while it is false.
  bool AppActive = true;

  std::unique_ptr<TCanvFont> FpsFont;
  int32_t FrameCount = 0;  // frames presented since the last once-a-second mark
  int32_t ShownFps = 0;    // frames presented between the last two marks
  uint32_t FpsTick = 0;    // tick count at the last mark

  // args: the whole command line, args[0] being the program's path.
  void FormCreate(const std::vector<std::string>& args);
  // The command line as read. One that asks for anything but a game (help, the version, an
  // option not known) starts nothing and fails start-up, complaining on stderr, without a
  // log line.
  void FormCreate(const TCommandLine& commandLine);
  // Start-up failed (a data file missing, no display, no video mode, an error while loading):
  // the program ends before a frame and says why on stderr and in the log.
  bool StartFailed() const { return startFailed_; }
  void FormActivate();
  void FormDeactivate();
  // A browser took the mouse back (Escape ends its pointer lock): a game pauses, and goes on when
  // the player's click gives the mouse back.
  void FormPointerCapture(bool captured);
  void FormCloseQuery(bool& canClose);
  void FormClose();
  void FormKeyDown(uint16_t& key, TShiftState shift);
  void FormKeyRepeat(uint16_t& key, TShiftState shift);
  void FormKeyUp(uint16_t& key, TShiftState shift);
  void FormMouseDown(int32_t button, TShiftState shift, int32_t x, int32_t y);
  void FormMouseMove(TShiftState shift, int32_t x, int32_t y);
  void FormMouseUp(int32_t button, TShiftState shift, int32_t x, int32_t y);
  void FormPadButtonDown(TPadButton button);
  void FormPadButtonUp(TPadButton button);
  void FormPadSticks(const TPadSticks& sticks);
  void FormPadRemoved();
  void PTimerProcess();
  void PTimerRender();

  // One frame of the program: the input that waits, the ticks the timer says are due, the
  // picture. False once the program is to end. The message loop, or a host's own frame
  // callback, calls it over and over.
  bool Frame();
  // Between frames, while the timer is off (nothing to tick or draw), waits briefly for input
  // instead of spinning.
  void Idle();

  // The scenes as the shell runs them, and the table that turns input into actions.
  TSceneStack& Scenes() { return scenes_; }
  const TSceneStack& Scenes() const { return scenes_; }
  TSceneId CurrentScene() const { return scenes_.ActiveId(); }
  // The game scene, whose world the new-game tick makes and the replays look at.
  TGameScene& Game() { return game_; }
  const TGameScene& Game() const { return game_; }
  TBindings Bindings = DefaultBindings();
  // A hit on the player shakes the controllers that can rumble, this strongly (percent).
  bool Rumble = true;
  int RumbleStrength = kRumbleStrengthDefault;
  // Holding an input bound to Fire in the game shoots on at a steady rate (app/held_fire.h).
  bool HoldToFire = false;
  // What the player has set, as the options screen shows it. The shell applies it on every
  // change; the command line's choices win for the run they were given to.
  TSettings Settings;
  // Read the player's settings.ini at start and write it when the options screen closes with
  // a change. Off for tests and the replay tool, which play with the defaults.
  bool KeepsSettings = false;
  // Record every game into the player's replays/ folder. Off for tests and the replay tool.
  bool RecordsGames = false;
  // The games' recorder, for the records screen and the tests.
  TGameRecorder& Recorder() { return recorder_; }
  // The program ends through an error that escaped the loop: the recording so far is kept, cut
  // short, and the log says what happened and where the recording lies.
  void EndThroughError(const std::string& message);
  // Where settings.ini lies once start-up has decided; empty when there is none.
  const std::string& SettingsPath() const { return settingsPath_; }
  // Makes the running program follow Settings: sound, display, bindings, the gamepad, the
  // screens' accessibility.
  void ApplySettings();
  // Opens the recorded game in `path` to watch; false, with the reason in the log and on
  // stderr, when it cannot be read (the program then stays where it was).
  bool Watch(const std::string& path);
  // Hands one action to the scene that runs and carries out what it asks for.
  void Act(const TAction& action);

  // Asks the application to close the form; the message loop runs the close sequence.
  void Close();
  // The form's handlers, for the message loop.
  TFormEvents Events();

  std::string FpsText() const;
  bool Closing() const { return closing_; }

  // Runs after each step of the close sequence, so tests can see what each step released.
  std::function<void()> OnReleaseStep;

 private:
  // Writes a log line, and on stderr the reason too when there is more to say than the line
  // does, and asks the application to end with start-up failed.
  void LogFatal(const std::string& message, const std::string& reason = "");
  // Releases whatever start-up created, in the order of the close sequence; runs once.
  void ReleaseAll();
  // Carries out a scene's request; a game left behind ends its recording.
  void Apply(const TSceneRequest& request);
  // The game scene's quick saves and loads, told to the recorder as well.
  TGameHost RecordingHost();
  TGameStats GameTotals() const;
  // The action an input means in the running scene, if any, handed on.
  void Input(TInput input, TPoint at);
  TInputContext InputContext() const;
  // settings.ini: read at start (its problems go to the log), written when it changed.
  void LoadSettings();
  void SaveSettings();
  // What the options screen's change touched, applied and heard.
  void OptionsChanged(TOptionsChange change);

  // The pad's view of the shell: the running scene, and the system's pointer kept on its
  // cursor as the pad moves it.
  class TPadSink : public TActionSink {
   public:
    explicit TPadSink(Tfmain& form) : form_(form) {}
    TInputContext Context() const override;
    std::optional<TPoint> Cursor() const override;
    void Act(const TAction& action) override;

   private:
    Tfmain& form_;
  };

  std::string programFolder_;
  bool closing_ = false;
  bool pausedForPointer_ = false;  // the pause open now was opened by FormPointerCapture
  bool released_ = false;
  bool startFailed_ = false;
  size_t scenesStarted_ = 0;  // how many of the listed scenes start-up got to
  uint32_t hitsFelt_ = 0;     // the game scene's count of hits on the player, as last rumbled
  TMainMenuScene menu_;
  TGameScene game_;
  TGamePauseScene pause_;
  TOptionsScene options_;
  TWatchScene watch_;
  TRecordsScene records_;
  TSceneStack scenes_;
  std::string settingsPath_;
  std::vector<TForeignEntry> foreignSettings_;  // entries of settings.ini this version does not know
  TSettings savedSettings_;                     // as settings.ini holds them
  bool commandLineNoVSync_ = false;
  bool commandLineWindowed_ = false;
  TPadActions pad_{Bindings};
  TPadSink padSink_{*this};
  THeldFire heldFire_{Bindings};
  TFormEvents events_;
  TGameRecorder recorder_;
};
