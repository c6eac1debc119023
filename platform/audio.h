// The game's sound output. Calls come from the game's thread and only queue a command for the
// mixer, which runs on the audio device's own thread: nothing here waits for the audio thread,
// and the audio thread never sees the game. If the audio thread falls behind (or the device is
// gone) long enough, new sounds are dropped, but a stop, pause, resume or mute never is: it
// takes effect as soon as the mixer runs again. While sound is off (never opened, no device, a
// sound file that could not be read, or after Close) every call does nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Sounds are started in a group; pause, resume and stop act on a whole group.
enum class TSoundGroup : uint8_t { Interface, World };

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
void Play(int sound, float gain, float pan, TSoundGroup group);
// Starts `sound` looping, centred, until its group is stopped.
void PlayLoop(int sound, float gain, TSoundGroup group);
// A paused group holds its sounds where they are (sounds started in it wait too) until it is
// resumed. Stopping a group ends its sounds and leaves it not paused.
void StopGroup(TSoundGroup group);
void PauseGroup(TSoundGroup group);
void ResumeGroup(TSoundGroup group);
// Muted, the device plays silence while sounds go on (and end) unheard.
void SetMuted(bool muted);
bool Muted();

}  // namespace Audio
