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
  if (int64_t{GetTickCount() - PlayerAnimTick} >= PlayerAnimInterval && PlayerTargetX != -1) {
    PlayerFrame = PlayerFrame == 14 ? 0 : SaturatingAdd(PlayerFrame, 1);
    PlayerAnimTick = GetTickCount();
    PlayerAnimInterval = 20;
  }
}

// The player is drawn at the screen centre; the cursor's direction from there is the aim.
// A cursor exactly on the centre keeps the previous aim.
void UpdateAim() {
  if (const auto aim = HeadingTo(400, 300, MouseX, MouseY, THeadingForm::Inclusive)) PlayerAimAngle = *aim;
}

void TestEndOfGame(int32_t livingEnemies) {
  if (livingEnemies == 0) GameWon = true;
  if (PlayerHP <= 0) {
    PlayerHP = 0;
    GameLost = true;
  }
}

}  // namespace

bool GameRunning() {
  return !GameWon && !GameLost;
}

void UpdateViewRect() {
  // Kept inside the 32-bit range with room for the width, whatever position a saved game set.
  constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  const int32_t left =
      static_cast<int32_t>(std::clamp<int64_t>(int64_t{Rnd(PlayerX)} - 400, kMin, kMax - 800));
  const int32_t top =
      static_cast<int32_t>(std::clamp<int64_t>(int64_t{Rnd(PlayerY)} - 300, kMin, kMax - 600));
  ViewRect = TRect{left, top, left + 800, top + 600};
}

void GameSceneProcess() {
  if (Enemies == nullptr || Bullets == nullptr || BloodSpots == nullptr) return;

  // Nothing moves the rough patches during a tick; every walk step of it looks them up here.
  static TPatchGrid patches;
  patches.Build();

  if (GameRunning()) {
    AnimatePlayer();
    WalkStep(TWalker{PlayerX, PlayerY, PlayerTargetX, PlayerTargetY, PlayerSpeed, PlayerWalkAngle,
                     PlayerFrame, PlayerStepTick},
             kPlayerWalk, &patches);
  }
  UpdateViewRect();
  if (GameRunning()) {
    const int32_t count = std::clamp(Enemies->Count, 0, kMaxEnemies);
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
