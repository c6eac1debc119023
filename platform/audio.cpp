#include "platform/audio.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <utility>

#include "platform/audio_device.h"
#include "platform/mixer.h"
#include "platform/wav_reader.h"

namespace {

// The audio callback's hand-over: SDL opens one device for the process, and its thread pulls
// from this mixer. Only the game thread touches these; the device's thread sees the mixer alone.
std::unique_ptr<TMixer> gMixer;
std::unique_ptr<TAudioDevice> gDevice;
bool gMuted = false;
// The player's volumes outlast the mixer: they are settings, where the mute is a key's toggle.
TVolumes gVolumes;

// Reads every sound, or says which one could not be read and why.
std::string ReadSounds(const std::vector<std::string>& paths, std::vector<TSoundData>& sounds) {
  sounds.clear();
  sounds.reserve(paths.size());
  for (const std::string& path : paths) {
    try {
      sounds.push_back(ReadWavFile(path));
    } catch (const std::exception& e) {
      return std::string("Sound is off: ") + e.what();
    }
  }
  return "";
}

}  // namespace

namespace Audio {

std::string Open(const std::vector<std::string>& paths) {
  Close();
  std::vector<TSoundData> sounds;
  if (std::string why = ReadSounds(paths, sounds); !why.empty()) return why;
  auto mixer = std::make_unique<TMixer>(std::move(sounds));
  mixer->SetVolumes(gVolumes);
  auto device = std::make_unique<TAudioDevice>();
  if (std::string why = device->Open(*mixer); !why.empty())
    return "Sound is off: no audio device (" + why + ")";
  gMixer = std::move(mixer);
  gDevice = std::move(device);
  return "";
}

std::string OpenOffline(const std::vector<std::string>& paths) {
  Close();
  std::vector<TSoundData> sounds;
  if (std::string why = ReadSounds(paths, sounds); !why.empty()) return why;
  gMixer = std::make_unique<TMixer>(std::move(sounds));
  gMixer->SetVolumes(gVolumes);
  return "";
}

void MixOffline(int16_t* stereoFrames, int frameCount) {
  if (!stereoFrames || frameCount <= 0) return;
  // With a device the mixer belongs to the device's thread: the caller gets silence.
  if (!gMixer || gDevice) {
    std::fill_n(stereoFrames, 2 * size_t(frameCount), int16_t(0));
    return;
  }
  gMixer->Mix(stereoFrames, frameCount);
}

void Close() {
  // The device stops before the mixer it pulls from goes away.
  gDevice.reset();
  gMixer.reset();
  gMuted = false;
}

bool IsOpen() {
  return gMixer != nullptr;
}

std::string DeviceRemoved(uint32_t device) {
  if (!gDevice || !gDevice->IsOpen() || gDevice->Id() != device) return "";
  gDevice->Lose();
  return "Sound is off: the audio device was removed";
}

std::string DeviceAdded() {
  if (!gDevice || !gDevice->Lost()) return "";
  // A device that will not open is tried again when the next one comes.
  if (std::string why = gDevice->Reopen(); !why.empty()) return "Sound is still off: " + why;
  return "Sound is on again: an audio device was added";
}

uint32_t DeviceId() {
  return gDevice ? gDevice->Id() : 0;
}

void Play(int sound, float gain, float pan, TSoundGroup group, TSoundKind kind) {
  if (gMixer) gMixer->Play(sound, gain, pan, group, kind);
}

void PlayLoop(int sound, float gain, TSoundGroup group, TSoundKind kind) {
  if (gMixer) gMixer->PlayLoop(sound, gain, group, kind);
}

void PlayExcerpt(int sound, float gain, int frames, TSoundGroup group, TSoundKind kind) {
  if (gMixer) gMixer->PlayExcerpt(sound, gain, frames, group, kind);
}

void StopGroup(TSoundGroup group) {
  if (gMixer) gMixer->StopGroup(group);
}

void PauseGroup(TSoundGroup group) {
  if (gMixer) gMixer->PauseGroup(group);
}

void ResumeGroup(TSoundGroup group) {
  if (gMixer) gMixer->ResumeGroup(group);
}

void SetMuted(bool muted) {
  if (!gMixer) return;
  gMixer->SetMuted(muted);
  gMuted = muted;
}

bool Muted() {
  return gMuted;
}

void SetVolumes(const TVolumes& volumes) {
  gVolumes = {std::clamp(volumes.Master, 0, 100), std::clamp(volumes.Effects, 0, 100),
              std::clamp(volumes.Ambience, 0, 100)};
  if (gMixer) gMixer->SetVolumes(gVolumes);
}

TVolumes Volumes() {
  return gVolumes;
}

}  // namespace Audio
