// One function per sound of the game. Each starts its noise from its own seeds, so changing
// one sound never changes another. Levels are set here, in dB below full scale: the player's
// shot is the loudest thing the game plays, the footsteps and the ambience sit far below it.
#include <algorithm>
#include <cmath>

#include "game/sound_files.h"
#include "tools/sound/sound_synth.h"
#include "tools/sound/sounds.h"

namespace {

// Filtered noise under an attack/decay envelope: the raw material of every impact.
TBuffer NoiseBurst(int count, uint32_t seed, double attack, double decay) {
  TBuffer b = WhiteNoise(count, seed);
  Apply(b, AttackDecay(count, attack, decay));
  return b;
}

TBuffer Tone(int count, double from, double to, double attack, double decay) {
  TBuffer b = GlideSine(count, from, to);
  Apply(b, AttackDecay(count, attack, decay));
  return b;
}

// A few quieter, darker copies of `dry` after short delays: the ground and the trees throwing
// a shot back.
TBuffer Reflections(const TBuffer& dry, uint32_t seed, int count, double cutoff) {
  TBuffer out(dry.size(), 0.0f);
  TNoise pick(seed);
  double gain = 0.45;
  for (int i = 0; i < count; ++i) {
    TBuffer copy = dry;
    LowPass(copy, cutoff);
    // Drawn one statement at a time: the order of a call's arguments is the compiler's choice.
    const double delay = 0.018 + 0.026 * i + pick.Range(0, 0.012);
    const double level = gain * pick.Range(0.7, 1.0);
    MixInto(out, copy, level, Samples(delay));
    gain *= 0.72;
    cutoff *= 0.8;
  }
  out.resize(dry.size());
  return out;
}

// The falling, darkening noise after a shot.
TBuffer ShotTail(int count, uint32_t seed, double fromHz, double toHz, double decay) {
  TNoise noise(seed);
  TStateVariable svf(0.8);
  TBuffer b(count);
  const double ratio = std::log(toHz / fromHz) / count;
  for (int i = 0; i < count; ++i) b[i] = svf.Process(noise.White(), fromHz * std::exp(ratio * i)).Low;
  Apply(b, AttackDecay(count, 0.006, decay));
  return b;
}

// A rifle shot: a crack of bright noise that is over in a few milliseconds, the body of the
// blast, a low thump that drops in pitch, and a tail of reflections and rumble.
struct TShotVoice {
  uint32_t Seed;
  double CrackLow, CrackHigh, CrackDecay, CrackGain;
  double BodyHz, BodyDecay, BodyGain;
  double ThumpFrom, ThumpTo, ThumpDecay, ThumpGain;
  double TailFrom, TailTo, TailDecay, TailGain;
  double Drive, Seconds, PeakDb;
};

TBuffer Shot(const TShotVoice& v) {
  const int n = Samples(v.Seconds);
  TBuffer crack = NoiseBurst(n, v.Seed, 0.0003, v.CrackDecay);
  HighPass(crack, v.CrackLow);
  LowPass(crack, v.CrackHigh);
  TBuffer body = NoiseBurst(n, v.Seed + 1, 0.0006, v.BodyDecay);
  BandPass(body, v.BodyHz, 0.7);
  TBuffer thump = Tone(n, v.ThumpFrom, v.ThumpTo, 0.0008, v.ThumpDecay);

  TBuffer blast;
  MixInto(blast, crack, v.CrackGain);
  MixInto(blast, body, v.BodyGain);
  MixInto(blast, thump, v.ThumpGain);
  TBuffer shot = blast;
  MixInto(shot, Reflections(blast, v.Seed + 2, 4, 5000), 1.0);
  MixInto(shot, ShotTail(n, v.Seed + 3, v.TailFrom, v.TailTo, v.TailDecay), v.TailGain);
  NormalizePeak(shot, 0);
  Saturate(shot, v.Drive);  // rounds the first peak off and brings the body up: punch
  FadeEdges(shot, 0, 0.08);
  NormalizePeak(shot, v.PeakDb);
  return shot;
}

TBuffer PlayerShot() {
  return Shot({.Seed = 101,
               .CrackLow = 1200,
               .CrackHigh = 16000,
               .CrackDecay = 0.010,
               .CrackGain = 2.0,
               .BodyHz = 1100,
               .BodyDecay = 0.030,
               .BodyGain = 1.6,
               .ThumpFrom = 150,
               .ThumpTo = 48,
               .ThumpDecay = 0.070,
               .ThumpGain = 0.8,
               .TailFrom = 2600,
               .TailTo = 350,
               .TailDecay = 0.14,
               .TailGain = 0.22,
               .Drive = 2.8,
               .Seconds = 0.6,
               .PeakDb = -1});
}

// The enemies' rifles: darker and heavier, a lower body and a longer roll, heard a little
// further away.
TBuffer EnemyShot() {
  return Shot({.Seed = 201,
               .CrackLow = 700,
               .CrackHigh = 6500,
               .CrackDecay = 0.009,
               .CrackGain = 1.8,
               .BodyHz = 600,
               .BodyDecay = 0.045,
               .BodyGain = 2.2,
               .ThumpFrom = 110,
               .ThumpTo = 38,
               .ThumpDecay = 0.080,
               .ThumpGain = 0.45,
               .TailFrom = 1500,
               .TailTo = 220,
               .TailDecay = 0.20,
               .TailGain = 0.2,
               .Drive = 1.5,
               .Seconds = 0.7,
               .PeakDb = -5});
}

// Hit yourself: a fleshy thud and, on top, a short bright sting that rings out; nothing else
// in the game rings like it.
TBuffer PlayerHit() {
  const int n = Samples(0.42);
  TBuffer thud = Tone(n, 130, 55, 0.002, 0.060);
  TBuffer flesh = NoiseBurst(n, 301, 0.002, 0.035);
  LowPass(flesh, 420, 1.0);
  TBuffer sting = Tone(n, 2050, 1850, 0.001, 0.075);
  MixInto(sting, Tone(n, 3170, 2900, 0.001, 0.045), 0.5);
  TBuffer snap = NoiseBurst(n, 302, 0.0005, 0.006);
  HighPass(snap, 2500);

  TBuffer hit;
  MixInto(hit, thud, 1.0);
  MixInto(hit, flesh, 3.0);
  MixInto(hit, sting, 0.45);
  MixInto(hit, snap, 0.5);
  FadeEdges(hit, 0, 0.05);
  NormalizePeak(hit, -3);
  return hit;
}

// An enemy hit: only the dull, low-passed thud.
TBuffer EnemyHit() {
  const int n = Samples(0.24);
  TBuffer thud = Tone(n, 95, 50, 0.003, 0.050);
  TBuffer flesh = NoiseBurst(n, 401, 0.003, 0.030);
  LowPass(flesh, 500, 0.8);
  LowPass(flesh, 500, 0.8);
  TBuffer hit;
  MixInto(hit, thud, 1.0);
  MixInto(hit, flesh, 4.0);
  FadeEdges(hit, 0, 0.04);
  NormalizePeak(hit, -7);
  return hit;
}

// A dying cry: a buzzing voice falling in pitch through a vowel whose first formant falls
// with it ("oh" to "uh"), breath underneath, fading out.
TBuffer EnemyDeath() {
  const int n = Samples(0.7);
  TBuffer voice = Harmonics(n, 175, 82, 40, SawWeight);
  TNoise breath(501);
  for (float& s : voice) s += 0.35f * breath.White();
  TStateVariable f1(5), f2(6), f3(7);
  const double ratio = std::log(430.0 / 720.0) / n;
  TBuffer cry(n);
  for (int i = 0; i < n; ++i) {
    const float x = voice[i];
    cry[i] = f1.Process(x, 720 * std::exp(ratio * i)).Band + 0.55f * f2.Process(x, 1150).Band +
             0.2f * f3.Process(x, 2500).Band;
  }
  Apply(cry, AttackHoldRelease(n, 0.03, 0.16, 0.5));
  FadeEdges(cry, 0, 0.05);
  NormalizePeak(cry, -5);
  return cry;
}

// One step on earth and grass: a soft low press, then a short crunch of tiny grains.
TBuffer Footstep() {
  const int n = Samples(0.1);
  TBuffer press = NoiseBurst(n, 601, 0.004, 0.018);
  LowPass(press, 260, 0.9);
  TBuffer crunch(n, 0.0f);
  TNoise place(602);
  for (int g = 0; g < 10; ++g) {
    const int at = Samples(0.004 + 0.05 * place.Uniform() * place.Uniform());
    TBuffer grain = NoiseBurst(Samples(0.012), 610 + g, 0.0004, 0.0025);
    BandPass(grain, place.Range(1800, 4200), 1.1);
    MixInto(crunch, grain, std::exp(-at / double(Samples(0.03))) * place.Range(0.5, 1.0), at);
  }
  crunch.resize(n);
  LowPass(crunch, 6000);
  TBuffer step;
  MixInto(step, press, 3.0);
  MixInto(step, crunch, 1.0);
  FadeEdges(step, 0.001, 0.02);
  NormalizePeak(step, -19);
  return step;
}

// "No": two low, soft buzzing notes, the second lower.
TBuffer RefusedClick() {
  TBuffer no;
  const struct { double Hz, At, Length; } notes[] = {{196, 0, 0.09}, {147, 0.1, 0.12}};
  for (const auto& note : notes) {
    const int n = Samples(note.Length);
    TBuffer buzz = Harmonics(n, note.Hz, note.Hz, 15, SquareWeight);
    LowPass(buzz, 900, 0.7);
    Apply(buzz, AttackHoldRelease(n, 0.006, note.Length * 0.45, note.Length * 0.55 - 0.006));
    MixInto(no, buzz, 1.0, Samples(note.At));
  }
  NormalizePeak(no, -16);
  return no;
}

// A plucked, slightly bell-like note: a few harmonics, the upper ones dying sooner.
TBuffer Pluck(int count, double hz, double decay, double attack = 0.003) {
  TBuffer note(count, 0.0f);
  const struct {
    double Ratio, Gain, Decay;
  } partials[] = {{1, 1.0, 1.0}, {2, 0.35, 0.6}, {3, 0.15, 0.4}, {4.01, 0.06, 0.3}};
  for (const auto& p : partials)
    MixInto(note, Tone(count, hz * p.Ratio, hz * p.Ratio, attack, decay * p.Decay), p.Gain);
  return note;
}

// Won: a quick rising C major arpeggio that lands on a held chord.
TBuffer Win() {
  const int n = Samples(1.3);
  TBuffer sting(n, 0.0f);
  const double notes[] = {523.25, 659.26, 783.99, 1046.5};
  for (int i = 0; i < 4; ++i) {
    const int at = Samples(0.11 * i);
    MixInto(sting, Pluck(n - at, notes[i], i == 3 ? 0.45 : 0.28), i == 3 ? 1.0 : 0.8, at);
  }
  // The chord under the last note, softer, so the ending rings.
  const int at = Samples(0.33);
  for (double hz : {659.26, 783.99}) MixInto(sting, Pluck(n - at, hz, 0.4, 0.02), 0.35, at);
  sting.resize(n);
  FadeEdges(sting, 0, 0.15);
  NormalizePeak(sting, -6);
  return sting;
}

// Lost: a slow C minor figure falling G, E flat, C, the last note sagging flat as it dies.
TBuffer Lose() {
  const int n = Samples(1.4);
  TBuffer sting(n, 0.0f);
  const struct {
    double From, To, At, Decay;
  } notes[] = {{392.0, 392.0, 0, 0.22}, {311.13, 311.13, 0.27, 0.22}, {261.63, 246.94, 0.54, 0.42}};
  for (const auto& note : notes) {
    const int at = Samples(note.At), count = n - at;
    TBuffer tone = Harmonics(count, note.From, note.To, 9, TriangleWeight);
    Apply(tone, AttackDecay(count, 0.012, note.Decay));
    LowPass(tone, 1800);
    MixInto(sting, tone, 1.0, at);
  }
  sting.resize(n);
  FadeEdges(sting, 0, 0.2);
  NormalizePeak(sting, -9);
  return sting;
}

// The menu's tick: a very short, quiet high blip.
TBuffer ButtonHover() {
  const int n = Samples(0.03);
  TBuffer tick = Tone(n, 2800, 2600, 0.0003, 0.003);
  TBuffer edge = NoiseBurst(n, 901, 0.0002, 0.001);
  HighPass(edge, 3000);
  MixInto(tick, edge, 0.4);
  FadeEdges(tick, 0, 0.005);
  NormalizePeak(tick, -24);
  return tick;
}

// The menu's click: a tick with a small low knock behind it, louder than the hover.
TBuffer ButtonPress() {
  const int n = Samples(0.06);
  TBuffer click = Tone(n, 1500, 1300, 0.0003, 0.006);
  MixInto(click, Tone(n, 420, 360, 0.0008, 0.014), 0.8);
  TBuffer edge = NoiseBurst(n, 1001, 0.0002, 0.0015);
  HighPass(edge, 2000);
  MixInto(click, edge, 0.5);
  FadeEdges(click, 0, 0.01);
  NormalizePeak(click, -12);
  return click;
}

// ---------------------------------------------------------------------------------------------
// Ambience

constexpr double kAmbienceSeconds = 10;
constexpr double kAmbienceOverlap = 1;  // the tail faded into the head

double RmsOf(const TBuffer& b) {
  double sum = 0;
  for (float s : b) sum += double(s) * s;
  return b.empty() ? 0 : std::sqrt(sum / b.size());
}

void Scale(TBuffer& b, double gain) {
  for (float& s : b) s = static_cast<float>(s * gain);
}

// Wind for one channel, `loop + overlap` samples long: noise through a low pass whose cutoff
// and level breathe in gusts. The gusts are sums of sines whose periods divide the loop, so
// the modulation at sample loop + i is the one at i and the overlap can fade in.
TBuffer Wind(int loop, int overlap, uint32_t shared, uint32_t own, double phase) {
  TNoise a(shared), b(own);
  TStateVariable svf(0.9);
  TOnePole soften(900);
  TBuffer out(loop + overlap);
  const double w = 2 * kPi / loop;
  for (int i = 0; i < loop + overlap; ++i) {
    const double gust = 0.55 * std::sin(w * i + phase) + 0.3 * std::sin(3 * w * i + 1.7 + phase) +
                        0.15 * std::sin(7 * w * i + 0.4);
    const double cutoff = 320 * std::exp2(1.3 * gust);
    const float x = 0.75f * a.White() + 0.45f * b.White();
    const TStateVariable::TOut f = svf.Process(x, cutoff);
    const double level = 0.75 + 0.25 * std::sin(2 * w * i + 2.1 + phase) + 0.15 * gust;
    out[i] = static_cast<float>(soften.LowPass(f.Low + 0.3f * f.Band) * level);
  }
  return out;
}

// Folds the overlap at the end onto the start with equal-power fades: sample 0 becomes the one
// that followed sample loop - 1 in the unbroken wind, so the loop has no seam.
TBuffer FoldLoop(const TBuffer& wind, int loop) {
  const int overlap = static_cast<int>(wind.size()) - loop;
  TBuffer out(wind.begin(), wind.begin() + loop);
  for (int i = 0; i < overlap; ++i) {
    const double t = 0.5 * kPi * i / overlap;
    out[i] = static_cast<float>(wind[i] * std::sin(t) + wind[loop + i] * std::cos(t));
  }
  return out;
}

// A phrase of bird song: a few short chirps, each a quick frequency sweep, some trilled.
// Written into both channels at a pan, wrapping around the loop's end.
void AddPhrase(TBuffer& left, TBuffer& right, double start, uint32_t seed) {
  TNoise pick(seed);
  const int loop = static_cast<int>(left.size());
  const double pan = pick.Range(0.2, 0.5 * kPi - 0.2), gl = std::cos(pan), gr = std::sin(pan);
  const double base = pick.Range(2800, 4600);
  const int chirps = 2 + static_cast<int>(pick.Next() % 4);
  const bool trilled = pick.Uniform() < 0.4;
  double at = start;
  for (int c = 0; c < chirps; ++c) {
    const double length = pick.Range(0.045, 0.11);
    const double from = base * pick.Range(0.9, 1.15), to = from * pick.Range(0.55, 1.5);
    const int n = Samples(length);
    const double trillHz = pick.Range(28, 45), trillDepth = trilled ? pick.Range(150, 350) : 0;
    TBuffer chirp = SweptSine(n, [&](int i) {
      const double t = double(i) / n;
      return from * std::pow(to / from, t) + trillDepth * std::sin(2 * kPi * trillHz * i / SampleRate());
    });
    for (int i = 0; i < n; ++i) chirp[i] *= static_cast<float>(std::pow(std::sin(kPi * i / n), 2));
    const double gain = pick.Range(0.6, 1.0);
    const int first = Samples(at);
    for (int i = 0; i < n; ++i) {
      const int k = (first + i) % loop;
      left[k] += static_cast<float>(chirp[i] * gain * gl);
      right[k] += static_cast<float>(chirp[i] * gain * gr);
    }
    at += length + pick.Range(0.03, 0.09);
  }
}

TSynthSound Ambience() {
  const int loop = Samples(kAmbienceSeconds), overlap = Samples(kAmbienceOverlap);
  TBuffer left = FoldLoop(Wind(loop, overlap, 1201, 1202, 0.0), loop);
  TBuffer right = FoldLoop(Wind(loop, overlap, 1201, 1203, 0.6), loop);
  const double windGain = std::pow(10.0, -45.5 / 20) / std::max(RmsOf(left), RmsOf(right));
  Scale(left, windGain);
  Scale(right, windGain);

  TBuffer birdsL(loop, 0.0f), birdsR(loop, 0.0f);
  const double phrases[] = {0.7, 2.6, 4.9, 6.3, 9.6};  // the last one runs over the loop's end
  uint32_t seed = 1300;
  for (double at : phrases) AddPhrase(birdsL, birdsR, at, seed++);
  const double birdGain = std::pow(10.0, -30.0 / 20) / std::max(PeakOf(birdsL), PeakOf(birdsR));
  MixInto(left, birdsL, birdGain);
  MixInto(right, birdsR, birdGain);
  return {kSoundFiles[static_cast<int>(TSound::Ambience)], 2, InterleavePcm16(left, right)};
}

TSynthSound Mono(TSound which, const TBuffer& b) {
  return {kSoundFiles[static_cast<int>(which)], 1, ToPcm16(b)};
}

}  // namespace

std::vector<TSynthSound> SynthesizeSounds() {
  std::vector<TSynthSound> sounds;
  sounds.push_back(Mono(TSound::PlayerShot, PlayerShot()));
  sounds.push_back(Mono(TSound::EnemyShot, EnemyShot()));
  sounds.push_back(Mono(TSound::PlayerHit, PlayerHit()));
  sounds.push_back(Mono(TSound::EnemyHit, EnemyHit()));
  sounds.push_back(Mono(TSound::EnemyDeath, EnemyDeath()));
  sounds.push_back(Mono(TSound::Footstep, Footstep()));
  sounds.push_back(Mono(TSound::RefusedClick, RefusedClick()));
  sounds.push_back(Mono(TSound::Win, Win()));
  sounds.push_back(Mono(TSound::Lose, Lose()));
  sounds.push_back(Mono(TSound::ButtonHover, ButtonHover()));
  sounds.push_back(Mono(TSound::ButtonPress, ButtonPress()));
  sounds.push_back(Ambience());
  return sounds;
}
