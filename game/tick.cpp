#include "game/tick.h"

#include <algorithm>
#include <limits>

#include "game/bullets.h"
#include "game/composition.h"
#include "game/enemies.h"
#include "game/game_scene.h"
#include "game/heading.h"
#include "game/sound_events.h"
#include "game/walk.h"
#include "game/world.h"
#include "platform/clock.h"
#include "platform/numeric.h"

TPatchGrid RoughPatchGrid;

namespace {

// The player is drawn at the screen centre; the cursor's direction from there is the aim.
// A cursor exactly on the centre keeps the previous aim.
void UpdateAim(TWorld& w) {
  if (const auto aim = HeadingTo(400, 300, w.MouseX, w.MouseY, THeadingForm::Inclusive)) w.PlayerAimAngle = *aim;
}

// The legs' frames where a foot comes down: the stride is widest there.
bool FootComesDown(int32_t frame) {
  return frame == 4 || frame == 11;
}

void AnimatePlayer(TWorld& w) {
  const int32_t before = w.Player.Frame;
  AnimateSoldier(w.Player);
  if (w.Player.Frame != before && FootComesDown(w.Player.Frame))
    SoundEvents.Queue(TSound::Footstep, w.Player.X, w.Player.Y, kSoundOfPlayer);
}

// Called only while the game runs, so each ending is heard once.
void TestEndOfGame(TWorld& w, int32_t livingEnemies) {
  if (livingEnemies == 0) {
    w.GameWon = true;
    SoundEvents.Queue(TSound::Win, w.Player.X, w.Player.Y, kSoundOfPlayer);
  }
  if (w.PlayerHP <= 0) {
    w.PlayerHP = 0;
    w.GameLost = true;
    SoundEvents.Queue(TSound::Lose, w.Player.X, w.Player.Y, kSoundOfPlayer);
  }
}

}  // namespace

bool GameRunning(const TWorld& w) {
  return !w.GameWon && !w.GameLost;
}

void UpdateViewRect(TWorld& w) {
  // Kept inside the 32-bit range with room for the width, whatever position a saved game set.
  constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  const int32_t left = static_cast<int32_t>(std::clamp<int64_t>(int64_t{Rnd(w.Player.X)} - 400, kMin, kMax - 800));
  const int32_t top = static_cast<int32_t>(std::clamp<int64_t>(int64_t{Rnd(w.Player.Y)} - 300, kMin, kMax - 600));
  w.ViewRect = TRect{left, top, left + 800, top + 600};
}

void WorldTick(TWorld& w, TPatchGrid& grid) {
  // Nothing moves the rough patches during a tick; every walk step of it looks them up here.
  const TPatches patches = RoughPatchesOf(w);
  grid.Build(patches);

  if (GameRunning(w)) {
    AnimatePlayer(w);
    WalkStep(w.Player, kPlayerWalk, patches, &grid);
  }
  UpdateViewRect(w);
  if (GameRunning(w)) {
    const int32_t count = std::clamp(w.Enemies.Count, 0, kMaxEnemies);
    for (int32_t i = 0; i < count; ++i) UpdateEnemy(w, i, patches, &grid);
  }

  BeginFrame();
  if (GameRunning(w)) BulletPass(w);
  QueueScenery(w);
  if (GameRunning(w)) {
    UpdateAim(w);
    QueueMarkers(w);
    QueuePlayer(w);
    TestEndOfGame(w, QueueEnemies(w));
  }
  BloodPass(w);
  QueueMinimapFrame();
  FinishFrame();
}
