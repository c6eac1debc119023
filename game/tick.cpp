#include "game/tick.h"

#include <algorithm>
#include <limits>

#include "game/bullets.h"
#include "game/composition.h"
#include "game/enemies.h"
#include "game/game_scene.h"
#include "game/heading.h"
#include "game/walk.h"
#include "game/world.h"
#include "platform/clock.h"

namespace {

void AnimatePlayer() {
  if (int64_t{GetTickCount() - World.Player.AnimTick} >= World.Player.AnimInterval && World.Player.TargetX != -1) {
    World.Player.Frame = World.Player.Frame == 14 ? 0 : SaturatingAdd(World.Player.Frame, 1);
    World.Player.AnimTick = GetTickCount();
    World.Player.AnimInterval = 20;
  }
}

// The player is drawn at the screen centre; the cursor's direction from there is the aim.
// A cursor exactly on the centre keeps the previous aim.
void UpdateAim() {
  if (const auto aim = HeadingTo(400, 300, World.MouseX, World.MouseY, THeadingForm::Inclusive)) World.PlayerAimAngle = *aim;
}

void TestEndOfGame(int32_t livingEnemies) {
  if (livingEnemies == 0) World.GameWon = true;
  if (World.PlayerHP <= 0) {
    World.PlayerHP = 0;
    World.GameLost = true;
  }
}

}  // namespace

bool GameRunning() {
  return !World.GameWon && !World.GameLost;
}

void UpdateViewRect() {
  // Kept inside the 32-bit range with room for the width, whatever position a saved game set.
  constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  const int32_t left =
      static_cast<int32_t>(std::clamp<int64_t>(int64_t{Rnd(World.Player.X)} - 400, kMin, kMax - 800));
  const int32_t top =
      static_cast<int32_t>(std::clamp<int64_t>(int64_t{Rnd(World.Player.Y)} - 300, kMin, kMax - 600));
  World.ViewRect = TRect{left, top, left + 800, top + 600};
}

void GameSceneProcess() {
  // Nothing moves the rough patches during a tick; every walk step of it looks them up here.
  static TPatchGrid patches;
  patches.Build();

  if (GameRunning()) {
    AnimatePlayer();
    WalkStep(TWalker{World.Player.X, World.Player.Y, World.Player.TargetX, World.Player.TargetY, World.Player.Speed, World.Player.WalkAngle,
                     World.Player.Frame, World.Player.StepTick},
             kPlayerWalk, &patches);
  }
  UpdateViewRect();
  if (GameRunning()) {
    const int32_t count = std::clamp(World.Enemies.Count, 0, kMaxEnemies);
    for (int32_t i = 0; i < count; ++i) UpdateEnemy(i, &patches);
  }

  BeginFrame();
  if (GameRunning()) BulletPass();
  QueueScenery();
  if (GameRunning()) {
    UpdateAim();
    QueueMarkers();
    QueuePlayer();
    TestEndOfGame(QueueEnemies());
  }
  BloodPass();
  QueueMinimapFrame();
  FinishFrame();
}
