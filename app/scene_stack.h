// The scenes the shell runs: every scene it owns, in the order they start and stop, and the
// ones running now, the active one on top (the pause over the game). Only the shell changes
// them, by the requests the scenes return.
//
// Two moments are not scenes but one tick of the shell's own: quitting (the tick closes the
// main form) and making a new map (the tick generates the world, then the game runs). While
// one is due, no scene runs: a frame shows only the shell's black picture and input goes
// nowhere.
#pragma once

#include <optional>
#include <vector>

#include "gui/scene.h"

class TSceneStack {
 public:
  // Scenes in the order they start and stop.
  void Add(TScene& scene) { all_.push_back(&scene); }
  const std::vector<TScene*>& All() const { return all_; }

  // The scene that takes ticks, frames and actions; none while quitting or making a map.
  TScene* Active() const { return running_.empty() ? nullptr : running_.back(); }
  // The active scene's number, or the moment's own (1 quitting, 2 making a map).
  TSceneId ActiveId() const;
  // Whether the scene runs, active or waiting under another.
  bool Runs(const TScene& scene) const {
    for (const TScene* s : running_)
      if (s == &scene) return true;
    return false;
  }
  // The shell's own tick that is due instead of a scene's, if any.
  bool QuitDue() const { return due_ == TSceneId::Quit; }
  bool NewGameDue() const { return due_ == TSceneId::NewGame; }

  // Carries out a request of the active scene, or of the shell itself. Switching to a scene
  // that is not listed leaves nothing running, as an unknown scene id did.
  void Apply(const TSceneRequest& request);

 private:
  TScene* Find(TSceneId id) const;
  void LeaveAll();

  std::vector<TScene*> all_;
  std::vector<TScene*> running_;         // bottom to top
  std::optional<TSceneId> due_;          // quitting or a new map, while no scene runs
  TSceneId asked_ = TSceneId::MainMenu;  // the last switch's target, listed or not
};
