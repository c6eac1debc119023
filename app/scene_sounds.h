// The sounds around the scenes: the outdoors starts with a new world, holds still during the
// pause and stops when the player leaves for the menu; M mutes everything.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Every file of snd/ beside the program, in the order of TSound.
std::vector<std::string> SoundFilePaths();

// Called once the shell sees CurrentScene change from `from` to `to`.
void FollowSceneWithSound(uint8_t from, uint8_t to);

// M in the menu and in the game mutes or unmutes; true when the key was taken. The pause
// leaves every key to its "any key continues".
bool TakeMuteKey(uint8_t scene, uint16_t key);
