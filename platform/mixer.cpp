#include "platform/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <utility>

namespace {

constexpr int32_t kUnity = 32768;  // Q15
// Each voice adds sample * Q15 gain >> kSumShift: the sum keeps 7 bits below the output's
// last bit for the limiter, and 48 full-scale voices stay far inside an int32 (about 2^27.6).
constexpr int kSumShift = 8;
constexpr int kSumFraction = 15 - kSumShift;
constexpr int kLimiterBits = 30;  // the limiter's gain is Q30
constexpr int64_t kLimiterUnity = int64_t(1) << kLimiterBits;
constexpr int64_t kCeilingScaled = (int64_t(kMixerCeiling) << kSumFraction) << kLimiterBits;
// After a peak the limiter's gain climbs back by 1/4096 of what it lacks each frame: a time
// constant of 4096 frames, 85 ms at 48 kHz. The last thousandth (an inaudible step) is taken
// at once, so the output is back to the plain sum within about 0.6 s.
constexpr int kReleaseShift = 12;
constexpr int64_t kReleaseSnap = kLimiterUnity >> 10;

float CleanGain(float gain) {
  if (!(gain > 0.0f)) return 0.0f;  // also a NaN
  return std::min(gain, 1.0f);
}

float CleanPan(float pan) {
  if (std::isnan(pan)) return 0.0f;
  return std::clamp(pan, -1.0f, 1.0f);
}

int32_t Q15(double value) {
  return static_cast<int32_t>(std::lround(value * kUnity));
}

// A Q15 channel gain times a Q15 volume scale, rounded; a scale of exactly 1 leaves the gain
// as it is. Both are at most kUnity, so the product fits an int32.
int32_t Scaled(int32_t gain, int32_t scale) {
  return (gain * scale + kUnity / 2) >> 15;
}

int CleanPercent(int percent) {
  return std::clamp(percent, 0, 100);
}

// The voice's samples from `s` on, `frames` of them, added to `sum` at constant gains.
void AddSteady(int32_t* sum, const int16_t* s, int channels, int frames, int32_t left, int32_t right) {
  if (channels == 1) {
    for (int i = 0; i < frames; ++i) {
      sum[2 * i] += (s[i] * left) >> kSumShift;
      sum[2 * i + 1] += (s[i] * right) >> kSumShift;
    }
  } else {
    for (int i = 0; i < frames; ++i) {
      sum[2 * i] += (s[2 * i] * left) >> kSumShift;
      sum[2 * i + 1] += (s[2 * i + 1] * right) >> kSumShift;
    }
  }
}

// The same inside a fade-out: the gains fall in a straight line from (remaining / fade) of
// themselves at the first frame towards 0 at the voice's end. Only excerpts take this path.
void AddFading(int32_t* sum, const int16_t* s, int channels, int frames, int32_t left, int32_t right,
               int32_t remaining, int32_t fade) {
  for (int i = 0; i < frames; ++i) {
    const int64_t still = remaining - i;
    const int32_t l = static_cast<int32_t>(left * still / fade);
    const int32_t r = static_cast<int32_t>(right * still / fade);
    const int16_t sl = s[channels * i];
    const int16_t sr = s[channels * i + channels - 1];
    sum[2 * i] += (sl * l) >> kSumShift;
    sum[2 * i + 1] += (sr * r) >> kSumShift;
  }
}

}  // namespace

TMixer::TMixer(std::vector<TSoundData> sounds) : sounds_(std::move(sounds)) {
  scales_.fill(kUnity);
  for (std::atomic<int32_t>& scale : wantedScales_) scale.store(kUnity, std::memory_order_relaxed);
}

int32_t TMixer::VolumeScale(int master, int kindVolume) {
  const int percents = CleanPercent(master) * CleanPercent(kindVolume);  // of 100 * 100
  return (kUnity * percents + 5000) / 10000;
}

void TMixer::ChannelGains(int channels, float gain, float pan, int32_t& left, int32_t& right) {
  const double g = CleanGain(gain);
  const double p = CleanPan(pan);
  if (channels == 2) {
    left = Q15(g * (p > 0 ? 1.0 - p : 1.0));
    right = Q15(g * (p < 0 ? 1.0 + p : 1.0));
    return;
  }
  const double angle = (p + 1.0) * std::numbers::pi / 4.0;
  left = Q15(g * std::cos(angle));
  right = Q15(g * std::sin(angle));
}

bool TMixer::CheckedSound(int sound) const {
  return sound >= 0 && static_cast<size_t>(sound) < sounds_.size() && sounds_[sound].Frames() > 0 &&
         (sounds_[sound].Channels == 1 || sounds_[sound].Channels == 2);
}

bool TMixer::CheckedStart(int sound, TSoundGroup group, TSoundKind kind) const {
  return CheckedSound(sound) && static_cast<int>(group) < kGroups && static_cast<int>(kind) < kKinds;
}

TMixer::TCommand TMixer::StartCommand(TCommandKind kind, int sound, float gain, float pan, TSoundGroup group,
                                      TSoundKind soundKind) const {
  TCommand c;
  c.Kind = kind;
  c.Group = static_cast<uint8_t>(group);
  c.SoundKind = static_cast<uint8_t>(soundKind);
  c.Sound = sound;
  c.Frames = sounds_[sound].Frames();
  c.Gain = Q15(CleanGain(gain));
  ChannelGains(sounds_[sound].Channels, gain, pan, c.Left, c.Right);
  return c;
}

void TMixer::Play(int sound, float gain, float pan, TSoundGroup group, TSoundKind kind) {
  if (!CheckedStart(sound, group, kind)) return;
  QueueSound(StartCommand(TCommandKind::Play, sound, gain, pan, group, kind));
}

void TMixer::PlayLoop(int sound, float gain, TSoundGroup group, TSoundKind kind) {
  if (!CheckedStart(sound, group, kind)) return;
  QueueSound(StartCommand(TCommandKind::PlayLoop, sound, gain, 0.0f, group, kind));
}

void TMixer::PlayExcerpt(int sound, float gain, int frames, TSoundGroup group, TSoundKind kind) {
  if (!CheckedStart(sound, group, kind) || frames <= 0) return;
  TCommand c = StartCommand(TCommandKind::Play, sound, gain, 0.0f, group, kind);
  c.Frames = std::min(frames, c.Frames);
  QueueSound(c);
}

void TMixer::StopGroup(TSoundGroup group) {
  if (static_cast<int>(group) >= kGroups) return;
  TCommand c{TCommandKind::Stop, static_cast<uint8_t>(group)};
  c.Stop = stops_[c.Group].load(std::memory_order_relaxed) + 1;
  ChangeState(c);
}

void TMixer::PauseGroup(TSoundGroup group) {
  if (static_cast<int>(group) >= kGroups) return;
  ChangeState(TCommand{TCommandKind::Pause, static_cast<uint8_t>(group)});
}

void TMixer::ResumeGroup(TSoundGroup group) {
  if (static_cast<int>(group) >= kGroups) return;
  ChangeState(TCommand{TCommandKind::Resume, static_cast<uint8_t>(group)});
}

void TMixer::SetMuted(bool muted) {
  ChangeState(TCommand{muted ? TCommandKind::Mute : TCommandKind::Unmute});
}

void TMixer::SetVolumes(const TVolumes& volumes) {
  TCommand c{TCommandKind::Volumes};
  c.Scales[static_cast<int>(TSoundKind::Effect)] = VolumeScale(volumes.Master, volumes.Effects);
  c.Scales[static_cast<int>(TSoundKind::Ambience)] = VolumeScale(volumes.Master, volumes.Ambience);
  ChangeState(c);
}

// While the audio thread has still to catch up with the wanted state, a new sound would come
// after changes of state that are not in the ring: it is dropped like one that finds no room.
void TMixer::QueueSound(const TCommand& command) {
  if (overflow_.load(std::memory_order_acquire) != 0 || !TryQueue(command))
    dropped_.fetch_add(1, std::memory_order_relaxed);
}

// The wanted state is updated after the command is queued: the audio thread reads it only
// once overflow_ is set, which happens later still (release), and by then it has the command
// from the ring too. The acquire load pairs with the audio thread's clearing of overflow_, so
// a command queued now is applied after the catch-up that came before it.
void TMixer::ChangeState(const TCommand& command) {
  const bool queued = overflow_.load(std::memory_order_acquire) == 0 && TryQueue(command);
  Want(command);
  if (queued) return;
  // Version 0 means no overflow; a wrap past 2^32 changes during one stall is not guarded.
  if (++lastVersion_ == 0) ++lastVersion_;
  overflow_.store(lastVersion_, std::memory_order_release);
}

bool TMixer::TryQueue(const TCommand& command) {
  const uint32_t head = head_.load(std::memory_order_relaxed);
  if (head - tail_.load(std::memory_order_acquire) >= kMixerRingSize) return false;
  ring_[head % kMixerRingSize] = command;
  head_.store(head + 1, std::memory_order_release);
  return true;
}

void TMixer::Want(const TCommand& c) {
  switch (c.Kind) {
    case TCommandKind::Play:
    case TCommandKind::PlayLoop:
      break;
    case TCommandKind::Stop:
      stops_[c.Group].store(c.Stop, std::memory_order_relaxed);
      wantedPaused_[c.Group].store(false, std::memory_order_relaxed);
      break;
    case TCommandKind::Pause:
    case TCommandKind::Resume:
      wantedPaused_[c.Group].store(c.Kind == TCommandKind::Pause, std::memory_order_relaxed);
      break;
    case TCommandKind::Mute:
    case TCommandKind::Unmute:
      wantedMuted_.store(c.Kind == TCommandKind::Mute, std::memory_order_relaxed);
      break;
    case TCommandKind::Volumes:
      for (int kind = 0; kind < kKinds; ++kind)
        wantedScales_[kind].store(c.Scales[kind], std::memory_order_relaxed);
      break;
  }
}

void TMixer::ApplyQueued() {
  uint32_t tail = tail_.load(std::memory_order_relaxed);
  const uint32_t head = head_.load(std::memory_order_acquire);
  for (; tail != head; ++tail) Apply(ring_[tail % kMixerRingSize]);
  tail_.store(tail, std::memory_order_release);
}

// Everything the ring held before the overflow has been applied: the wanted state now says
// the rest. A group whose stop count moved is stopped (once, however often it was asked).
void TMixer::CatchUp(uint32_t version) {
  for (int group = 0; group < kGroups; ++group) {
    const uint32_t stops = stops_[group].load(std::memory_order_relaxed);
    if (stops != stopsApplied_[group]) {
      StopVoices(group);
      stopsApplied_[group] = stops;
    }
    paused_[group] = wantedPaused_[group].load(std::memory_order_relaxed);
  }
  muted_ = wantedMuted_.load(std::memory_order_relaxed);
  for (int kind = 0; kind < kKinds; ++kind)
    scales_[kind] = wantedScales_[kind].load(std::memory_order_relaxed);
  // Release: the game thread that sees the overflow cleared queues after this catch-up.
  overflow_.compare_exchange_strong(version, 0, std::memory_order_release, std::memory_order_relaxed);
}

void TMixer::Apply(const TCommand& c) {
  switch (c.Kind) {
    case TCommandKind::Play:
    case TCommandKind::PlayLoop:
      Start(c);
      break;
    case TCommandKind::Stop:
      StopVoices(c.Group);
      stopsApplied_[c.Group] = c.Stop;
      break;
    case TCommandKind::Pause:
      paused_[c.Group] = true;
      break;
    case TCommandKind::Resume:
      paused_[c.Group] = false;
      break;
    case TCommandKind::Mute:
      muted_ = true;
      break;
    case TCommandKind::Unmute:
      muted_ = false;
      break;
    case TCommandKind::Volumes:
      scales_ = c.Scales;
      break;
  }
}

// A stopped group starts afresh: empty and not paused.
void TMixer::StopVoices(int group) {
  for (TVoice& v : voices_)
    if (v.Group == group) v.Active = false;
  paused_[group] = false;
}

// A new sound takes a free voice, or else the voice of the quietest sound playing (the
// oldest among equals). Loops (the ambience) are never taken.
void TMixer::Start(const TCommand& c) {
  TVoice* target = nullptr;
  for (TVoice& v : voices_) {
    if (!v.Active) {
      target = &v;
      break;
    }
    if (v.Loop) continue;
    if (!target || v.Gain < target->Gain || (v.Gain == target->Gain && v.Started < target->Started))
      target = &v;
  }
  if (!target) return;
  const TSoundData& sound = sounds_[c.Sound];
  target->Active = true;
  target->Loop = c.Kind == TCommandKind::PlayLoop;
  target->Group = c.Group;
  target->Kind = c.SoundKind;
  target->Channels = static_cast<uint8_t>(sound.Channels);
  target->Samples = sound.Samples.data();
  target->Frames = c.Frames;
  // Only an excerpt, cut short of the sound's end, fades out.
  target->Fade = c.Frames < sound.Frames() ? std::min<int32_t>(c.Frames, kExcerptFadeFrames) : 0;
  target->Position = 0;
  target->Gain = c.Gain;
  target->Left = c.Left;
  target->Right = c.Right;
  target->Started = started_++;
}

void TMixer::Mix(int16_t* stereoOut, int frames) {
  // The overflow is read before the ring: everything queued before it was set is then in
  // view, and nothing is queued after it until CatchUp clears it.
  const uint32_t overflow = overflow_.load(std::memory_order_acquire);
  ApplyQueued();
  if (overflow != 0) CatchUp(overflow);

  for (int done = 0; done < frames; done += kChunk)
    MixChunk(stereoOut + 2 * done, std::min(kChunk, frames - done));

  int active = 0;
  for (const TVoice& v : voices_) active += v.Active;
  activeVoices_.store(active, std::memory_order_relaxed);
}

// The volume scales the voice's channel gains for the whole block: a change of volume is
// heard from the block after it, in one step.
void TMixer::MixVoice(TVoice& v, int frames, int32_t scale) {
  int32_t* sum = sum_.data();
  const int32_t left = Scaled(v.Left, scale);
  const int32_t right = Scaled(v.Right, scale);
  const int32_t fadeFrom = v.Frames - v.Fade;
  while (frames > 0) {
    const bool fading = v.Position >= fadeFrom;
    const int n = std::min(frames, (fading ? v.Frames : fadeFrom) - v.Position);
    const int16_t* s = v.Samples + size_t(v.Position) * v.Channels;
    if (fading) {
      AddFading(sum, s, v.Channels, n, left, right, v.Frames - v.Position, v.Fade);
    } else {
      AddSteady(sum, s, v.Channels, n, left, right);
    }
    sum += 2 * n;
    frames -= n;
    v.Position += n;
    if (v.Position == v.Frames) {
      if (!v.Loop) {
        v.Active = false;
        return;
      }
      v.Position = 0;
    }
  }
}

void TMixer::MixChunk(int16_t* out, int frames) {
  std::fill_n(sum_.begin(), 2 * frames, 0);
  for (TVoice& v : voices_)
    if (v.Active && !paused_[v.Group]) MixVoice(v, frames, scales_[v.Kind]);

  if (muted_) {
    std::fill_n(out, 2 * frames, int16_t(0));
    return;
  }
  // The peak limiter: instant attack (a frame that would pass the ceiling gets exactly the
  // gain that puts it on the ceiling), then an exponential release back to unity.
  int64_t gain = limiterGain_;
  for (int i = 0; i < frames; ++i) {
    const int64_t left = sum_[2 * i];
    const int64_t right = sum_[2 * i + 1];
    const int64_t peak = std::max(std::abs(left), std::abs(right));
    if (peak * gain > kCeilingScaled) gain = kCeilingScaled / peak;
    constexpr int shift = kLimiterBits + kSumFraction;
    constexpr int64_t half = int64_t(1) << (shift - 1);
    out[2 * i] = static_cast<int16_t>((left * gain + half) >> shift);
    out[2 * i + 1] = static_cast<int16_t>((right * gain + half) >> shift);
    const int64_t lack = kLimiterUnity - gain;
    gain = lack < kReleaseSnap ? kLimiterUnity : gain + (lack >> kReleaseShift);
  }
  limiterGain_ = gain;
}
