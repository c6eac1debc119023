#include "platform/audio_device.h"

#include <SDL.h>

#include <cstdint>

#include "platform/mixer.h"
#include "platform/wav_reader.h"

namespace {

void Pull(void* mixer, Uint8* stream, int bytes) {
  // The device runs in our format (SDL converts behind it), so a buffer is whole frames.
  static_cast<TMixer*>(mixer)->Mix(reinterpret_cast<int16_t*>(stream), bytes / 4);
}

}  // namespace

std::string TAudioDevice::Open(TMixer& mixer) {
  Close();
  // The audio subsystem is started on its own, so a machine without sound still gets video.
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return SDL_GetError();
  mixer_ = &mixer;
  const std::string why = OpenDevice();
  if (!why.empty()) {
    mixer_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  return why;
}

std::string TAudioDevice::OpenDevice() {
  SDL_AudioSpec want{};
  want.freq = kWavRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = kAudioBufferFrames;
  want.callback = Pull;
  want.userdata = mixer_;
  SDL_AudioSpec have{};
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device == 0) return SDL_GetError();
  device_ = device;
  SDL_PauseAudioDevice(device_, 0);
  return "";
}

void TAudioDevice::Lose() {
  if (device_ == 0) return;
  // Closing waits for the device's thread, so no Mix is running or will run after this.
  SDL_CloseAudioDevice(device_);
  device_ = 0;
}

std::string TAudioDevice::Reopen() {
  if (!Lost()) return "";
  return OpenDevice();
}

void TAudioDevice::Close() {
  if (mixer_ == nullptr) return;
  Lose();
  mixer_ = nullptr;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}
