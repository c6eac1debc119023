// The running game as a scene: it loads the game's textures and font once, plays the world
// tick by tick, draws it, and takes the player's actions. The world itself is the game's one
// value (game/world.h), which the new-game scene and the saved-game code also fill.
#pragma once

#include <cstdint>
#include <optional>

#include "game/game_host.h"
#include "gui/scene.h"
#include "platform/types.h"

// A left click's map point must keep this far from the map's edge to become a walk target.
inline constexpr int64_t kClickMargin = 50;

class TGameScene : public TScene {
 public:
  explicit TGameScene(TGameHost host = {}) : host_(std::move(host)) {}

  TSceneId Id() const override { return TSceneId::Game; }
  TInputContext Context() const override { return TInputContext::Game; }

  void Start() override;  // the game's textures, draw list and font
  void Stop() override;
  // The outdoors starts with a world to play, holds still under the pause and stops when
  // the player leaves.
  void Enter() override;
  void Leave() override;
  void Cover() override;
  void Uncover() override;

  // One tick of the world; refills and sorts DrawList and plays the tick's sounds.
  TSceneRequest Process() override;
  void Render() override;
  TSceneRequest Act(const TAction& action) override;
  std::optional<TPoint> Cursor() const override;

 private:
  void WalkTo(TPoint screen);
  void Fire();
  void QuickSave();
  void QuickLoad();

  TGameHost host_;
};
