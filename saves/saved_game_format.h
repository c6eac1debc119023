// The quick-save record as it lies in the file: little-endian 32-bit integers, no header.
// Saving captures the world into it, loading parses and checks it completely before the
// world is touched, so a bad file never leaves a half-loaded game behind.
#pragma once

#include <cstdint>
#include <vector>

#include "game/world.h"

// Positions are stored rounded; the file keeps them as raw 32-bit words that the reader
// takes as unsigned.
struct TSavedEnemy {
  int32_t HP = 0;
  int32_t X = 0;
  int32_t Y = 0;
  int32_t TargetX = 0;
  int32_t TargetY = 0;
  int32_t FaceAngle = 0;
  int32_t WalkAngle = 0;
  friend bool operator==(const TSavedEnemy&, const TSavedEnemy&) = default;
};

struct TSavedGame {
  int32_t MapWidth = 0;
  int32_t MapHeight = 0;
  int32_t PlayerHP = 0;
  int32_t PlayerX = 0;
  int32_t PlayerY = 0;
  int32_t PlayerTargetX = 0;
  int32_t PlayerTargetY = 0;
  std::vector<TMapObject> Rough;
  std::vector<TMapObject> Trees;
  std::vector<TSavedEnemy> Enemies;
  friend bool operator==(const TSavedGame&, const TSavedGame&) = default;
};

// How far outside the map a stored position or target may lie and still be one the game
// could have written (enemies pick wander targets up to 400 px beyond the edge).
inline constexpr int64_t kSavedPositionSlack = 1024;

// The world's saveable part; the lists must exist.
TSavedGame CaptureWorld(const TWorld& w);
// The plain (uncompressed) bytes of a record: 40 + 16 * (rough + trees) + 28 * enemies.
std::vector<uint8_t> EncodeSavedGame(const TSavedGame& game);
// Parses plain bytes. Throws ESaveError when the data ends before an announced field or a
// count lies outside 0 .. its list's capacity. Bytes after the last record are ignored.
TSavedGame DecodeSavedGame(const std::vector<uint8_t>& bytes);
// Throws ESaveError for content no game could have written: map sides that are not
// positive multiples of 384 or whose tile product overflows, negative player hit points,
// positions or targets far outside the map, patterns outside 0 .. 15.
void ValidateSavedGame(const TSavedGame& game);
// Replaces the world with a checked record; restarts bullets, blood, flags and animation.
void ApplySavedGame(TWorld& w, const TSavedGame& game);
