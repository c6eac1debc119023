// A screen of the program (the main menu, the game, the pause) as the shell runs it. A scene
// keeps its own state and never switches scenes itself: what it does with a tick or an action
// ends in a request, and only the shell acts on requests.
#pragma once

#include <cstdint>
#include <optional>

#include "gui/action.h"
#include "gui/input.h"

// The scenes' numbers, as the replays' snapshots and the log know them. Quitting and the
// generation of a new map each take one tick of their own, so they have numbers too.
enum class TSceneId : uint8_t {
  MainMenu = 0,
  Quit = 1,
  NewGame = 2,
  Game = 10,
  Pause = 11,
  Options = 12,
  Watch = 13,
  Records = 14,
};

struct TSceneRequest {
  enum TKind : uint8_t {
    Stay,      // nothing changes
    SwitchTo,  // Target replaces every scene that runs
    OpenOver,  // Target runs over the scene that asks, which waits under it
    Close,     // the asking scene ends; the one under it runs again
    Quit,      // the program ends at the next tick
  };
  TKind Kind = Stay;
  TSceneId Target = TSceneId::MainMenu;

  static TSceneRequest None() { return {}; }
  static TSceneRequest Switch(TSceneId to) { return {SwitchTo, to}; }
  static TSceneRequest Open(TSceneId over) { return {OpenOver, over}; }
  static TSceneRequest CloseThis() { return {Close, TSceneId::MainMenu}; }
  static TSceneRequest QuitProgram() { return {Quit, TSceneId::Quit}; }
  friend bool operator==(const TSceneRequest&, const TSceneRequest&) = default;
};

class TScene {
 public:
  virtual ~TScene() = default;

  virtual TSceneId Id() const = 0;
  // The bindings that turn the player's input into this scene's actions.
  virtual TInputContext Context() const = 0;

  // Once at program start, in the order the shell lists its scenes, and once at the close.
  // Loading and releasing what the scene draws with happens here, never on a switch.
  virtual void Start() {}
  virtual void Stop() {}

  // The shell's transitions: the scene becomes the one that runs (Enter), stops running
  // (Leave), has another opened over it (Cover), or runs again once that one closes (Uncover).
  virtual void Enter() {}
  virtual void Leave() {}
  virtual void Cover() {}
  virtual void Uncover() {}

  // One tick.
  virtual TSceneRequest Process() { return TSceneRequest::None(); }
  // One frame, between the shell's clearing and its frame-rate text.
  virtual void Render() {}
  // One action of the player, taken the moment it comes.
  virtual TSceneRequest Act(const TAction& action) {
    (void)action;
    return TSceneRequest::None();
  }
  // While true, the player's presses come to RawInput as they are, before the binding table
  // reads them: the options screen waiting for a new key takes the key itself.
  virtual bool TakesRawInput() const { return false; }
  virtual TSceneRequest RawInput(const TInput& input) {
    (void)input;
    return TSceneRequest::None();
  }
  // Where the scene's own cursor stands, for a scene that draws one: the shell keeps the
  // system's pointer there when an action other than the mouse's moves it.
  virtual std::optional<TPoint> Cursor() const { return std::nullopt; }
};
