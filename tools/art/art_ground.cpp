// The ground: dry, calm earth that repeats every 384 pixels in both directions, so that the
// game's 384 x 384 tiles meet without seams. All noise and all scattered details wrap.
#include <cmath>

#include "tools/art/art.h"
#include "tools/art/art_canvas.h"

namespace {

constexpr float kPi = 3.14159265f;

// Each noise layer repeats over the full period, so opposite edges meet. The soil is opaque and
// set directly, which makes it the base for all later blending.
void PaintSoil(TArtCanvas& c) {
  const float span = kGroundPeriod;
  const TRgba dry = Rgb(150, 131, 100), loam = Rgb(114, 96, 72), moss = Rgb(110, 112, 76),
              pale = Rgb(168, 152, 120);
  for (int y = 0; y < kGroundPeriod; ++y)
    for (int x = 0; x < kGroundPeriod; ++x) {
      const float large = PeriodicFbm(x, y, span, 3, 4, 0.5f, 11);
      const float patches = PeriodicFbm(x, y, span, 6, 3, 0.55f, 23);
      const float medium = PeriodicFbm(x, y, span, 24, 3, 0.6f, 37);
      const float grain = HashUnit(x, y, 41);
      TRgba col = Mix(dry, loam, 0.7f * SmoothStep(0.3f, 0.75f, large));
      col = Mix(col, moss, 0.4f * SmoothStep(0.58f, 0.8f, patches));
      // Pale earth shows where both noises are low. With both at 0.5 the value is 0.75, the step
      // gives about 0.81 and the mix about 0.41.
      col = Mix(col, pale, 0.5f * SmoothStep(0.62f, 0.8f, 1.0f - patches * 0.6f - large * 0.4f + 0.25f));
      // Brightness stays within about 0.86 to 1.08, since both noises lie in 0..1.
      const float k = 0.9f + 0.14f * medium + 0.08f * (grain - 0.5f);
      c.Set(x, y, Scale(col, k));
    }
}

void Pebble(TArtCanvas& c, TArtRandom& rnd, float x, float y, float r) {
  const float rx = r * rnd.Uniform(0.8f, 1.25f), ry = r * rnd.Uniform(0.65f, 1.0f), a = rnd.Uniform(0, kPi);
  const int tone = 112 + rnd.Int(48);
  // Drawn one at a time: the order of a call's arguments is the compiler's choice.
  const int blue = tone - 18 - rnd.Int(12);
  // Green is 6 to 15 below the tone and blue 18 to 29 below, so pebbles stay warm.
  const int green = tone - 6 - rnd.Int(10);
  const TRgba base = Rgb(tone, green, blue);
  // The soft shadow goes first, shifted down and right to agree with the light.
  c.Ellipse(x + 0.8f, y + 1.0f, rx + 0.4f, ry + 0.4f, a, Rgb(40, 32, 22, 0.45f), 1.6f);
  c.Fill(
      x - rx - 1, y - rx - 1, x + rx + 1, y + rx + 1,
      [&](float px, float py) { return SdEllipse(px, py, x, y, rx, ry, a); },
      [&](float px, float py) {
        // Light from the top left.
        const float l = Clamp01(0.5f - ((px - x) + (py - y)) / (2.2f * r));
        // Brightness runs from 0.7 on the shaded side to 1.25 on the lit one, with 0.975 at the
        // centre.
        return Scale(base, 0.7f + 0.55f * l);
      });
}

void GrassTuft(TArtCanvas& c, TArtRandom& rnd, float x, float y) {
  const int blades = 6 + rnd.Int(9);
  const float size = rnd.Uniform(3.0f, 7.0f);
  c.Disc(x + 0.8f, y + 0.8f, size * 0.55f, Rgb(40, 36, 20, 0.25f), 2.5f);
  for (int i = 0; i < blades; ++i) {
    const float a = rnd.Uniform(0, 2 * kPi), len = size * rnd.Uniform(0.5f, 1.1f);
    const int g = 95 + rnd.Int(45);
    const int blue = 50 + rnd.Int(20);
    // Red ends 1 to 20 below green, so no blade turns brown. Separate statements keep the order of
    // the draws fixed.
    const int red = g - 20 + rnd.Int(20);
    const TRgba col = Rgb(red, g, blue);
    const TVec from{x + std::cos(a) * 0.8f, y + std::sin(a) * 0.8f};
    const TVec to{x + std::cos(a) * len, y + std::sin(a) * len};
    c.Line(from, to, 1.0f, col, 1.0f);
  }
}

void Twig(TArtCanvas& c, TArtRandom& rnd, float x, float y) {
  // Half a turn means the twig runs from its start towards larger y or level.
  const float a = rnd.Uniform(0, kPi), len = rnd.Uniform(5, 11);
  const TVec from{x, y}, to{x + std::cos(a) * len, y + std::sin(a) * len};
  c.Line({from.X + 0.7f, from.Y + 0.8f}, {to.X + 0.7f, to.Y + 0.8f}, 1.2f, Rgb(40, 30, 20, 0.35f));
  c.Line(from, to, 1.0f, Rgb(92, 72, 50));
}

}  // namespace

TBitmapEx DrawGround() {
  TArtCanvas tile(kGroundPeriod, kGroundPeriod);
  // Wrapping has to be on before the details are drawn, or those crossing an edge would be cut at
  // the seam.
  tile.Wrap = true;
  PaintSoil(tile);
  // One generator feeds all the details, so adding or removing a single draw changes everything
  // after it.
  TArtRandom rnd(0x6D1A);
  // Fine specks of grit, darker and lighter than the soil.
  for (int i = 0; i < 2200; ++i) {
    const float x = rnd.Uniform(0, kGroundPeriod), y = rnd.Uniform(0, kGroundPeriod);
    const bool dark = rnd.Chance(0.6f);
    tile.Disc(x, y, rnd.Uniform(0.4f, 0.9f), dark ? Rgb(70, 58, 42, 0.45f) : Rgb(190, 175, 145, 0.45f));
  }
  for (int i = 0; i < 26; ++i) {
    // y is drawn before x here; swapping them would move every twig.
    const float y = rnd.Uniform(0, kGroundPeriod);
    const float x = rnd.Uniform(0, kGroundPeriod);
    Twig(tile, rnd, x, y);
  }
  for (int i = 0; i < 64; ++i) {
    const float x = rnd.Uniform(0, kGroundPeriod), y = rnd.Uniform(0, kGroundPeriod);
    // About one pebble in seven is large. Only this argument draws numbers, so the order is fixed.
    Pebble(tile, rnd, x, y, rnd.Chance(0.15f) ? rnd.Uniform(2.5f, 4.0f) : rnd.Uniform(1.0f, 2.2f));
  }
  for (int i = 0; i < 34; ++i) {
    // Tufts gather in loose groups.
    const float x = rnd.Uniform(0, kGroundPeriod), y = rnd.Uniform(0, kGroundPeriod);
    const int n = 1 + rnd.Int(3);
    for (int k = 0; k < n; ++k) {
      const float dy = rnd.Uniform(-9, 9);
      const float dx = rnd.Uniform(-9, 9);
      GrassTuft(tile, rnd, x + dx, y + dy);
    }
  }
  TArtCanvas ground(kGroundSide, kGroundSide);
  // The modulo repeats the finished tile across the larger picture, cutting it off where the side
  // ends.
  for (int y = 0; y < kGroundSide; ++y)
    for (int x = 0; x < kGroundSide; ++x) ground.Set(x, y, tile.Get(x % kGroundPeriod, y % kGroundPeriod));
  TBitmapEx out = ground.ToBitmap();
  // The soil set alpha to 1 everywhere and blending over it keeps that, so the alpha channel
  // carries nothing.
  out.HasAlpha = false;
  return out;
}
