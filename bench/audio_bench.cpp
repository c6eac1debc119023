// The sound output's two costs: the mixer's share of a processor core, and how long a sound
// the game starts waits before its first samples are in the device's buffer.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio_device.h"
#include "platform/mixer.h"

namespace {

using TClock = std::chrono::steady_clock;

TSoundData NoiseSound(int frames, int channels, uint32_t seed) {
  TSoundData s;
  s.Channels = channels;
  s.Samples.resize(size_t(frames) * channels);
  for (int16_t& v : s.Samples) {
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    v = int16_t(int(seed % 20001u) - 10000);
  }
  return s;
}

// 28 mono sounds longer than a second and 4 stereo loops: 32 voices sounding throughout.
std::vector<TSoundData> BusySounds() {
  std::vector<TSoundData> sounds;
  for (uint32_t i = 0; i < 28; ++i) sounds.push_back(NoiseSound(60000, 1, 1 + i));
  for (uint32_t i = 0; i < 4; ++i) sounds.push_back(NoiseSound(30000, 2, 100 + i));
  return sounds;
}

// One second of sound (48000 frames in the device's 512-frame buffers) with 32 voices.
// core_percent is the share of one core the mixer needs to keep up.
void BM_MixOneSecond32Voices(benchmark::State& state) {
  TMixer mixer(BusySounds());
  std::vector<int16_t> buffer(2 * kAudioBufferFrames);
  double seconds = 0;
  for (auto _ : state) {
    const TClock::time_point start = TClock::now();
    mixer.StopGroup(TSoundGroup::World);
    for (int i = 0; i < 28; ++i) mixer.Play(i, 0.5f, (i % 9 - 4) / 4.0f, TSoundGroup::World);
    for (int i = 28; i < 32; ++i) mixer.PlayLoop(i, 0.3f, TSoundGroup::World);
    for (int done = 0; done < 48000; done += kAudioBufferFrames) {
      mixer.Mix(buffer.data(), std::min(kAudioBufferFrames, 48000 - done));
      benchmark::DoNotOptimize(buffer.data());
    }
    seconds += std::chrono::duration<double>(TClock::now() - start).count();
    if (mixer.ActiveVoices() != 32) state.SkipWithError("voices ended before the second was over");
  }
  state.counters["core_percent"] = 100.0 * seconds / double(state.iterations());
}
BENCHMARK(BM_MixOneSecond32Voices)->Unit(benchmark::kMillisecond);

// A Play queued at a random moment against SDL's disk driver (writing to /dev/null in real
// time, one 512-frame buffer at a time): the time until the device's thread applies it at the
// start of a buffer, plus that buffer's length, which is when its last sample has been played
// at the latest. The time is taken by polling the mixer's applied-command count, yielding the
// processor in between so the device's thread is not crowded out on a small machine.
void BM_PlayLatency(benchmark::State& state) {
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
  std::vector<TSoundData> sounds;
  sounds.push_back(NoiseSound(480, 1, 7));
  TMixer mixer(std::move(sounds));
  TAudioDevice device;
  if (const std::string why = device.Open(mixer); !why.empty()) {
    state.SkipWithError(why.c_str());
    return;
  }
  const double bufferMs = 1000.0 * kAudioBufferFrames / kWavRate;
  uint32_t seed = 12345;
  double sumMs = 0, maxMs = 0;
  for (auto _ : state) {
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    std::this_thread::sleep_for(std::chrono::microseconds(seed % 15000));
    const TClock::time_point queued = TClock::now();
    const uint32_t command = mixer.CommandsQueued();
    mixer.Play(0, 0.5f, 0.0f, TSoundGroup::World);
    while (!mixer.Applied(command)) std::this_thread::yield();
    const double ms = std::chrono::duration<double, std::milli>(TClock::now() - queued).count() + bufferMs;
    state.SetIterationTime(ms / 1000.0);
    sumMs += ms;
    maxMs = std::max(maxMs, ms);
  }
  device.Close();
  state.counters["mean_ms"] = sumMs / double(state.iterations());
  state.counters["max_ms"] = maxMs;
  state.counters["buffer_ms"] = bufferMs;
}
BENCHMARK(BM_PlayLatency)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace
