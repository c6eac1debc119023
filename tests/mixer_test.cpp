// The mixer, driven on the test's thread: commands queued, then Mix called as the device's
// thread would. Sounds are built here from integer formulas, so the expected output is the
// same on every machine.
#include "platform/mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

namespace {

TSoundData Sound(int channels, std::vector<int16_t> samples) {
  TSoundData s;
  s.Channels = channels;
  s.Samples = std::move(samples);
  return s;
}

// A constant level: what a channel gain does to it is read straight off the output.
TSoundData Level(int frames, int16_t value, int channels = 1) {
  return Sound(channels, std::vector<int16_t>(size_t(frames) * channels, value));
}

// Sample i is i: the output tells where in the sound a voice is.
TSoundData Ramp(int frames) {
  std::vector<int16_t> s(frames);
  for (int i = 0; i < frames; ++i) s[i] = int16_t(i);
  return Sound(1, s);
}

TSoundData Noise(int frames, int channels, int amplitude, uint32_t seed) {
  std::vector<int16_t> s(size_t(frames) * channels);
  for (int16_t& v : s) {
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    v = int16_t(int(seed % uint32_t(2 * amplitude + 1)) - amplitude);
  }
  return Sound(channels, s);
}

std::vector<int16_t> Mix(TMixer& mixer, int frames) {
  std::vector<int16_t> out(size_t(frames) * 2, 12345);
  mixer.Mix(out.data(), frames);
  return out;
}

// FNV-1a over the samples as little-endian bytes.
uint64_t Fnv1a(const std::vector<int16_t>& samples) {
  uint64_t h = 14695981039346656037ull;
  for (int16_t s : samples)
    for (int shift : {0, 8}) {
      h ^= uint8_t(uint16_t(s) >> shift);
      h *= 1099511628211ull;
    }
  return h;
}

constexpr auto kWorld = TSoundGroup::World;
constexpr auto kInterface = TSoundGroup::Interface;
constexpr auto kAmbience = TSoundKind::Ambience;
constexpr auto kEffect = TSoundKind::Effect;

// A scripted second of a game: shots panned around, the ambience loop, a pause,
// mute, a burst loud enough for the limiter, a stop. The hash pins the exact output, which
// must be the same on every compiler and machine; it changes only when the mixing is changed
// on purpose. Full volumes, set again before every block and with the loop marked as the
// ambience, leave every sample as it was before there were volumes.
std::vector<int16_t> ScriptedSecond(bool setFullVolumes) {
  std::vector<TSoundData> sounds;
  std::vector<int16_t> tone(4800);
  for (int i = 0; i < 4800; ++i) tone[i] = int16_t((i / 40) % 2 ? 12000 : -12000);
  sounds.push_back(Sound(1, tone));
  sounds.push_back(Noise(7000, 2, 6000, 1));
  sounds.push_back(Noise(3000, 1, 30000, 2));
  TMixer mixer(std::move(sounds));

  std::vector<int16_t> all;
  for (int block = 0; block < 80; ++block) {
    if (setFullVolumes) mixer.SetVolumes(TVolumes{});
    switch (block) {
      case 0:
        mixer.Play(0, 0.8f, -0.5f, kWorld);
        mixer.PlayLoop(1, 0.5f, kWorld, setFullVolumes ? kAmbience : kEffect);
        break;
      case 3:
        mixer.Play(2, 1.0f, 0.7f, kInterface);
        break;
      case 5:
        mixer.PauseGroup(kWorld);
        break;
      case 8:
        mixer.ResumeGroup(kWorld);
        break;
      case 10:
        mixer.SetMuted(true);
        break;
      case 11:
        mixer.SetMuted(false);
        break;
      case 12:
        for (int i = 0; i < 20; ++i) mixer.Play(2, 1.0f, (i - 10) / 10.0f, i % 2 ? kWorld : kInterface);
        break;
      case 60:
        mixer.StopGroup(kWorld);
        mixer.Play(0, 0.3f, 0.25f, kInterface);
        break;
    }
    const std::vector<int16_t> out = Mix(mixer, 512);
    all.insert(all.end(), out.begin(), out.end());
  }
  return all;
}

TEST(Mixer, ScriptedCommandsGiveTheKnownOutput) {
  EXPECT_EQ(Fnv1a(ScriptedSecond(false)), 0xbfd21afed241ae5full);
  EXPECT_EQ(Fnv1a(ScriptedSecond(true)), 0xbfd21afed241ae5full) << "full volumes change nothing";
}

// The mixing works in passes of a fixed number of frames; how the device slices its buffer
// (odd sizes, one frame, a whole second) must not change a sample, loops wrapping included.
TEST(Mixer, OutputDoesNotDependOnTheBlockSize) {
  auto run = [](int block) {
    std::vector<TSoundData> sounds = {Noise(1000, 1, 20000, 3), Noise(777, 2, 9000, 4)};
    TMixer mixer(std::move(sounds));
    for (int i = 0; i < 30; ++i) mixer.Play(0, 1.0f, (i % 5 - 2) / 2.0f, kWorld);
    mixer.PlayLoop(1, 0.9f, kInterface);
    std::vector<int16_t> all;
    for (int done = 0; done < 4800; done += block) {
      const std::vector<int16_t> out = Mix(mixer, std::min(block, 4800 - done));
      all.insert(all.end(), out.begin(), out.end());
    }
    return all;
  };
  const std::vector<int16_t> whole = run(4800);
  for (int block : {1, 7, 256, 512, 1000}) EXPECT_EQ(run(block), whole) << "blocks of " << block;
}

TEST(Mixer, PansMonoByEqualPowerAndBalancesStereo) {
  const double kCentre = 16384 * std::cos(std::acos(-1.0) / 4);  // -3 dB
  const struct {
    int channels;
    float gain, pan;
    double left, right;
  } cases[] = {
      {1, 1.0f, -1.0f, 16384, 0},
      {1, 1.0f, 1.0f, 0, 16384},
      {1, 1.0f, 0.0f, kCentre, kCentre},
      {1, 0.5f, 0.0f, kCentre / 2, kCentre / 2},
      {1, 1.0f, 0.5f, 16384 * std::cos(3 * std::acos(-1.0) / 8), 16384 * std::sin(3 * std::acos(-1.0) / 8)},
      {1, 0.0f, 0.0f, 0, 0},
      // Out-of-range values are clamped, a NaN counts as 0.
      {1, 3.0f, -7.0f, 16384, 0},
      {1, -1.0f, 0.0f, 0, 0},
      {1, NAN, 0.0f, 0, 0},
      {1, 1.0f, NAN, kCentre, kCentre},
      // Stereo keeps both channels (left 16384, right -8192 here) at the gain when centred.
      {2, 1.0f, 0.0f, 16384, -8192},
      {2, 0.5f, 0.0f, 8192, -4096},
      {2, 1.0f, -1.0f, 16384, 0},
      {2, 1.0f, 0.5f, 8192, -8192},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.channels << " channel(s), gain " << c.gain << ", pan " << c.pan);
    std::vector<int16_t> samples(size_t(64) * c.channels, 16384);
    if (c.channels == 2)
      for (size_t i = 1; i < samples.size(); i += 2) samples[i] = -8192;
    TMixer mixer({Sound(c.channels, samples)});
    mixer.Play(0, c.gain, c.pan, kWorld);
    const std::vector<int16_t> out = Mix(mixer, 16);
    for (int i = 0; i < 16; ++i) {
      EXPECT_NEAR(out[2 * i], c.left, 1.0);
      EXPECT_NEAR(out[2 * i + 1], c.right, 1.0);
    }
  }
  // Hard left leaves the right channel exactly silent, and the left exactly the sound.
  TMixer mixer({Ramp(300)});
  mixer.Play(0, 1.0f, -1.0f, kWorld);
  const std::vector<int16_t> out = Mix(mixer, 300);
  for (int i = 0; i < 300; ++i) {
    ASSERT_EQ(out[2 * i], i);
    ASSERT_EQ(out[2 * i + 1], 0);
  }
}

// Every voice busy: 47 voices sound on the left at 1000 x 0.5 each (23500 in all, below the
// limiter's ceiling); the right channel shows which voice the newcomer took.
TEST(Mixer, ANewSoundTakesTheQuietestVoiceTheOldestAmongEqualsButNeverALoop) {
  ASSERT_GE(kMixerVoices, 32);
  enum { kLeftVoice, kMarked, kNewcomer };
  struct TCase {
    const char* name;
    int markedAt;      // when the marked voice starts among the others
    float markedGain;  // ... and its gain
    bool markedLoops;
    int left, right;  // the output once the newcomer (2000 x 0.5 on the right) has started
  };
  const int leftFull = (kMixerVoices - 1) * 500;
  const TCase cases[] = {
      {"the quietest, started last", kMixerVoices - 1, 0.25f, false, leftFull, 1000},
      {"the quietest, started in the middle", 20, 0.25f, false, leftFull, 1000},
      {"equal gains, the marked one oldest", 0, 0.5f, false, leftFull, 1000},
      // The marked loop (centred: 1000 x 0.5 x 0.707 on each side) is oldest and quietest,
      // yet the newcomer takes the oldest of the others.
      {"a loop, oldest and quietest", 0, 0.5f, true, leftFull - 500 + 354, 1000 + 354},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TMixer mixer({Level(48000, 1000), Level(48000, 1000), Level(48000, 2000)});
    for (int i = 0; i < kMixerVoices; ++i) {
      if (i != c.markedAt) {
        mixer.Play(kLeftVoice, 0.5f, -1.0f, kWorld);
      } else if (c.markedLoops) {
        mixer.PlayLoop(kMarked, c.markedGain, kWorld);
      } else {
        mixer.Play(kMarked, c.markedGain, 1.0f, kWorld);
      }
    }
    Mix(mixer, 8);
    ASSERT_EQ(mixer.ActiveVoices(), kMixerVoices);
    mixer.Play(kNewcomer, 0.5f, 1.0f, kInterface);
    const std::vector<int16_t> out = Mix(mixer, 8);
    EXPECT_EQ(mixer.ActiveVoices(), kMixerVoices);
    EXPECT_NEAR(out[14], c.left, 1);
    EXPECT_NEAR(out[15], c.right, 1);
  }
  // With nothing but loops playing, a new sound has no voice and is left out.
  TMixer loops({Level(4800, 100), Level(4800, 2000)});
  for (int i = 0; i < kMixerVoices; ++i) loops.PlayLoop(0, 1.0f, kWorld);
  const std::vector<int16_t> before = Mix(loops, 8);
  loops.Play(1, 1.0f, 1.0f, kWorld);
  EXPECT_EQ(Mix(loops, 8), before);
}

// The world group on the left (a ramp, so the output tells the position), the interface group
// on the right.
TEST(Mixer, PauseHoldsAGroupResumeGoesOnStopFreesIt) {
  TMixer mixer({Ramp(20000), Level(20000, 700)});
  mixer.Play(0, 1.0f, -1.0f, kWorld);
  mixer.Play(1, 1.0f, 1.0f, kInterface);
  EXPECT_EQ(Mix(mixer, 100)[2 * 99], 99);

  mixer.PauseGroup(kWorld);
  for (int i = 0; i < 5; ++i) {
    const std::vector<int16_t> out = Mix(mixer, 100);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[198], 0);
    EXPECT_EQ(out[1], 700) << "the other group goes on";
  }
  // A sound started while its group is paused waits with it.
  mixer.Play(0, 1.0f, -1.0f, kWorld);
  EXPECT_EQ(Mix(mixer, 100)[0], 0);

  mixer.ResumeGroup(kWorld);
  std::vector<int16_t> out = Mix(mixer, 100);
  EXPECT_EQ(out[0], 100 + 0) << "the held voice goes on where it stopped, the waiting one starts";
  EXPECT_EQ(out[2 * 99], 199 + 99);
  EXPECT_EQ(mixer.ActiveVoices(), 3);

  mixer.PauseGroup(kWorld);
  mixer.StopGroup(kWorld);
  out = Mix(mixer, 100);
  EXPECT_EQ(mixer.ActiveVoices(), 1);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], 700);
  mixer.ResumeGroup(kWorld);
  EXPECT_EQ(Mix(mixer, 100)[0], 0) << "a stopped voice does not come back";
  // A stopped group is no longer paused: a new sound in it plays at once.
  mixer.PauseGroup(kWorld);
  mixer.StopGroup(kWorld);
  mixer.Play(0, 1.0f, -1.0f, kWorld);
  EXPECT_EQ(Mix(mixer, 100)[2 * 50], 50);
}

TEST(Mixer, MutedOutputIsSilentWhileSoundsGoOn) {
  TMixer mixer({Ramp(1000), Level(150, 5000)});
  mixer.Play(0, 1.0f, -1.0f, kWorld);
  mixer.Play(1, 1.0f, 1.0f, kInterface);
  mixer.SetMuted(true);
  const std::vector<int16_t> muted = Mix(mixer, 200);
  EXPECT_TRUE(std::all_of(muted.begin(), muted.end(), [](int16_t s) { return s == 0; }));
  mixer.SetMuted(false);
  const std::vector<int16_t> out = Mix(mixer, 100);
  EXPECT_EQ(out[0], 200) << "the ramp went on unheard";
  EXPECT_EQ(out[1], 0) << "the short sound ended while muted";
  EXPECT_EQ(mixer.ActiveVoices(), 1);
}

TEST(Mixer, AFullRingDropsNewSoundsAndCountsThem) {
  TMixer mixer({Level(100, 1000), Level(100, 50)});
  for (uint32_t i = 0; i < kMixerRingSize + 44; ++i) mixer.Play(1, 1.0f, 1.0f, kWorld);
  EXPECT_EQ(mixer.CommandsQueued(), kMixerRingSize);
  EXPECT_EQ(mixer.DroppedCommands(), 44u);
  mixer.Play(0, 1.0f, -1.0f, kWorld);  // dropped too: the ring is still full
  EXPECT_EQ(mixer.DroppedCommands(), 45u);
  EXPECT_EQ(Mix(mixer, 4)[0], 0);
  EXPECT_EQ(mixer.CommandsApplied(), kMixerRingSize);

  // Drained, the ring takes commands again, and the count tells when one has been applied.
  const uint32_t play = mixer.CommandsQueued();
  mixer.Play(0, 1.0f, -1.0f, kWorld);
  EXPECT_FALSE(mixer.Applied(play));
  EXPECT_EQ(Mix(mixer, 4)[0], 1000);
  EXPECT_TRUE(mixer.Applied(play));
  EXPECT_EQ(mixer.DroppedCommands(), 45u);
  // Unknown sounds and groups queue nothing.
  mixer.Play(2, 1.0f, 0.0f, kWorld);
  mixer.Play(-1, 1.0f, 0.0f, kWorld);
  mixer.PlayLoop(std::numeric_limits<int>::max(), 1.0f, kWorld);
  mixer.StopGroup(static_cast<TSoundGroup>(7));
  mixer.PauseGroup(static_cast<TSoundGroup>(3));
  mixer.Play(0, 1.0f, 0.0f, kWorld, static_cast<TSoundKind>(2));
  mixer.PlayExcerpt(0, 1.0f, 0, kWorld, kEffect);
  EXPECT_EQ(mixer.CommandsQueued(), play + 1);
}

// The audio thread stalls (no Mix) while the game fills the ring with new sounds and then
// changes state. A world sound sounds on the left (1000), an interface sound on the right
// (500); the ring is filled with silent world sounds, which take the other 46 voices.
struct TStalledMixer {
  enum { kWorldSound, kInterfaceSound, kSilent };
  TStalledMixer() {
    mixer.Play(kWorldSound, 1.0f, -1.0f, kWorld);
    mixer.Play(kInterfaceSound, 1.0f, 1.0f, kInterface);
    Mix(mixer, 16);
  }
  void FillTheRing() {
    while (mixer.CommandsQueued() - mixer.CommandsApplied() < kMixerRingSize)
      mixer.Play(kSilent, 0.0f, 0.0f, kWorld);
  }
  TMixer mixer{{Level(48000, 1000), Level(48000, 500), Level(48000, 9)}};
};

TEST(Mixer, ChangesOfStateOnAFullRingAreNeverLost) {
  using TCalls = void (*)(TMixer&);
  const struct {
    const char* name;
    TCalls inRing;       // queued before the ring fills up
    TCalls overflowing;  // made on the full ring
    int left, right, voices;
  } cases[] = {
      {"stop the world: the sounds queued before the stop end too", nullptr,
       [](TMixer& m) { m.StopGroup(kWorld); }, 0, 500, 1},
      {"stop the interface", nullptr, [](TMixer& m) { m.StopGroup(kInterface); }, 1000, 0, kMixerVoices - 1},
      {"pause the world", nullptr, [](TMixer& m) { m.PauseGroup(kWorld); }, 0, 500, kMixerVoices},
      {"pause both, resume the world", nullptr,
       [](TMixer& m) {
         m.PauseGroup(kWorld);
         m.PauseGroup(kInterface);
         m.ResumeGroup(kWorld);
       },
       1000, 0, kMixerVoices},
      {"pause the world, then stop it", nullptr,
       [](TMixer& m) {
         m.PauseGroup(kWorld);
         m.StopGroup(kWorld);
       },
       0, 500, 1},
      {"stop the world twice, then pause it", nullptr,
       [](TMixer& m) {
         m.StopGroup(kWorld);
         m.StopGroup(kWorld);
         m.PauseGroup(kWorld);
       },
       0, 500, 1},
      {"mute", nullptr, [](TMixer& m) { m.SetMuted(true); }, 0, 0, kMixerVoices},
      {"mute, unmute", nullptr,
       [](TMixer& m) {
         m.SetMuted(true);
         m.SetMuted(false);
       },
       1000, 500, kMixerVoices},
      {"the M key three times", nullptr,
       [](TMixer& m) {
         m.SetMuted(true);
         m.SetMuted(false);
         m.SetMuted(true);
       },
       0, 0, kMixerVoices},
      {"a stop and a mute", nullptr,
       [](TMixer& m) {
         m.StopGroup(kWorld);
         m.SetMuted(true);
       },
       0, 0, 1},
      // What the ring holds is applied first, the changes made on the full ring after it.
      {"a pause in the ring, the resume overflowing", [](TMixer& m) { m.PauseGroup(kWorld); },
       [](TMixer& m) { m.ResumeGroup(kWorld); }, 1000, 500, kMixerVoices},
      {"a mute in the ring, the unmute overflowing", [](TMixer& m) { m.SetMuted(true); },
       [](TMixer& m) { m.SetMuted(false); }, 1000, 500, kMixerVoices},
      // The silent sounds queued after the stop start: the catch-up does not stop them again.
      {"a stop in the ring, the other group paused overflowing", [](TMixer& m) { m.StopGroup(kWorld); },
       [](TMixer& m) { m.PauseGroup(kInterface); }, 0, 0, kMixerVoices},
      {"master at half", nullptr,
       [](TMixer& m) {
         m.SetVolumes({50, 100, 100});
       },
       500, 250, kMixerVoices},
      {"effects off, then master at half: the last volumes hold", nullptr,
       [](TMixer& m) {
         m.SetVolumes({100, 0, 100});
         m.SetVolumes({50, 100, 100});
       },
       500, 250, kMixerVoices},
      {"silence in the ring, the effects at a fifth overflowing",
       [](TMixer& m) {
         m.SetVolumes({0, 100, 100});
       },
       [](TMixer& m) {
         m.SetVolumes({100, 20, 0});
       },
       200, 100, kMixerVoices},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TStalledMixer stalled;
    TMixer& mixer = stalled.mixer;
    if (c.inRing) c.inRing(mixer);
    stalled.FillTheRing();
    c.overflowing(mixer);
    // A new sound on the overflowed ring is dropped: it would come after changes of state
    // that are not in the ring.
    mixer.Play(TStalledMixer::kWorldSound, 1.0f, -1.0f, kWorld);
    EXPECT_EQ(mixer.DroppedCommands(), 1u);

    const std::vector<int16_t> out = Mix(mixer, 16);
    EXPECT_EQ(out[0], c.left);
    EXPECT_EQ(out[1], c.right);
    EXPECT_EQ(out[30], c.left);
    EXPECT_EQ(out[31], c.right);
    EXPECT_EQ(mixer.ActiveVoices(), c.voices);
    // Caught up, the state holds.
    EXPECT_EQ(Mix(mixer, 16), out);
  }
}

// Once the audio thread has caught up, commands go through the ring again, in order: a
// sound played after a resume is heard. The ring may overflow again later.
TEST(Mixer, AfterTheCatchUpTheRingTakesCommandsAgain) {
  TStalledMixer stalled;
  TMixer& mixer = stalled.mixer;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    stalled.FillTheRing();
    mixer.PauseGroup(kWorld);
    mixer.SetMuted(true);
    EXPECT_EQ(Mix(mixer, 16)[1], 0);

    mixer.SetMuted(false);
    mixer.ResumeGroup(kWorld);
    const uint32_t play = mixer.CommandsQueued();
    mixer.Play(TStalledMixer::kWorldSound, 0.5f, -1.0f, kWorld);
    EXPECT_EQ(mixer.CommandsQueued(), play + 1);
    const std::vector<int16_t> out = Mix(mixer, 16);
    EXPECT_TRUE(mixer.Applied(play));
    EXPECT_EQ(out[0], 1000 + 500 * (round + 1)) << "the new sound joins the ones playing";
    EXPECT_EQ(out[1], 500);
  }
  EXPECT_EQ(mixer.DroppedCommands(), 0u);
}

// Each case sets the volumes while an effect (10000, hard left) and an ambience loop (8000,
// hard right) play: the next block has both at their gain times master times their kind's
// volume, percents out of range taken as the nearer end.
TEST(Mixer, VolumesReachThePlayingSoundsOnTheNextBlock) {
  TMixer mixer({Level(48000, 10000), Level(3000, 8000)});
  mixer.Play(0, 1.0f, -1.0f, kWorld);
  mixer.PlayLoop(1, 1.0f, kWorld, kAmbience);
  Mix(mixer, 16);
  // The loop is centred: 0.707 of it on each side.
  const int ambience = int(std::lround(8000 * std::cos(std::acos(-1.0) / 4)));
  const struct {
    TVolumes volumes;
    double effect, ambience;
  } cases[] = {
      {{100, 100, 100}, 10000, 1.0}, {{50, 100, 100}, 5000, 0.5}, {{100, 0, 100}, 0, 1.0},
      {{100, 100, 0}, 10000, 0.0},   {{0, 100, 100}, 0, 0.0},     {{70, 50, 30}, 3500, 0.21},
      {{10, 10, 10}, 100, 0.01},     {{150, -20, 100}, 0, 1.0},   {{100, 100, 100}, 10000, 1.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "master " << c.volumes.Master << ", effects " << c.volumes.Effects
                                    << ", ambience " << c.volumes.Ambience);
    mixer.SetVolumes(c.volumes);
    const std::vector<int16_t> out = Mix(mixer, 600);  // the loop wraps within it
    for (int i : {0, 599}) {
      EXPECT_NEAR(out[2 * i], c.effect + c.ambience * ambience, 1.0);
      EXPECT_NEAR(out[2 * i + 1], c.ambience * ambience, 1.0);
    }
  }
  EXPECT_EQ(mixer.ActiveVoices(), 2);
}

// The gain is linear: at 50 % every sample of a known sound is half what it is at 100 %, to
// within the rounding of one step, whichever volume is halved.
TEST(Mixer, HalfAVolumeIsHalfTheAmplitude) {
  auto mixed = [](const TVolumes& volumes, TSoundKind kind) {
    TMixer mixer({Noise(2000, 1, 14000, 7), Noise(2000, 2, 14000, 8)});
    mixer.SetVolumes(volumes);
    mixer.Play(0, 0.9f, -0.3f, kWorld, kind);
    mixer.PlayLoop(1, 0.7f, kInterface, kind);
    return Mix(mixer, 3000);
  };
  for (TSoundKind kind : {kEffect, kAmbience}) {
    const std::vector<int16_t> full = mixed({}, kind);
    const TVolumes halves[] = {{50, 100, 100},
                               kind == kEffect ? TVolumes{100, 50, 100} : TVolumes{100, 100, 50}};
    for (const TVolumes& half : halves) {
      SCOPED_TRACE(testing::Message()
                   << (kind == kEffect ? "effects" : "ambience") << ", master " << half.Master);
      const std::vector<int16_t> out = mixed(half, kind);
      int worst = 0;
      for (size_t i = 0; i < out.size(); ++i) worst = std::max(worst, std::abs(2 * out[i] - full[i]));
      EXPECT_LE(worst, 3) << "twice the half-volume sample against the full one";
    }
  }
  EXPECT_EQ(TMixer::VolumeScale(50, 100), 16384);
  EXPECT_EQ(TMixer::VolumeScale(100, 100), 32768);
}

// An excerpt plays the start of a sound and fades out in a straight line over its last
// kExcerptFadeFrames (over all of it when shorter); one as long as the sound, or longer, is
// the whole sound with no fade.
TEST(Mixer, AnExcerptFadesOutAndEnds) {
  const int fade = kExcerptFadeFrames;
  const struct {
    int frames, fadeFrom, fadeLength;
  } cases[] = {
      {2 * fade, fade, fade},
      {fade / 2, 0, fade / 2},
      {3 * fade, 3 * fade, 1},  // the whole sound
      {5 * fade, 3 * fade, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "an excerpt of " << c.frames << " frames");
    TMixer mixer({Level(3 * fade, 10000, 2)});
    mixer.PlayExcerpt(0, 1.0f, c.frames, kWorld, kAmbience);
    const std::vector<int16_t> out = Mix(mixer, 3 * fade + 100);
    for (int i = 0; i < 3 * fade + 100; ++i) {
      const int remaining = std::min(c.frames, 3 * fade) - i;
      const double expected = remaining <= 0   ? 0
                              : i < c.fadeFrom ? 10000
                                               : 10000.0 * remaining / c.fadeLength;
      ASSERT_NEAR(out[2 * i], expected, 1.0) << "frame " << i;
      ASSERT_EQ(out[2 * i + 1], out[2 * i]);
    }
    EXPECT_EQ(mixer.ActiveVoices(), 0);
  }
}

// Forty near-full-scale noise bursts starting in one block would sum to ten times full scale.
TEST(Mixer, FortyLoudShotsAtOnceStayBelowTheCeiling) {
  std::vector<TSoundData> sounds;
  for (uint32_t i = 0; i < 40; ++i) sounds.push_back(Noise(4800, 1, 32000, 100 + i));
  sounds.push_back(Level(48000, 1000));
  const int quiet = 40;
  TMixer mixer(std::move(sounds));
  mixer.Play(quiet, 1.0f, 1.0f, kInterface);
  Mix(mixer, 100);
  for (int i = 0; i < 40; ++i) mixer.Play(i, 1.0f, (i % 9 - 4) / 4.0f, kWorld);

  int peak = 0;
  for (int block = 0; block < 10; ++block) {  // the bursts last 9.4 blocks
    for (int16_t s : Mix(mixer, 512)) peak = std::max(peak, std::abs(int(s)));
  }
  EXPECT_LE(peak, kMixerCeiling);
  EXPECT_GE(peak, kMixerCeiling - 200) << "the limiter only takes off what is too much";

  // After the bursts the gain comes back, not at once (a quiet sound is still held down 20 ms
  // on) but within a second, and then completely.
  const std::vector<int16_t> soon = Mix(mixer, 960);
  EXPECT_LT(soon[2 * 959 + 1], 900);
  EXPECT_GT(soon[2 * 959 + 1], 100);
  Mix(mixer, 48000 * 3 / 4);
  EXPECT_EQ(Mix(mixer, 8)[1], 1000);
}

}  // namespace
