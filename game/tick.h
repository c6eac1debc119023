// The game tick: the world moves on by one step of 1/150 s, and the frame is composed from it.
#pragma once

#include "game/bullets.h"
#include "game/walk.h"
#include "game/world.h"

class TSoundEvents;
struct TSprites;

// What a tick's rules did beyond the world itself: whether the world moved at all (a game
// that is over stands still), where the bullets in flight stand as they were hit-tested, and,
// in the events, what could be heard.
struct TTickOutcome {
  bool Played = false;
  TBulletSightings Bullets;
};

// The rules of one tick: the player walks, the enemies act, bullets fly and hit, the aim
// follows the cursor, a refused click's marker runs out, and the end of the game is tested.
TTickOutcome StepWorld(TWorld& w, TPatchGrid& grid, TSoundEvents& events);

// The tick's picture, read from the world after StepWorld; it changes nothing of the world.
void ComposeFrame(TSprites& sprites, const TWorld& w, const TTickOutcome& outcome);

// One tick of a world: its rules, its picture, then the blood that has run its time goes (a
// spot is drawn on its last tick).
TTickOutcome WorldTick(TWorld& w, TPatchGrid& grid, TSoundEvents& events, TSprites& sprites);

// ViewRect = the 800 x 600 view centred on the player's rounded position, not clamped to the map.
void UpdateViewRect(TWorld& w);

// True while neither GameWon nor GameLost is set.
bool GameRunning(const TWorld& w);

// Enemies with hit points above zero; none left wins the game.
int32_t LivingEnemies(const TWorld& w);
