// The game scene: its start-up, teardown, tick, picture and actions.
#include "game/game_scene.h"

#include <algorithm>
#include <exception>
#include <string>

#include "game/bullets.h"
#include "game/game_host.h"
#include "game/game_render.h"
#include "game/game_sounds.h"
#include "game/new_game.h"
#include "game/sound_events.h"
#include "game/tick.h"
#include "game/world.h"
#include "gfx/canv_font.h"
#include "gfx/draw_list.h"
#include "gfx/shell_resources.h"
#include "platform/agf_image.h"
#include "platform/clock.h"
#include "platform/error_report.h"
#include "platform/files.h"
#include "platform/numeric.h"
#include "platform/power_draw.h"

namespace {

struct TGameTexture {
  TAGFImage** Variable;
  const char* File;
  int32_t PatternWidth, PatternHeight, TextureWidth, TextureHeight, Format;
};

// The sprites rely on these exact pattern grids: pattern n is the n-th cell row by row.
const TGameTexture kGameTextures[] = {
    {&GroundTexture, "img\\dirt2.jpg", 0, 0, 512, 512, D3DFMT_R5G6B5},
    {&RoughTexture, "img\\rough.tga", 86, 51, 256, 256, D3DFMT_A8R8G8B8},
    {&TreeTexture, "img\\tree.tga", 128, 128, 256, 256, D3DFMT_A8R8G8B8},
    {&BloodTexture, "img\\blood.tga", 0, 0, 64, 64, D3DFMT_A8R8G8B8},
    {&ManTexture, "img\\man.tga", 64, 64, 512, 512, D3DFMT_A8R8G8B8},
};

// Empty when there is nowhere to write.
std::string QuickSavePath() {
  const std::string folder = WriteDir();
  return folder.empty() ? "" : folder + "auto.vsf";
}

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

void LeftClick(int32_t x, int32_t y) {
  World.ClickRefused = true;
  World.ClickX = SaturateToInt32(static_cast<int64_t>(World.ViewRect.Left) + x);
  World.ClickY = SaturateToInt32(static_cast<int64_t>(World.ViewRect.Top) + y);
  World.ClickTick = GetTickCount();
  if (World.ClickX < kClickMargin || World.ClickX > static_cast<int64_t>(World.MapWidth) - kClickMargin ||
      World.ClickY < kClickMargin || World.ClickY > static_cast<int64_t>(World.MapHeight) - kClickMargin) {
    SoundEvents.Queue(TSound::RefusedClick, World.ClickX, World.ClickY, kSoundOfPlayer);
    return;  // the tick shows the refused-click marker; the old target stays
  }
  World.ClickRefused = false;
  World.Player.TargetX = World.ClickX;
  World.Player.TargetY = World.ClickY;
  World.Player.Speed = 2.0;
  World.Player.AnimInterval = 10;
}

}  // namespace

void TGameScene::Start() {
  World.Bullets.Count = 0;
  World.Enemies.Count = 0;
  World.BloodSpots.Count = 0;
  for (const TGameTexture& t : kGameTextures) {
    *t.Variable = new TAGFImage(&PDraw());
    // A missing picture only means its sprites draw nothing; an undecodable one throws.
    (void)(*t.Variable)
        ->LoadFromFile(AppDir + t.File, t.PatternWidth, t.PatternHeight, t.TextureWidth, t.TextureHeight,
                       t.Format);
  }
  DrawList = new TPDR_ZBuffer();
  DrawList->Init(512);
  GameFont = new TCanvFont(&PDraw());
  GameFont->LoadFromFile(AppDir + "img\\tahoma.gft");
}

void TGameScene::Stop() {
  for (const TGameTexture& t : kGameTextures) {
    if (*t.Variable == nullptr) continue;
    (*t.Variable)->ReleaseTextures();
    delete *t.Variable;
    *t.Variable = nullptr;
  }
  ClearGroundTiles();
  if (GameFont != nullptr) {
    GameFont->Release();
    delete GameFont;
    GameFont = nullptr;
  }
  if (DrawList != nullptr) {
    DrawList->Release();
    delete DrawList;
    DrawList = nullptr;
  }
}

void TGameScene::Enter() {
  StartWorldSounds();
}

void TGameScene::Leave() {
  StopWorldSounds();
}

void TGameScene::Cover() {
  PauseWorldSounds();
}

void TGameScene::Uncover() {
  ResumeWorldSounds();
}

TSceneRequest TGameScene::Process() {
  WorldTick(World, RoughPatchGrid);
  PlayQueuedSounds(World);
  return TSceneRequest::None();
}

void TGameScene::Render() {
  RenderGame();
}

TSceneRequest TGameScene::Act(const TAction& action) {
  const bool over = !GameRunning(World);
  switch (action.Kind) {
    case TActionKind::Aim:
      World.MouseX = action.At.X;
      World.MouseY = action.At.Y;
      break;
    case TActionKind::WalkTo:
      if (!over) LeftClick(action.At.X, action.At.Y);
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
  if (LaunchBullet(World, 0, World.PlayerAimAngle, static_cast<long double>(World.ViewRect.Left) + 400,
                   static_cast<long double>(World.ViewRect.Top) + 300)) {
    SoundEvents.Queue(TSound::PlayerShot, World.Player.X, World.Player.Y, kSoundOfPlayer);
  }
}

void TGameScene::QuickSave() {
  const std::string path = QuickSavePath();
  if (path.empty())
    throw EFileError("Cannot save: neither the game's folder nor a home folder can be written to");
  CallHost(host_.SaveGame, path);
}

void TGameScene::QuickLoad() {
  const std::string path = QuickSavePath();
  if (path.empty() || !FileExists(NativePath(path))) return;
  RunReportingErrors([&] {
    CallHost(host_.LoadGame, path);
    // A loaded world replaces the one playing, and the old world's sounds go with it.
    StartWorldSounds();
  });
}
