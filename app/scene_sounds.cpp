/*
 * Turns a move between two scene numbers into at most one call on the world's sounds, lists the
 * sound files' paths and handles the mute key.
 */
#include "app/scene_sounds.h"

#include "app/shell_state.h"
#include "game/game_sounds.h"
#include "game/sound_files.h"
#include "platform/audio.h"
#include "platform/files.h"
#include "platform/types.h"

std::vector<std::string> SoundFilePaths() {
  std::vector<std::string> paths;
  for (const char* file : kSoundFiles) paths.push_back(NativePath(AppDir + "snd\\" + file));
  return paths;
}

void FollowSceneWithSound(uint8_t from, uint8_t to) {
  if (to == sceneGamePause) {
    PauseWorldSounds();
  } else if (to == sceneGame) {
    if (from == sceneGamePause) {
      ResumeWorldSounds();
    } else {
      StartWorldSounds();
    }
  } else if (from == sceneGame || from == sceneGamePause) {
    // Leaving from the pause stops the sounds too; moves that involve neither the game nor the
    // pause change nothing.
    StopWorldSounds();
  }
}

bool TakeMuteKey(uint8_t scene, uint16_t key) {
  if (key != VK_M || (scene != sceneMainMenu && scene != sceneGame)) return false;
  Audio::SetMuted(!Audio::Muted());
  return true;
}
