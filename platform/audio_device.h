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
  // SDL's id of the open device, which its removal event names; 0 when none is open.
  unsigned Id() const { return device_; }

  // The open device went away (a headset pulled out): it is closed, and the mixer waits with
  // everything it was playing. SDL keeps watching for devices meanwhile.
  void Lose();
  bool Lost() const { return mixer_ != nullptr && device_ == 0; }
  // After a loss, opens the default device again for the same mixer; as Open.
  std::string Reopen();

 private:
  std::string OpenDevice();

  TMixer* mixer_ = nullptr;  // while open or lost
  unsigned device_ = 0;
};
