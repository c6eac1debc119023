// The game scene: its start-up, teardown, tick, picture and actions.
#include "game/game_scene.h"

#include <algorithm>
#include <exception>
#include <string>

#include "game/bullets.h"
#include "game/composition.h"
#include "game/game_host.h"
#include "game/game_render.h"
#include "game/game_sounds.h"
#include "game/new_game.h"
#include "game/sound_events.h"
#include "game/tick.h"
#include "game/world.h"
#include "gfx/canv_font.h"
#include "gfx/draw_list.h"
#include "gui/shell_resources.h"
#include "platform/agf_image.h"
#include "platform/clock.h"
#include "platform/error_report.h"
#include "platform/files.h"
#include "platform/numeric.h"
#include "platform/power_draw.h"

namespace {

struct TGameTexture {
  TAGFImage* TGameTextures::*Variable;
  const char* File;
  int32_t PatternWidth, PatternHeight, TextureWidth, TextureHeight, Format;
};

// The sprites rely on these exact pattern grids: pattern n is the n-th cell row by row.
const TGameTexture kGameTextures[] = {
    {&TGameTextures::Ground, "img\\dirt2.jpg", 0, 0, 512, 512, D3DFMT_R5G6B5},
    {&TGameTextures::Rough, "img\\rough.tga", 86, 51, 256, 256, D3DFMT_A8R8G8B8},
    {&TGameTextures::Tree, "img\\tree.tga", 128, 128, 256, 256, D3DFMT_A8R8G8B8},
    {&TGameTextures::Blood, "img\\blood.tga", 0, 0, 64, 64, D3DFMT_A8R8G8B8},
    {&TGameTextures::Man, "img\\man.tga", 64, 64, 512, 512, D3DFMT_A8R8G8B8},
};

// A damaged or unwritable quick-save file must not end the game: the player is told and
// plays on with the world as it was.
template <typename Action>
void RunReportingErrors(Action action) {
  try {
    action();
  } catch (const std::exception& e) {
    ReportError(e.what());
  }
}

void LeftClick(TWorld& w, TSoundEvents& events, int32_t x, int32_t y) {
  w.ClickRefused = true;
  w.ClickX = SaturateToInt32(static_cast<int64_t>(w.ViewRect.Left) + x);
  w.ClickY = SaturateToInt32(static_cast<int64_t>(w.ViewRect.Top) + y);
  w.ClickTick = GetTickCount();
  if (w.ClickX < kClickMargin || w.ClickX > static_cast<int64_t>(w.MapWidth) - kClickMargin ||
      w.ClickY < kClickMargin || w.ClickY > static_cast<int64_t>(w.MapHeight) - kClickMargin) {
    events.Queue(TSound::RefusedClick, w.ClickX, w.ClickY, kSoundOfPlayer);
    return;  // the tick shows the refused-click marker; the old target stays
  }
  w.ClickRefused = false;
  w.Player.TargetX = w.ClickX;
  w.Player.TargetY = w.ClickY;
  w.Player.Speed = 2.0;
  w.Player.AnimInterval = 10;
}

}  // namespace

TGameScene::TGameScene(TShellResources& shell, TGameHost host) : shell_(shell), host_(std::move(host)) {}

TGameScene::~TGameScene() = default;

TSprites TGameScene::Sprites() {
  return TSprites{&drawList_, &textures_, &shell_.GuiTexture, viewOptions_};
}

void TGameScene::Start() {
  World.Bullets.Count = 0;
  World.Enemies.Count = 0;
  World.BloodSpots.Count = 0;
  for (const TGameTexture& t : kGameTextures) {
    TAGFImage*& texture = textures_.*t.Variable;
    texture = new TAGFImage(&shell_.PDraw());
    // A missing picture only means its sprites draw nothing; an undecodable one throws.
    (void)texture->LoadFromFile(shell_.AppDir + t.File, t.PatternWidth, t.PatternHeight, t.TextureWidth,
                                t.TextureHeight, t.Format);
  }
  drawList_.Init(512);
  font_ = std::make_unique<TCanvFont>(&shell_.PDraw());
  font_->LoadFromFile(shell_.AppDir + "img\\tahoma.gft");
}

void TGameScene::Stop() {
  for (const TGameTexture& t : kGameTextures) {
    TAGFImage*& texture = textures_.*t.Variable;
    if (texture == nullptr) continue;
    texture->ReleaseTextures();
    delete texture;
    texture = nullptr;
  }
  ClearGroundTiles(World);
  if (font_) {
    font_->Release();
    font_.reset();
  }
  drawList_.Release();
}

void TGameScene::Enter() {
  soundEvents_.Clear();
  StartWorldSounds();
}

void TGameScene::Leave() {
  soundEvents_.Clear();
  StopWorldSounds();
}

void TGameScene::Cover() {
  PauseWorldSounds();
}

void TGameScene::Uncover() {
  ResumeWorldSounds();
}

TSceneRequest TGameScene::Process() {
  TSprites sprites = Sprites();
  WorldTick(World, roughPatchGrid_, soundEvents_, sprites);
  for (const TSoundEvent& event : soundEvents_) {
    switch (event.What) {
      case TSound::PlayerShot:
        ++counts_.ShotsFired;
        break;
      case TSound::EnemyHit:
        ++counts_.EnemiesHit;
        break;
      case TSound::EnemyDeath:
        ++counts_.Kills;
        break;
      case TSound::PlayerHit:
        ++counts_.PlayerHits;
        break;
      default:
        break;
    }
  }
  if (quiet_)
    soundEvents_.Clear();
  else
    PlayQueuedSounds(soundEvents_, World);
  return TSceneRequest::None();
}

void TGameScene::Render() {
  RenderGame(shell_.PDraw(), World, drawList_.Ready() ? &drawList_ : nullptr, font_.get(), shell_.GuiTexture);
}

TSceneRequest TGameScene::Act(const TAction& action) {
  const bool over = !GameRunning(World);
  switch (action.Kind) {
    case TActionKind::Aim:
      World.MouseX = action.At.X;
      World.MouseY = action.At.Y;
      break;
    case TActionKind::WalkTo:
      if (!over) LeftClick(World, soundEvents_, action.At.X, action.At.Y);
      break;
    case TActionKind::Fire:
      if (!over) Fire();
      break;
    case TActionKind::QuickLoad:  // loading also works after the end: it restarts the saved game
      QuickLoad();
      break;
    case TActionKind::QuickSave:
      if (!over) RunReportingErrors([this] { QuickSave(); });
      break;
    case TActionKind::Pause:
      if (!over) return TSceneRequest::Open(TSceneId::Pause);
      break;
    case TActionKind::OutlineView:
      World.ShowItemBounds = !World.ShowItemBounds;
      break;
    case TActionKind::BackToMenu:
      return TSceneRequest::Switch(TSceneId::MainMenu);
    default:
      break;
  }
  return TSceneRequest::None();
}

std::optional<TPoint> TGameScene::Cursor() const {
  return TPoint{World.MouseX, World.MouseY};
}

void TGameScene::Fire() {
  // Fired from the player's rounded position as of the last tick; a full list refuses it.
  if (LaunchBullet(World, 0, World.PlayerAimAngle, TExtended::FromInt(int64_t{World.ViewRect.Left} + 400),
                   TExtended::FromInt(int64_t{World.ViewRect.Top} + 300))) {
    soundEvents_.Queue(TSound::PlayerShot, World.Player.X, World.Player.Y, kSoundOfPlayer);
  }
}

// Empty when there is nowhere to write.
std::string TGameScene::QuickSavePath() const {
  const std::string folder = shell_.WriteDir();
  return folder.empty() ? "" : folder + "auto.vsf";
}

void TGameScene::QuickSave() {
  const std::string path = QuickSavePath();
  if (path.empty())
    throw EFileError("Cannot save: neither the game's folder nor a home folder can be written to");
  CallHost(host_.SaveGame, World, path);
}

void TGameScene::QuickLoad() {
  // Empty when there is nowhere to keep a save: the host then finds nothing to load.
  const std::string path = QuickSavePath();
  RunReportingErrors([&] {
    if (!host_.LoadGame || !host_.LoadGame(World, path)) return;
    // A loaded world replaces the one playing, and the old world's sounds go with it.
    soundEvents_.Clear();
    StartWorldSounds();
  });
}
