// Bullets and blood: the launch shared by both sides, the flight-and-hit pass of the tick and
// the blood spots that every hit leaves for 14 seconds.
#pragma once

#include <array>
#include <cstdint>

#include "game/sprites.h"
#include "game/world.h"

class TSoundEvents;

// 4.8 rounded to the extended reals' 64 bits, and 600.
inline const TExtended kBulletSpeed = TExtended::FromBits({0x999999999999999Aull, 0x4001});
inline const TExtended kBulletRange = TExtended::FromInt(600);
inline constexpr int32_t kEnemyBulletDamage = 71;    // taken from the player
inline constexpr int32_t kPlayerBulletDamage = 251;  // taken from an enemy
inline constexpr uint32_t kBloodLifetime = 14000;    // ms

// Appends a bullet of `owner` (0 the player, 1 an enemy) flying at `angle` degrees from the
// launch centre (cx, cy). Returns false and adds nothing when Bullets is full.
bool LaunchBullet(TWorld& w, uint8_t owner, int32_t angle, TExtended cx, TExtended cy);

// A spot at the rounded position of a soldier who was hit, at a random angle. The angle is
// drawn even when BloodSpots is full and the spot is dropped, so the random sequence does not
// depend on how much blood lies around.
void CreateBloodSpot(TWorld& w, double x, double y);

// Where a bullet in flight stands, rounded to the pixel as its hit test rounds it.
struct TBulletSighting {
  int32_t X, Y;
  uint8_t Owner;
};
// Every bullet still in flight, in list order: Items up to Count (the rest is left unset, a
// tick's worth of stores saved).
struct TBulletSightings {
  int32_t Count = 0;
  std::array<TBulletSighting, kMaxBullets> Items;
};
// The sightings of the world's bullets as they stand.
TBulletSightings SightBullets(const TWorld& w);

// Tick step 5: every bullet in order is advanced, removed at its range, and tested against the
// player or the enemies; what it hits is heard. Where the bullets still flying stand goes to
// `sightings`, so the frame draws them without going through the whole list a second time (a
// crowded fight has hundreds, more than the processor keeps at hand).
void BulletPass(TWorld& w, TSoundEvents& events, TBulletSightings* sightings = nullptr);

// Tick step 8: every spot whose lifetime has passed is removed. The frame is composed before
// this, so a spot is still drawn on the tick it goes.
void AgeBloodSpots(TWorld& w);
