// The game's own mixer: up to kMixerVoices sounds at once, summed in integers so the same
// commands give the same samples on every compiler and machine. The game thread queues
// commands through a lock-free single-producer, single-consumer ring; the audio thread applies
// them at the start of each Mix and then mixes. Mix never allocates, locks or waits, and reads
// nothing but the mixer's own state and the sounds, which are fixed at construction.
//
// A new sound may be lost, a change of state (stop, pause, resume, mute, volumes) never is. The
// game side also keeps the state it wants: whether sound is muted, the volumes, whether each
// group is paused, and how many times each group has been stopped. When a change of state finds
// the ring full (the audio thread stalled, or the device gone), the game side marks the wanted
// state as newer than the ring and queues nothing more: new sounds are dropped, changes of state
// only update the wanted state. The audio thread's next Mix applies the ring up to that point,
// so every sound queued before a stop is stopped by it, then takes over the wanted state, and
// only then lets the game side queue again: a sound played after a resume is heard.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/audio.h"
#include "platform/wav_reader.h"

inline constexpr int kMixerVoices = 48;
inline constexpr uint32_t kMixerRingSize = 256;  // a power of two
// Mixed sound is held below this peak (-1 dBFS), so the output never clips.
inline constexpr int kMixerCeiling = 29204;

class TMixer {
 public:
  explicit TMixer(std::vector<TSoundData> sounds);
  TMixer(const TMixer&) = delete;
  TMixer& operator=(const TMixer&) = delete;

  // The game thread's side: one thread only. Each call queues one command. A Play or PlayLoop
  // that finds the ring full, or comes while the audio thread has still to catch up with the
  // wanted state, is dropped and counted; a change of state is never lost (see above). Gains
  // are clamped to 0..1 and pans to -1..1 (a NaN counts as 0); an unknown sound index or group
  // queues nothing, and so does an excerpt of no frames. A sound's kind says which volume it
  // answers to (see TVolumes).
  void Play(int sound, float gain, float pan, TSoundGroup group, TSoundKind kind = TSoundKind::Effect);
  void PlayLoop(int sound, float gain, TSoundGroup group, TSoundKind kind = TSoundKind::Effect);
  void PlayExcerpt(int sound, float gain, int frames, TSoundGroup group, TSoundKind kind);
  void StopGroup(TSoundGroup group);
  void PauseGroup(TSoundGroup group);
  void ResumeGroup(TSoundGroup group);
  void SetMuted(bool muted);
  // Percents are clamped to 0..100. At 100 everywhere every sample is what it was before
  // volumes existed: a voice's Q15 channel gains are scaled by an exact 1.
  void SetVolumes(const TVolumes& volumes);

  // The audio thread's side: applies what is queued, then writes `frames` interleaved stereo
  // frames.
  void Mix(int16_t* stereoOut, int frames);

  // Readable from any thread. Commands that go through the ring are numbered from 0 in queue
  // order: a command numbered n has been applied once CommandsApplied() > n (both counts wrap
  // at 2^32). A change of state made while the ring is overflowed takes no number.
  uint32_t CommandsQueued() const { return head_.load(std::memory_order_acquire); }
  uint32_t CommandsApplied() const { return tail_.load(std::memory_order_acquire); }
  // New sounds dropped so far.
  uint32_t DroppedCommands() const { return dropped_.load(std::memory_order_relaxed); }
  // Voices sounding or held by a pause, as of the end of the last Mix.
  int ActiveVoices() const { return activeVoices_.load(std::memory_order_relaxed); }

  // True once the command numbered `command` (the CommandsQueued() just before it was queued)
  // has been applied by Mix.
  bool Applied(uint32_t command) const { return static_cast<int32_t>(CommandsApplied() - command) > 0; }

  // The Q15 channel gains (32768 = 1) of a sound with `channels` at `gain`, placed at `pan`.
  // A mono sound is panned by the equal-power law, left = gain * cos((pan + 1) * pi / 4) and
  // right = gain * sin(...), so a centred one gets -3 dB on each side; a stereo sound keeps
  // both channels at `gain` when centred, and a pan turns the far channel down (balance).
  static void ChannelGains(int channels, float gain, float pan, int32_t& left, int32_t& right);
  // The Q15 scale (32768 = 1) each kind of sound gets: Master times the kind's own volume.
  static int32_t VolumeScale(int master, int kindVolume);

 private:
  static constexpr int kGroups = 3;
  static constexpr int kKinds = 2;
  using TScales = std::array<int32_t, kKinds>;  // Q15, by TSoundKind

  enum class TCommandKind : uint8_t { Play, PlayLoop, Stop, Pause, Resume, Mute, Unmute, Volumes };
  struct TCommand {
    TCommandKind Kind = TCommandKind::Play;
    uint8_t Group = 0;
    uint8_t SoundKind = 0;
    int32_t Sound = 0;
    int32_t Frames = 0;  // how much of the sound plays: all of it, or an excerpt's length
    int32_t Gain = 0;    // Q15, before the pan: what voice stealing compares
    int32_t Left = 0;    // Q15 channel gains
    int32_t Right = 0;
    uint32_t Stop = 0;  // a Stop: its group's stop count once it is done
    TScales Scales{};   // a Volumes: the new scale of each kind
  };
  struct TVoice {
    bool Active = false;
    bool Loop = false;
    uint8_t Group = 0;
    uint8_t Kind = 0;
    uint8_t Channels = 1;
    const int16_t* Samples = nullptr;
    int32_t Frames = 0;  // where the voice ends (or loops)
    int32_t Fade = 0;    // the frames before the end over which it fades out; 0 for none
    int32_t Position = 0;
    int32_t Gain = 0;
    int32_t Left = 0;
    int32_t Right = 0;
    uint64_t Started = 0;  // start order, for stealing the oldest among equals
  };
  static constexpr int kChunk = 256;  // frames summed per pass over the voices

  bool CheckedSound(int sound) const;
  bool CheckedStart(int sound, TSoundGroup group, TSoundKind kind) const;
  TCommand StartCommand(TCommandKind kind, int sound, float gain, float pan, TSoundGroup group,
                        TSoundKind soundKind) const;
  void QueueSound(const TCommand& command);
  void ChangeState(const TCommand& command);
  bool TryQueue(const TCommand& command);
  void Want(const TCommand& command);

  void ApplyQueued();
  void CatchUp(uint32_t version);
  void Apply(const TCommand& command);
  void Start(const TCommand& command);
  void StopVoices(int group);
  void MixChunk(int16_t* out, int frames);
  void MixVoice(TVoice& voice, int frames, int32_t scale);

  const std::vector<TSoundData> sounds_;

  // The ring: head_ is written by the game thread only, tail_ by the audio thread only.
  std::array<TCommand, kMixerRingSize> ring_{};
  std::atomic<uint32_t> head_{0};
  std::atomic<uint32_t> tail_{0};
  std::atomic<uint32_t> dropped_{0};
  std::atomic<int> activeVoices_{0};

  // The wanted state, written by the game thread only. The audio thread reads it only while
  // overflow_ is set, and then after the ring: a command that went through the ring is already
  // part of it.
  std::atomic<bool> wantedMuted_{false};
  std::array<std::atomic<int32_t>, kKinds> wantedScales_{};
  std::array<std::atomic<bool>, kGroups> wantedPaused_{};
  std::array<std::atomic<uint32_t>, kGroups> stops_{};  // StopGroup calls so far
  // 0 while the ring holds every change of state; otherwise the version of the wanted state
  // the audio thread has to catch up with. The game thread sets a new version with every
  // change it makes meanwhile; the audio thread clears it only if the version it applied is
  // still the newest, so a change that lands while it reads is applied on the next Mix.
  std::atomic<uint32_t> overflow_{0};
  uint32_t lastVersion_ = 0;  // the game thread's own count behind overflow_

  // The audio thread's own state.
  std::array<TVoice, kMixerVoices> voices_{};
  std::array<bool, kGroups> paused_{};
  bool muted_ = false;
  TScales scales_{};
  std::array<uint32_t, kGroups> stopsApplied_{};  // the stop count each group has been stopped up to
  uint64_t started_ = 0;
  int64_t limiterGain_ = int64_t(1) << 30;  // Q30
  std::array<int32_t, 2 * kChunk> sum_{};
};
