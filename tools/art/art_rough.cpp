// Rough ground: sixteen 86 x 51 patches that plainly bar the way (rock piles, rubble, thorn
// scrub, mud), each on a patch of churned earth whose edge fades into the ground around it.
#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/art/art.h"
#include "tools/art/art_canvas.h"

namespace {

// Paints a sheet of ground patches in four kinds with four variants each. DrawRough gives each
// cell a blank canvas and a random generator seeded from the cell's index, lets RockPile, Rubble,
// Scrub or Mud paint it, fades the border and copies it into the sheet. Those four lay the earth
// with Underlay first and then paint from the bottom layer up, sharing Stone and StoneTone. The
// generator travels by reference through all of them, so adding, removing or swapping one draw
// changes what follows in that cell, but no other cell.
constexpr float kPi = 3.14159265f;
constexpr float kCx = kRoughWidth / 2.0f, kCy = kRoughHeight / 2.0f;

// Churned earth under the patch; its edge wobbles and fades out.
void Underlay(TArtCanvas& c, uint32_t seed, const TRgba& tone, float rx, float ry, float alpha) {
  c.Fill(
      0, 0, kRoughWidth, kRoughHeight,
      [&](float x, float y) {
        // The noise moves the edge, not the colour: 0.5 leaves the ellipse as it is, while 0.9
        // adds 2.8 pixels of distance and so pulls the edge inwards at that spot.
        const float wobble = 7.0f * (PeriodicNoise(x / 9.0f, y / 9.0f, 64, seed) - 0.5f);
        return SdEllipse(x, y, kCx, kCy, rx, ry, 0) + wobble;
      },
      [&](float x, float y) {
        const float n = PeriodicNoise(x / 3.0f, y / 3.0f, 64, seed + 1);
        TRgba col = Scale(tone, 0.82f + 0.3f * n + 0.08f * (HashUnit(int(x), int(y), seed) - 0.5f));
        col.A = alpha;
        return col;
      },
      7.0f);
}

// An irregular stone: a polygon around (x, y) whose faces catch the light from the top left.
void Stone(TArtCanvas& c, TArtRandom& rnd, float x, float y, float r, const TRgba& base,
           float squash = 0.8f) {
  // Corners go round the centre in order of angle at 0.72 to 1 times r, so the outline does not
  // cross itself. With squash at 1 or less no corner lies further than r from (x, y), which the
  // fill box below relies on.
  std::vector<TVec> pts;
  const int n = 7 + rnd.Int(4);
  const float turn = rnd.Uniform(0, 2 * kPi);
  for (int i = 0; i < n; ++i) {
    const float a = turn + 2 * kPi * i / n, rr = r * rnd.Uniform(0.72f, 1.0f);
    pts.push_back({x + std::cos(a) * rr, y + std::sin(a) * rr * squash});
  }
  TArtCanvas shape(c.Width(), c.Height());
  shape.Polygon(pts, Rgb(0, 0, 0));
  // The shadow goes down before the stone and darkens whatever is already there, earlier stones
  // included. For r = 10 it is offset by 4.5 pixels and blurred by 3.
  c.ShadowOver(shape, r * 0.35f + 1, r * 0.35f + 1, 1.5f + r * 0.15f, Rgb(15, 12, 8, 0.75f));
  // Both values are drawn before the fill, whose functions draw nothing themselves, so the number
  // of pixels covered has no effect on the random sequence.
  const float lichen = rnd.Uniform(0, 1);
  const uint32_t seed = rnd.Next();
  c.Fill(
      x - r - 1, y - r - 1, x + r + 1, y + r + 1, [&](float px, float py) { return SdPolygon(px, py, pts); },
      [&](float px, float py) {
        // Depth goes from 0 at the edge to 1 at 0.6 r inside; side goes from 1 at the top left to
        // -1 at the bottom right. Full depth with side 0 gives k = 0.87, while the edge ranges
        // from 0.34 to 0.90.
        const float depth = Clamp01(-SdPolygon(px, py, pts) / (r * 0.6f));
        const float side = std::clamp(((x - px) + (y - py)) / (1.6f * r), -1.0f, 1.0f);
        float k = 0.62f + 0.25f * std::sqrt(depth) + 0.28f * side;
        k *= 0.92f + 0.16f * PeriodicNoise(px / 1.7f, py / 1.7f, 64, seed);
        TRgba col = Scale(base, k);
        if (lichen > 0.6f && PeriodicNoise(px / 2.5f, py / 2.5f, 64, seed + 3) > 0.72f)
          col = Mix(col, Rgb(150, 152, 90), 0.55f);
        return col;
      });
  // A crack across larger stones.
  if (r > 6 && rnd.Chance(0.6f)) {
    // For r of 6 or less the condition stops before rnd.Chance, so small stones spend no draw on
    // it. Moving a radius across 6 therefore also changes everything painted later in the cell.
    const float a = rnd.Uniform(0, kPi);
    c.Line({x - std::cos(a) * r * 0.5f, y - std::sin(a) * r * 0.4f},
           {x + std::cos(a) * r * 0.3f, y + std::sin(a) * r * 0.3f}, 0.8f, Rgb(40, 38, 34, 0.7f));
  }
}

// A warm grey built around green, with blue set below it and red at or above it. Draws of 20, 5
// and 3 give green 138, blue 129 and red 141.
TRgba StoneTone(TArtRandom& rnd) {
  const int g = 118 + rnd.Int(55);
  // Drawn one at a time: the order of a call's arguments (and of an operator's operands) is the
  // compiler's choice.
  const int blue = g - 4 - rnd.Int(14);
  const int red = g + rnd.Int(10);
  return Rgb(red, g, blue);
}

void RockPile(TArtCanvas& c, TArtRandom& rnd, int variant) {
  Underlay(c, 100 + variant, Rgb(104, 90, 68), 39, 21, 0.85f);
  struct TRock {
    float X, Y, R;
  };
  std::vector<TRock> rocks;
  // Variants 0 to 3 get 3, 4, 5 and 3 big rocks. Keep the braces in the calls below: a braced list
  // is evaluated left to right, which fixes the order of its three draws.
  const int big = 3 + variant % 3;
  for (int i = 0; i < big; ++i)
    rocks.push_back({kCx + rnd.Uniform(-24, 24), kCy + rnd.Uniform(-8, 8), rnd.Uniform(8, 13)});
  for (int i = 0; i < 10; ++i)
    rocks.push_back({kCx + rnd.Uniform(-33, 33), kCy + rnd.Uniform(-15, 15), rnd.Uniform(2, 5)});
  // Far (upper) stones first, so nearer ones overlap them.
  std::sort(rocks.begin(), rocks.end(), [](const TRock& a, const TRock& b) { return a.Y + a.R < b.Y + b.R; });
  for (const TRock& r : rocks) Stone(c, rnd, r.X, r.Y, r.R, StoneTone(rnd));
}

void Rubble(TArtCanvas& c, TArtRandom& rnd, int variant) {
  Underlay(c, 200 + variant, Rgb(112, 100, 82), 39, 21, 0.85f);
  // Broken planks and bent bars under the debris.
  for (int i = 0; i < 2 + variant % 2; ++i) {
    const float tilt = rnd.Uniform(-0.5f, 0.5f);
    const float a = tilt + (rnd.Chance(0.5f) ? kPi / 2 : 0), len = rnd.Uniform(16, 30);
    const TVec m{kCx + rnd.Uniform(-18, 18), kCy + rnd.Uniform(-8, 8)};
    // Heights are shortened to 0.7, so an upright plank 30 long spans only 21 pixels and ends at
    // 25.5 + 8 + 10.5 = 44 of the cell's 51 at the lowest.
    const TVec p0{m.X - std::cos(a) * len / 2, m.Y - std::sin(a) * len / 2 * 0.7f};
    const TVec p1{m.X + std::cos(a) * len / 2, m.Y + std::sin(a) * len / 2 * 0.7f};
    c.Line({p0.X + 1.5f, p0.Y + 1.5f}, {p1.X + 1.5f, p1.Y + 1.5f}, 4.0f, Rgb(20, 15, 10, 0.5f), 2.0f);
    c.Fill(
        std::min(p0.X, p1.X) - 4, std::min(p0.Y, p1.Y) - 4, std::max(p0.X, p1.X) + 4,
        std::max(p0.Y, p1.Y) + 4, [&](float x, float y) { return SdBar(x, y, p0, p1, 1.8f); },
        [&](float x, float y) {
          const float grain = PeriodicNoise(x / 1.2f, y / 6.0f, 64, 300 + i);
          return Scale(Rgb(128, 96, 64), 0.8f + 0.3f * grain);
        });
  }
  for (int i = 0; i < 3; ++i) {
    const TVec a{kCx + rnd.Uniform(-30, 30), kCy + rnd.Uniform(-14, 14)};
    const TVec b{a.X + rnd.Uniform(-14, 14), a.Y + rnd.Uniform(-8, 8)};
    c.Line(a, b, 1.2f, Rgb(96, 70, 56));
  }
  const int pieces = 34 + variant * 4;
  for (int i = 0; i < pieces; ++i) {
    // The second draw pulls the piece towards the middle by a factor of 0.55 to 1, which makes the
    // heap denser there: 30 with a draw of 0.5 becomes 23.25.
    const float spreadX = rnd.Uniform(-34, 34);
    const float x = kCx + spreadX * (0.55f + 0.45f * rnd.Uniform(0, 1));
    const float spreadY = rnd.Uniform(-16, 16);
    const float y = kCy + spreadY * (0.55f + 0.45f * rnd.Uniform(0, 1));
    // This tone is drawn even when brick or concrete replaces it, so its draws are spent either
    // way. Concrete is tried only after brick fails, which leaves it about 0.65 * 0.3, or one
    // piece in five.
    TRgba tone = StoneTone(rnd);
    if (rnd.Chance(0.35f)) {  // brick
      const int blue = 64 + rnd.Int(16);
      const int green = 82 + rnd.Int(20);
      const int red = 150 + rnd.Int(30);
      tone = Rgb(red, green, blue);
    } else if (rnd.Chance(0.3f)) {
      tone = Rgb(176, 172, 160);  // concrete
    }
    const float squash = rnd.Uniform(0.5f, 0.9f);
    const float size = rnd.Uniform(2.2f, 6.0f);
    Stone(c, rnd, x, y, size, tone, squash);
  }
}

void ThornBush(TArtCanvas& c, TArtRandom& rnd, float x, float y, float r) {
  TArtCanvas shape(c.Width(), c.Height());
  shape.Disc(x, y, r, Rgb(0, 0, 0), 3.0f);
  c.ShadowOver(shape, 2.5f, 3.0f, 3.0f, Rgb(10, 12, 5, 0.7f));
  // Bare thorny branches first, then small dark leaves over them.
  const int branches = 10 + rnd.Int(6);
  for (int i = 0; i < branches; ++i) {
    const float a = 2 * kPi * i / branches + rnd.Uniform(-0.2f, 0.2f), len = r * rnd.Uniform(0.8f, 1.15f);
    TVec p{x, y};
    for (int seg = 0; seg < 3; ++seg) {
      // Each segment bends away from the branch's own angle, not from the segment before it, so
      // the branch zigzags outwards without curling back.
      const float sa = a + rnd.Uniform(-0.35f, 0.35f);
      const TVec q{p.X + std::cos(sa) * len / 3, p.Y + std::sin(sa) * len / 3 * 0.8f};
      c.Line(p, q, 1.3f - seg * 0.3f, Rgb(74, 56, 40));
      // Thorns stick out on both sides.
      const TVec mid{(p.X + q.X) / 2, (p.Y + q.Y) / 2};
      c.Line(mid, {mid.X + std::cos(sa + 1.2f) * 2.2f, mid.Y + std::sin(sa + 1.2f) * 2.2f}, 0.6f,
             Rgb(150, 130, 100));
      c.Line(mid, {mid.X + std::cos(sa - 1.2f) * 2.2f, mid.Y + std::sin(sa - 1.2f) * 2.2f}, 0.6f,
             Rgb(150, 130, 100));
      p = q;
    }
  }
  const int leaves = static_cast<int>(r * r * 0.9f);
  for (int i = 0; i < leaves; ++i) {
    // The square root spreads the leaves evenly over the disc; a plain uniform distance would
    // crowd them in the middle.
    const float a = rnd.Uniform(0, 2 * kPi), d = r * std::sqrt(rnd.Uniform(0, 1)) * 0.95f;
    const float lx = x + std::cos(a) * d, ly = y + std::sin(a) * d * 0.85f;
    const float light = Clamp01(0.5f + ((x - lx) + (y - ly)) / (2.5f * r));
    const int g = 62 + static_cast<int>(60 * light) + rnd.Int(14);
    const int blue = 30 + rnd.Int(20);
    const float size = rnd.Uniform(0.8f, 1.6f);
    c.Disc(lx, ly, size, Rgb(g - 14, g, blue, 0.95f));
  }
  if (rnd.Chance(0.6f))  // a few dull red berries
    for (int i = 0; i < 5; ++i) {
      const float dy = rnd.Uniform(-r, r) * 0.5f;
      const float dx = rnd.Uniform(-r, r) * 0.6f;
      c.Disc(x + dx, y + dy, 0.9f, Rgb(150, 40, 36));
    }
}

void Scrub(TArtCanvas& c, TArtRandom& rnd, int variant) {
  Underlay(c, 300 + variant, Rgb(96, 86, 62), 38, 20, 0.8f);
  for (int i = 0; i < 16; ++i) {  // dry grass between the bushes
    const TVec a{kCx + rnd.Uniform(-34, 34), kCy + rnd.Uniform(-16, 16)};
    const float ang = rnd.Uniform(0, 2 * kPi);
    c.Line(a, {a.X + std::cos(ang) * 4, a.Y + std::sin(ang) * 3}, 0.8f, Rgb(150, 138, 90));
  }
  // Even variants get three bushes, odd ones four, spaced from x = 18 to 68 before the jitter. The
  // count must stay above 1 because bushes - 1 is a divisor.
  const int bushes = 3 + variant % 2;
  std::vector<TVec> spots;
  for (int i = 0; i < bushes; ++i)
    spots.push_back({kCx - 25 + 50.0f * i / (bushes - 1) + rnd.Uniform(-4, 4), kCy + rnd.Uniform(-6, 6)});
  std::sort(spots.begin(), spots.end(), [](TVec a, TVec b) { return a.Y < b.Y; });
  for (const TVec& s : spots) ThornBush(c, rnd, s.X, s.Y, rnd.Uniform(9, 13));
  if (variant % 2 == 1) {
    const TRgba tone = StoneTone(rnd);
    const float dx = rnd.Uniform(-10, 10);
    Stone(c, rnd, kCx + dx, kCy + 10, 5, tone);
  }
}

void Mud(TArtCanvas& c, TArtRandom& rnd, int variant) {
  Underlay(c, 400 + variant, Rgb(92, 76, 56), 40, 22, 0.9f);
  const uint32_t seed = 410 + variant;
  // The sodden middle: darker and glossier towards its centre.
  c.Fill(
      0, 0, kRoughWidth, kRoughHeight,
      [&](float x, float y) {
        return SdEllipse(x, y, kCx, kCy, 32, 16, 0) +
               8.0f * (PeriodicNoise(x / 8.0f, y / 8.0f, 64, seed) - 0.5f);
      },
      [&](float x, float y) {
        const float n = PeriodicNoise(x / 2.5f, y / 2.5f, 64, seed + 1);
        return Scale(Rgb(70, 54, 38), 0.8f + 0.35f * n);
      },
      2.5f);
  // Ruts and ridges churned up by boots and wheels: gentle curves across the mud.
  for (int i = 0; i < 2; ++i) {
    const float y = kCy - 5 + i * 9 + rnd.Uniform(-2, 2), bend = rnd.Uniform(-4, 4),
                phase = rnd.Uniform(0, kPi);
    // Taking the larger distance intersects a wavy band, 1.3 pixels to each side of its centre
    // line, with a limit 27 pixels left and right of the middle, so the rut ends inside the patch.
    auto rut = [&](float px, float py) {
      const float centre = y + bend * std::sin((px - kCx) / 28 * kPi / 2 + phase);
      const float along = std::fabs(px - kCx) - 27;
      return std::max(std::fabs(py - centre) - 1.3f, along);
    };
    // Sampling at py + 1.4 paints the same curve 1.4 pixels higher. This pale ridge comes first so
    // that the dark rut covers its lower part.
    c.Fill(
        kCx - 30, y - 8, kCx + 30, y + 8, [&](float px, float py) { return rut(px, py + 1.4f); },
        Rgb(128, 106, 78, 0.6f), 1.5f);
    c.Fill(kCx - 30, y - 8, kCx + 30, y + 8, rut, Rgb(40, 30, 22, 0.85f), 1.2f);
  }
  // Puddles reflecting the sky, in a dark wet rim.
  const int puddles = 2 + variant % 3;
  for (int i = 0; i < puddles; ++i) {
    const float x = kCx + rnd.Uniform(-20, 20), y = kCy + rnd.Uniform(-6, 6);
    const float rx = rnd.Uniform(6, 11), ry = rnd.Uniform(3, 5.5f), a = rnd.Uniform(-0.3f, 0.3f);
    const uint32_t ps = rnd.Next() % 1000;
    auto shape = [&](float px, float py) {
      return SdEllipse(px, py, x, y, rx, ry, a) + 2.5f * (PeriodicNoise(px / 3.0f, py / 3.0f, 64, ps) - 0.5f);
    };
    // Taking 1.5 off the distance widens the puddle into a rim, painted first so that the water
    // covers its middle. The box uses rx both ways: rx is at least 6 and ry at most 5.5, so it
    // holds the ellipse at any tilt.
    c.Fill(
        x - rx - 4, y - rx - 4, x + rx + 4, y + rx + 4,
        [&](float px, float py) { return shape(px, py) - 1.5f; }, Rgb(36, 26, 18, 0.85f), 1.5f);
    c.Fill(x - rx - 3, y - rx - 3, x + rx + 3, y + rx + 3, shape, [&](float px, float py) {
      const float t = Clamp01((py - (y - ry)) / (2 * ry));
      return Mix(Rgb(128, 140, 146), Rgb(70, 76, 74), t * 0.9f + 0.1f * (px - x) / rx);
    });
    c.Ellipse(x - rx * 0.25f, y - ry * 0.3f, rx * 0.45f, 0.6f, a, Rgb(225, 232, 232, 0.6f));
  }
  // Reeds and a half-sunk stone or log at the edge.
  for (int i = 0; i < 3; ++i) {
    const float ang = rnd.Uniform(0, 2 * kPi);
    const float x = kCx + std::cos(ang) * 33, y = kCy + std::sin(ang) * 16;
    for (int k = 0; k < 7; ++k) {
      const float b = rnd.Uniform(0, 2 * kPi), len = rnd.Uniform(3, 6);
      c.Line({x, y}, {x + std::cos(b) * len, y + std::sin(b) * len * 0.8f}, 0.9f, Rgb(104, 112, 60));
    }
  }
  if (variant >= 2) {
    // The jitter is too small to swap the ends: p0 stays left of and above p1, and the fill box
    // below uses them unsorted for that reason.
    const TVec p0{kCx - 20 + rnd.Uniform(-4, 4), kCy + 9}, p1{kCx + 4 + rnd.Uniform(-4, 4), kCy + 13};
    c.Line({p0.X + 1.5f, p0.Y + 2}, {p1.X + 1.5f, p1.Y + 2}, 6, Rgb(20, 14, 8, 0.5f), 2);
    c.Fill(
        p0.X - 5, p0.Y - 6, p1.X + 5, p1.Y + 6,
        [&](float x, float y) { return SdSegment(x, y, p0, p1, 2.8f); },
        [&](float x, float y) {
          const float across = Clamp01((y - std::min(p0.Y, p1.Y) + 3) / 8);
          return Scale(Rgb(120, 92, 62), 1.15f - 0.5f * across + 0.1f * HashUnit(int(x), 0, 7));
        });
  } else {
    Stone(c, rnd, kCx + 18, kCy - 6, 5.5f, StoneTone(rnd));
  }
}

}  // namespace

TBitmapEx DrawRough() {
  TArtCanvas sheet(kRoughWidth * kRoughColumns, kRoughHeight * kRoughRows);
  for (int n = 0; n < kRoughColumns * kRoughRows; ++n) {
    TArtCanvas cell(kRoughWidth, kRoughHeight);
    TArtRandom rnd(0x5000 + 31 * n);
    // Cell 9 gives kind 2, variant 1: scrub with four bushes and a stone. Kinds past 2 fall to
    // Mud, so extra rows in the sheet would become more mud.
    const int kind = n / 4, variant = n % 4;
    switch (kind) {
      case 0:
        RockPile(cell, rnd, variant);
        break;
      case 1:
        Rubble(cell, rnd, variant);
        break;
      case 2:
        Scrub(cell, rnd, variant);
        break;
      default:
        Mud(cell, rnd, variant);
        break;
    }
    // Nothing may touch the cell's border, or neighbours would bleed in when filtered.
    cell.FadeEdges(3.0f);
    sheet.Draw(cell, (n % kRoughColumns) * kRoughWidth, (n / kRoughColumns) * kRoughHeight);
  }
  return sheet.ToBitmap();
}
