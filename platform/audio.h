// The game's sound output. Calls come from the game's thread and only queue a command for the
// mixer, which runs on the audio device's own thread: nothing here waits for the audio thread,
// and the audio thread never sees the game. If the audio thread falls behind (or the device is
// gone) long enough, new sounds are dropped, but a stop, pause, resume or mute never is: it
// takes effect as soon as the mixer runs again. While sound is off (never opened, no device, a
// sound file that could not be read, or after Close) every call does nothing, except that the
// volumes are kept for the next Open.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Sounds are started in a group; pause, resume and stop act on a whole group. Preview holds
// the options screen's samples of the volumes, which the game's pause leaves alone.
enum class TSoundGroup : uint8_t { Interface, World, Preview };

// Which of the player's volumes a sound answers to: the ambience, or an effect (any other).
enum class TSoundKind : uint8_t { Effect, Ambience };

// The player's volumes in percent, 0 (silent) to 100 (each sound as it was made); a value
// outside is taken as the nearer end. A sound is heard at its own gain times Master times the
// volume of its kind, and the gain is linear: 50 % is half the amplitude (-6 dB), not half
// the loudness a listener hears. A change reaches the sounds already playing, loops included,
// on the next block the device mixes.
struct TVolumes {
  int Master = 100;
  int Effects = 100;
  int Ambience = 100;
  friend bool operator==(const TVolumes&, const TVolumes&) = default;
};

// How long an excerpt fades out at its end: a fifth of a second at the mixer's 48 kHz.
inline constexpr int kExcerptFadeFrames = 9600;

namespace Audio {

// Reads every sound (16-bit PCM WAV at 48 kHz, mono or stereo; sound n is paths[n]) and opens
// the audio device at 48 kHz, stereo, signed 16-bit, with a 512-frame buffer. Returns an empty
// string on success, otherwise one line saying why the game stays silent.
std::string Open(const std::vector<std::string>& paths);
// The same mixer without a device, pulled by MixOffline: for tests and the replay tool.
std::string OpenOffline(const std::vector<std::string>& paths);
// Writes frameCount interleaved stereo frames; silence unless opened with OpenOffline.
void MixOffline(int16_t* stereoFrames, int frameCount);
void Close();
bool IsOpen();

// The message loop's side: SDL's news of sound devices coming and going. When the open device
// goes away (a headset pulled out), it is closed and the game plays on silent; when a device
// comes while ours is gone, the default device is opened again and the sounds go on where the
// mixer holds them. Each returns one line for the log when the game's sound changed, else "".
std::string DeviceRemoved(uint32_t device);
std::string DeviceAdded();
// SDL's id of the open device (what its removal names); 0 when there is none.
uint32_t DeviceId();

// Starts `sound` once at `gain` (0..1, linear) and `pan` (-1 left, 0 centre, 1 right).
void Play(int sound, float gain, float pan, TSoundGroup group, TSoundKind kind = TSoundKind::Effect);
// Starts `sound` looping, centred, until its group is stopped.
void PlayLoop(int sound, float gain, TSoundGroup group, TSoundKind kind = TSoundKind::Effect);
// Starts the first `frames` frames of `sound` once, centred, fading out linearly over the
// last kExcerptFadeFrames of them (over all of them, if fewer), so the cut is not heard.
void PlayExcerpt(int sound, float gain, int frames, TSoundGroup group, TSoundKind kind);
// A paused group holds its sounds where they are (sounds started in it wait too) until it is
// resumed. Stopping a group ends its sounds and leaves it not paused.
void StopGroup(TSoundGroup group);
void PauseGroup(TSoundGroup group);
void ResumeGroup(TSoundGroup group);
// Muted, the device plays silence while sounds go on (and end) unheard.
void SetMuted(bool muted);
bool Muted();
// The volumes (see TVolumes); unlike the mute, they outlast Close and apply from the next Open.
void SetVolumes(const TVolumes& volumes);
TVolumes Volumes();

}  // namespace Audio
