// The blood spot: a white splatter whose alpha carries the shape; the game tints it dark red
// and turns it about its centre, so it stays inside a circle around (32, 32).
#include <algorithm>
#include <cmath>

#include "tools/art/art.h"
#include "tools/art/art_canvas.h"

namespace {
constexpr float kPi = 3.14159265f;
}

TBitmapEx DrawBlood() {
  TArtCanvas c(64, 64);
  TArtRandom rnd(0xB100D);
  const float cx = 32, cy = 32;
  // The main pool: a lumpy blob whose edge wobbles with the angle.
  float lobes[7];
  for (float& l : lobes) l = rnd.Uniform(0, 2 * kPi);
  auto poolDist = [&](float x, float y) {
    const float dx = x - cx, dy = y - cy, a = std::atan2(dy, dx);
    float r = 10.5f;
    for (int k = 0; k < 7; ++k) r += 1.6f * std::sin((k + 2) * a + lobes[k]) / (1 + k * 0.35f);
    return std::hypot(dx, dy) - r;
  };
  // Shading: the centre is thicker (whiter), the rim thinner.
  c.Fill(4, 4, 60, 60, poolDist, [&](float x, float y) {
    const float d = -poolDist(x, y);
    const float v = 0.78f + 0.22f * Clamp01(d / 8.0f) + 0.05f * (HashUnit(int(x), int(y), 5) - 0.5f);
    return TRgba{v, v, v, 0.9f + 0.1f * Clamp01(d / 4.0f)};
  });
  // Spurts thrown outward: tapered streaks ending in a drop.
  for (int i = 0; i < 9; ++i) {
    const float a = rnd.Uniform(0, 2 * kPi), from = rnd.Uniform(7, 10), to = rnd.Uniform(16, 26);
    const TVec p0{cx + std::cos(a) * from, cy + std::sin(a) * from};
    const TVec p1{cx + std::cos(a) * to, cy + std::sin(a) * to};
    const float w = rnd.Uniform(1.6f, 3.2f);
    c.Fill(
        std::min(p0.X, p1.X) - 4, std::min(p0.Y, p1.Y) - 4, std::max(p0.X, p1.X) + 4,
        std::max(p0.Y, p1.Y) + 4,
        [&](float x, float y) {
          const float ex = p1.X - p0.X, ey = p1.Y - p0.Y;
          const float t = Clamp01(((x - p0.X) * ex + (y - p0.Y) * ey) / (ex * ex + ey * ey));
          return SdSegment(x, y, p0, p1, w * (1.0f - 0.75f * t));
        },
        Rgb(236, 236, 236, 0.95f));
    c.Disc(p1.X, p1.Y, w * rnd.Uniform(0.5f, 0.9f), Rgb(240, 240, 240, 0.95f));
  }
  // Loose droplets.
  for (int i = 0; i < 26; ++i) {
    const float a = rnd.Uniform(0, 2 * kPi), r = rnd.Uniform(12, 29);
    c.Disc(cx + std::cos(a) * r, cy + std::sin(a) * r, rnd.Uniform(0.5f, 1.6f) * (1.3f - r / 40),
           Rgb(230, 230, 230, 0.9f));
  }
  return c.ToBitmap();
}
