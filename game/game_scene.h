// The running game as a scene. It owns everything a game is played and drawn with: the world,
// the rough patches' filing, the sounds a tick makes, the draw list, the game's textures and
// its font. The new-game tick and the quick save fill its world; the shell hands it its
// shared resources and the host that reads and writes saves.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "game/game_host.h"
#include "game/sound_events.h"
#include "game/view_options.h"
#include "game/walk.h"
#include "game/world.h"
#include "gfx/draw_list.h"
#include "gui/scene.h"
#include "platform/types.h"

class TCanvFont;
struct TShellResources;
struct TSprites;

// A left click's map point must keep this far from the map's edge to become a walk target.
inline constexpr int64_t kClickMargin = 50;

class TGameScene : public TScene {
 public:
  explicit TGameScene(TShellResources& shell, TGameHost host = {});
  ~TGameScene() override;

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

  // One tick of the world: its rules, its picture in the draw list, its sounds played.
  TSceneRequest Process() override;
  void Render() override;
  TSceneRequest Act(const TAction& action) override;
  std::optional<TPoint> Cursor() const override;

  // The game being played; a fresh value is a world at program start.
  TWorld World;

  // The last tick's sorted sprites (the list takes none before Start), the textures they name,
  // the queue of what the world did that can be heard, and the frame's target for the tick.
  const TPDR_ZBuffer& DrawList() const { return drawList_; }
  TPDR_ZBuffer& DrawList() { return drawList_; }
  const TGameTextures& Textures() const { return textures_; }
  TGameTextures& Textures() { return textures_; }
  TCanvFont* Font() const { return font_.get(); }
  TSoundEvents& SoundEvents() { return soundEvents_; }
  TSprites Sprites();

  // What the ticks this scene ran have seen happen, over every game since it was made: what
  // the player feels in his hands and a recording's tally follow it without looking into the
  // rules. Counted from what the ticks let be heard, the one place they tell of it.
  struct TCounts {
    uint64_t ShotsFired = 0;
    uint64_t EnemiesHit = 0;
    uint64_t Kills = 0;
    uint64_t PlayerHits = 0;
  };
  const TCounts& Counts() const { return counts_; }
  uint32_t PlayerHits() const { return static_cast<uint32_t>(counts_.PlayerHits); }

  // Where quick saves go and come from: the shell's host, or a recording's while one is watched.
  void SetHost(TGameHost host) { host_ = std::move(host); }
  const TGameHost& Host() const { return host_; }
  // Quiet, the ticks' sounds are dropped instead of played: a watched game skipping ahead or
  // running fast would be a din.
  void SetQuiet(bool quiet) { quiet_ = quiet; }

  // How the frames are drawn; the next tick's frame takes them.
  void SetViewOptions(const TViewOptions& options) { viewOptions_ = options; }
  const TViewOptions& ViewOptions() const { return viewOptions_; }

 private:
  void Fire();
  void QuickSave();
  void QuickLoad();
  std::string QuickSavePath() const;

  TShellResources& shell_;
  TGameHost host_;
  TGameTextures textures_;
  TPDR_ZBuffer drawList_;
  std::unique_ptr<TCanvFont> font_;
  TSoundEvents soundEvents_;
  TPatchGrid roughPatchGrid_;  // the world's rough patches filed by place, rebuilt each tick
  TCounts counts_;
  bool quiet_ = false;
  TViewOptions viewOptions_;
};
