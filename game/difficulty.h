// How hard the next new game is: what its map is made with. The rules of play are the same
// at every difficulty, so a saved game plays alike whatever the setting is when it loads.
#pragma once

#include <cstdint>
#include <string>

enum class TDifficulty : uint8_t { Easy, Normal, Hard };

// What the generator makes the enemies and the player's hit points with. Every point of the
// enemy grid takes one draw of Random(5) at every difficulty, so the rest of the map, and every
// draw of the game after it, is the same at each difficulty for the same seed.
struct TDifficultyRules {
  const char* Name;
  int32_t PlacingDraws;      // how many of a grid point's five draws place an enemy (Normal: 1)
  int32_t KeepEvery;         // of the enemies placed, the 1st, (1 + n)th, (1 + 2n)th ... stay
  int32_t ClearRadius;       // pixels round the player's start within which no enemy stays
  int32_t HitPointsPercent;  // of what Normal gives on the same map: 284 for each enemy it places

  friend bool operator==(const TDifficultyRules&, const TDifficultyRules&) = default;
};

const TDifficultyRules& DifficultyRules(TDifficulty difficulty);

// The one line the options screen shows for a difficulty, made from its rules.
std::string DifficultyLine(TDifficulty difficulty);
