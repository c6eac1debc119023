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

namespace {

// The player is drawn at the screen centre; the cursor's direction from there is the aim.
// A cursor exactly on the centre keeps the previous aim.
void UpdateAim(TWorld& w) {
  if (const auto aim = HeadingTo(400, 300, w.MouseX, w.MouseY, THeadingForm::Inclusive))
    w.PlayerAimAngle = *aim;
}

// The legs' frames where a foot comes down: the stride is widest there.
bool FootComesDown(int32_t frame) {
  return frame == 4 || frame == 11;
}

void AnimatePlayer(TWorld& w, TSoundEvents& events) {
  const int32_t before = w.Player.Frame;
  AnimateSoldier(w.Player);
  if (w.Player.Frame != before && FootComesDown(w.Player.Frame))
    events.Queue(TSound::Footstep, w.Player.X, w.Player.Y, kSoundOfPlayer);
}

// A refused click's red marker shows for a second, then the click is forgotten.
void ExpireRefusedClick(TWorld& w) {
  if (w.ClickRefused && GetTickCount() - w.ClickTick >= 1000) w.ClickRefused = false;
}

// Called only while the game runs, so each ending is heard once.
void TestEndOfGame(TWorld& w, TSoundEvents& events) {
  if (LivingEnemies(w) == 0) {
    w.GameWon = true;
    events.Queue(TSound::Win, w.Player.X, w.Player.Y, kSoundOfPlayer);
  }
  if (w.PlayerHP <= 0) {
    w.PlayerHP = 0;
    w.GameLost = true;
    events.Queue(TSound::Lose, w.Player.X, w.Player.Y, kSoundOfPlayer);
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
  const int32_t left =
      static_cast<int32_t>(std::clamp<int64_t>(int64_t{Rnd(w.Player.X)} - 400, kMin, kMax - 800));
  const int32_t top =
      static_cast<int32_t>(std::clamp<int64_t>(int64_t{Rnd(w.Player.Y)} - 300, kMin, kMax - 600));
  w.ViewRect = TRect{left, top, left + 800, top + 600};
}

int32_t LivingEnemies(const TWorld& w) {
  const int32_t count = std::clamp(w.Enemies.Count, 0, kMaxEnemies);
  int32_t living = 0;
  for (int32_t i = 0; i < count; ++i)
    if (w.Enemies.Items[i].HP > 0) ++living;
  return living;
}

TTickOutcome StepWorld(TWorld& w, TPatchGrid& grid, TSoundEvents& events) {
  // Nothing moves the rough patches during a tick; every walk step of it looks them up here.
  const TPatches patches = RoughPatchesOf(w);
  grid.Build(patches);

  // Only the end of the game stops the world, and that is tested last: every step below sees
  // the game running or every one sees it over.
  TTickOutcome outcome;
  outcome.Played = GameRunning(w);
  if (outcome.Played) {
    AnimatePlayer(w, events);
    WalkStep(w.Player, kPlayerWalk, patches, &grid);
  }
  UpdateViewRect(w);
  if (!outcome.Played) return outcome;
  const int32_t count = std::clamp(w.Enemies.Count, 0, kMaxEnemies);
  for (int32_t i = 0; i < count; ++i) UpdateEnemy(w, events, i, patches, &grid);
  BulletPass(w, events, &outcome.Bullets);
  UpdateAim(w);
  ExpireRefusedClick(w);
  TestEndOfGame(w, events);
  return outcome;
}

void ComposeFrame(TSprites& sprites, const TWorld& w, const TTickOutcome& outcome) {
  // The order of queuing is the order of equal depths after the sort: bullets, scenery,
  // markers, the player, the enemies, blood, the minimap's frame.
  BeginFrame(sprites);
  if (outcome.Played) QueueBullets(sprites, w, outcome.Bullets);
  QueueScenery(sprites, w);
  if (outcome.Played) {
    QueueMarkers(sprites, w);
    QueuePlayer(sprites, w);
    QueueEnemies(sprites, w);
  }
  QueueBloodSpots(sprites, w);
  QueueMinimapFrame(sprites);
  FinishFrame(sprites);
}

TTickOutcome WorldTick(TWorld& w, TPatchGrid& grid, TSoundEvents& events, TSprites& sprites) {
  const TTickOutcome outcome = StepWorld(w, grid, events);
  ComposeFrame(sprites, w, outcome);
  AgeBloodSpots(w);
  return outcome;
}
