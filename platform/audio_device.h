// The sound card, through SDL's audio device: 48 kHz, stereo, signed 16-bit, 512-frame
// buffers (10.7 ms, so a sound queued on a tick reaches the device buffer well within 25 ms).
// The device's thread calls the mixer for every buffer. SDL converts when the hardware wants
// another format.
#pragma once

#include <string>

class TMixer;

inline constexpr int kAudioBufferFrames = 512;

class TAudioDevice {
 public:
  TAudioDevice() = default;
  TAudioDevice(const TAudioDevice&) = delete;
  TAudioDevice& operator=(const TAudioDevice&) = delete;
  ~TAudioDevice() { Close(); }

  // Opens the device and starts pulling from `mixer`, which must outlive the open device.
  // Returns "" or the reason no device could be opened (SDL's own words).
  std::string Open(TMixer& mixer);
  // Stops the device: once this returns the mixer is no longer called.
  void Close();
  bool IsOpen() const { return device_ != 0; }

 private:
  unsigned device_ = 0;
};
