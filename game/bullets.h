// Bullets and blood: the launch shared by both sides, the flight-and-hit pass of the tick and
// the blood spots that every hit leaves for 14 seconds.
#pragma once

#include <cstdint>

#include "game/sprites.h"
#include "game/world.h"

class TSoundEvents;

inline constexpr long double kBulletSpeed = 4.8L;
inline constexpr long double kBulletRange = 600.0L;
inline constexpr int32_t kEnemyBulletDamage = 71;    // taken from the player
inline constexpr int32_t kPlayerBulletDamage = 251;  // taken from an enemy
inline constexpr uint32_t kBloodLifetime = 14000;    // ms

// Appends a bullet of `owner` (0 the player, 1 an enemy) flying at `angle` degrees from the
// launch centre (cx, cy). Returns false and adds nothing when Bullets is full.
bool LaunchBullet(TWorld& w, uint8_t owner, int32_t angle, long double cx, long double cy);

// A spot at the rounded position of a soldier who was hit, at a random angle. The angle is
// drawn even when BloodSpots is full and the spot is dropped, so the random sequence does not
// depend on how much blood lies around.
void CreateBloodSpot(TWorld& w, double x, double y);

// Tick step 5: every bullet in order is advanced, removed at its range, and tested against the
// player or the enemies; what it hits is heard.
void BulletPass(TWorld& w, TSoundEvents& events);

// Tick step 8: every spot whose lifetime has passed is removed. The frame is composed before
// this, so a spot is still drawn on the tick it goes.
void AgeBloodSpots(TWorld& w);
