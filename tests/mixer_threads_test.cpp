// The mixer as the game runs it: the game's commands on one thread, Mix on another. The test
// command also runs these under ThreadSanitizer.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <iterator>
#include <thread>
#include <vector>

#include "platform/mixer.h"

namespace {

uint32_t Next(uint32_t& seed) {
  seed ^= seed << 13;
  seed ^= seed >> 17;
  seed ^= seed << 5;
  return seed;
}

TSoundData Noise(int frames, int channels, int amplitude, uint32_t seed) {
  TSoundData s;
  s.Channels = channels;
  s.Samples.resize(size_t(frames) * channels);
  for (int16_t& v : s.Samples) v = int16_t(int(Next(seed) % uint32_t(2 * amplitude + 1)) - amplitude);
  return s;
}

// Short shots of either width, long enough to span many blocks, and a stereo bed for loops.
std::vector<TSoundData> Sounds() {
  return {Noise(300, 1, 20000, 1), Noise(1500, 1, 9000, 2), Noise(4000, 2, 12000, 3), Noise(900, 2, 25000, 4),
          Noise(6000, 2, 3000, 5)};
}

// Busy for a while without giving the processor up.
void Spin(uint32_t turns) {
  std::atomic<uint32_t> count{0};
  for (uint32_t i = 0; i < turns; ++i) count.fetch_add(1, std::memory_order_relaxed);
}

struct TCall {
  enum TKind { Play, PlayLoop, Stop, Pause, Resume, Mute, Unmute, Volumes } Kind;
  int Sound;
  float Gain, Pan;
  TSoundGroup Group;
  TSoundKind SoundKind;
  TVolumes NewVolumes;
};

void Send(TMixer& mixer, const TCall& c) {
  switch (c.Kind) {
    case TCall::Play:
      return mixer.Play(c.Sound, c.Gain, c.Pan, c.Group, c.SoundKind);
    case TCall::PlayLoop:
      return mixer.PlayLoop(c.Sound, c.Gain, c.Group, c.SoundKind);
    case TCall::Stop:
      return mixer.StopGroup(c.Group);
    case TCall::Pause:
      return mixer.PauseGroup(c.Group);
    case TCall::Resume:
      return mixer.ResumeGroup(c.Group);
    case TCall::Mute:
      return mixer.SetMuted(true);
    case TCall::Unmute:
      return mixer.SetMuted(false);
    case TCall::Volumes:
      return mixer.SetVolumes(c.NewVolumes);
  }
}

// Mostly sounds at every gain and pan, with the changes of state in between.
std::vector<TCall> RandomCalls(int count, uint32_t seed) {
  std::vector<TCall> calls;
  for (int i = 0; i < count; ++i) {
    const uint32_t r = Next(seed) % 100;
    TCall c{TCall::Play,
            int(Next(seed) % 5),
            float(Next(seed) % 1001) / 1000.0f,
            float(int(Next(seed) % 2001) - 1000) / 1000.0f,
            Next(seed) % 2 ? TSoundGroup::World : TSoundGroup::Interface,
            Next(seed) % 2 ? TSoundKind::Effect : TSoundKind::Ambience,
            {int(Next(seed) % 11) * 10, int(Next(seed) % 11) * 10, int(Next(seed) % 11) * 10}};
    if (r >= 96) {
      c.Kind = TCall::Mute;
    } else if (r >= 92) {
      c.Kind = TCall::Unmute;
    } else if (r >= 86) {
      c.Kind = TCall::Resume;
    } else if (r >= 80) {
      c.Kind = TCall::Pause;
    } else if (r >= 76) {
      c.Kind = TCall::Stop;
    } else if (r >= 74) {
      c.Kind = TCall::PlayLoop;
    } else if (r >= 71) {
      c.Kind = TCall::Volumes;
    }
    calls.push_back(c);
  }
  return calls;
}

// The game thread makes its calls at a changing pace, waiting only when the ring is full (so
// nothing is dropped), while the audio thread mixes block after block, each of random size,
// and notes after each how many commands had landed. A second mixer, on one thread, is then
// given exactly those commands before each block: its output must be the same, sample for
// sample.
TEST(MixerThreads, OutputIsTheSameCommandsAppliedAtTheBlocksWhereTheyLanded) {
  const std::vector<TCall> calls = RandomCalls(8000, 2024);
  const uint32_t total = uint32_t(calls.size());
  TMixer live(Sounds());
  std::atomic<bool> gameDone{false};
  std::thread game([&] {
    uint32_t seed = 77;
    uint32_t burst = 0, pace = 0;
    for (const TCall& call : calls) {
      while (live.CommandsQueued() - live.CommandsApplied() >= kMixerRingSize) std::this_thread::yield();
      Send(live, call);
      if (burst == 0) {
        // Now and then a burst at full speed, enough to fill the ring; mostly commands
        // trickling in while the audio thread mixes; between bursts, now and then a rest.
        const bool flood = Next(seed) % 8 == 0;
        burst = flood ? Next(seed) % 400 : Next(seed) % 64;
        pace = flood ? 0 : Next(seed) % 2000;
        if (Next(seed) % 4 == 0) std::this_thread::sleep_for(std::chrono::microseconds(Next(seed) % 100));
      } else {
        --burst;
      }
      Spin(Next(seed) % (pace + 1));
    }
    gameDone.store(true, std::memory_order_release);
  });

  std::vector<int> blocks;
  std::vector<uint32_t> landed;
  std::vector<int16_t> output;
  uint32_t seed = 99;
  for (;;) {
    const bool finished = gameDone.load(std::memory_order_acquire);
    // With nothing queued the audio thread takes a short rest, as a device would between
    // buffers; the blocks go on either way.
    if (live.CommandsQueued() == live.CommandsApplied())
      std::this_thread::sleep_for(std::chrono::microseconds(20));
    const int frames = 1 + int(Next(seed) % 256);
    output.resize(output.size() + 2 * size_t(frames));
    live.Mix(output.data() + output.size() - 2 * size_t(frames), frames);
    blocks.push_back(frames);
    landed.push_back(live.CommandsApplied());
    if (finished && landed.back() == total) break;
  }
  game.join();
  ASSERT_EQ(live.DroppedCommands(), 0u);

  TMixer replay(Sounds());
  std::vector<int16_t> out;
  size_t next = 0, at = 0;
  for (size_t b = 0; b < blocks.size(); ++b) {
    while (next < landed[b]) Send(replay, calls[next++]);
    out.assign(2 * size_t(blocks[b]), 0);
    replay.Mix(out.data(), blocks[b]);
    ASSERT_TRUE(std::equal(out.begin(), out.end(), output.begin() + std::ptrdiff_t(at)))
        << "block " << b << " of " << blocks.size() << ", after command " << landed[b];
    at += out.size();
  }
  EXPECT_EQ(replay.CommandsApplied(), total);
}

// Each round the game thread overflows the ring (hundreds of silent sounds, then changes of
// state) while the audio thread mixes small blocks, catching up as the changes come. Every
// other round the audio thread is held while the game thread fills the ring, so that changes
// surely meet a full ring however the threads are scheduled; the rounds between race freely. Two
// blocks later the output must have the last state asked for, and the world loop, stopped on
// the full ring and started again once the audio thread has caught up, must be heard. A world
// loop, the ambience, sounds on the left (1000), an interface loop, an effect, on the right
// (500); the volumes take turns among settings that scale them exactly.
TEST(MixerThreads, ChangesOfStateRacingTheCatchUpAllArrive) {
  enum { kWorldLoop, kInterfaceLoop, kSilent };
  TSoundData world, interface;
  world.Channels = interface.Channels = 2;
  for (int i = 0; i < 480; ++i) {
    world.Samples.insert(world.Samples.end(), {1000, 0});
    interface.Samples.insert(interface.Samples.end(), {0, 500});
  }
  TMixer mixer({world, interface, Noise(2000, 1, 1000, 6)});
  mixer.PlayLoop(kInterfaceLoop, 1.0f, TSoundGroup::Interface);
  const TVolumes volumeTurns[] = {
      {100, 100, 100}, {50, 100, 100}, {100, 0, 100}, {100, 100, 0}, {50, 50, 100}};

  // What the audio thread publishes after each block: its last frame.
  std::atomic<int> left{-1}, right{-1};
  std::atomic<uint32_t> blocksDone{0};
  std::atomic<bool> gameDone{false};
  std::atomic<bool> hold{false}, holding{false};
  int changesOnAFullRing = 0, wrongRounds = 0, firstWrongRound = -1;
  std::thread game([&] {
    bool muted = false, worldPaused = false, interfacePaused = false, worldLoop = false;
    TVolumes volumes;
    uint32_t seed = 5;
    for (int round = 0; round < 200; ++round) {
      if (round % 2 == 0) {
        hold.store(true, std::memory_order_release);
        while (!holding.load(std::memory_order_acquire)) std::this_thread::yield();
      }
      if (!worldLoop) {
        const uint32_t dropped = mixer.DroppedCommands();
        mixer.PlayLoop(kWorldLoop, 1.0f, TSoundGroup::World, TSoundKind::Ambience);
        worldLoop = mixer.DroppedCommands() == dropped;
      }
      for (uint32_t i = 0; i < kMixerRingSize + 20; ++i) mixer.Play(kSilent, 0.0f, 0.0f, TSoundGroup::World);
      for (uint32_t changes = 1 + Next(seed) % 3; changes > 0; --changes) {
        changesOnAFullRing += mixer.CommandsQueued() - mixer.CommandsApplied() == kMixerRingSize;
        switch (Next(seed) % 5) {
          case 0:
            muted = !muted;
            mixer.SetMuted(muted);
            break;
          case 1:
            worldPaused = !worldPaused;
            worldPaused ? mixer.PauseGroup(TSoundGroup::World) : mixer.ResumeGroup(TSoundGroup::World);
            break;
          case 2:
            interfacePaused = !interfacePaused;
            interfacePaused ? mixer.PauseGroup(TSoundGroup::Interface)
                            : mixer.ResumeGroup(TSoundGroup::Interface);
            break;
          case 3:
            mixer.StopGroup(TSoundGroup::World);
            worldLoop = worldPaused = false;
            break;
          case 4:
            volumes = volumeTurns[Next(seed) % std::size(volumeTurns)];
            mixer.SetVolumes(volumes);
            break;
        }
      }
      const uint32_t mark = blocksDone.load(std::memory_order_acquire);
      hold.store(false, std::memory_order_release);
      while (blocksDone.load(std::memory_order_acquire) - mark < 2) std::this_thread::yield();
      const int ambience = 1000 * volumes.Master * volumes.Ambience / 10000;
      const int effects = 500 * volumes.Master * volumes.Effects / 10000;
      const bool heard = left.load() == (worldLoop && !worldPaused && !muted ? ambience : 0) &&
                         right.load() == (interfacePaused || muted ? 0 : effects);
      if (!heard && wrongRounds++ == 0) firstWrongRound = round;
    }
    gameDone.store(true, std::memory_order_release);
  });
  std::vector<int16_t> out(2 * 8);
  while (!gameDone.load(std::memory_order_acquire)) {
    if (hold.load(std::memory_order_acquire)) {
      holding.store(true, std::memory_order_release);
      std::this_thread::yield();
      continue;
    }
    holding.store(false, std::memory_order_release);
    mixer.Mix(out.data(), 8);
    left.store(out[14]);
    right.store(out[15]);
    blocksDone.fetch_add(1, std::memory_order_release);
    std::this_thread::sleep_for(std::chrono::microseconds(20));
  }
  game.join();
  EXPECT_GT(changesOnAFullRing, 0) << "the ring never overflowed: the test proves nothing";
  EXPECT_EQ(wrongRounds, 0) << "the first in round " << firstWrongRound;
}

}  // namespace
