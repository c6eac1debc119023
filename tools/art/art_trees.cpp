// Trees seen from straight above, lit from the top left, each casting a soft shadow to the
// lower right: round leafy crowns, conifer stars, bushy clusters and a bare tree. Crowns
// thin out at their rims so the ground shows through the outermost leaves.
#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/art/art.h"
#include "tools/art/art_canvas.h"

namespace {

constexpr float kPi = 3.14159265f;

struct TLeafPalette {
  TRgba Dark, Mid, Light;
};

const TLeafPalette kPalettes[] = {
    {Rgb(34, 56, 28), Rgb(70, 100, 44), Rgb(136, 164, 76)},   // summer green
    {Rgb(40, 58, 30), Rgb(84, 104, 46), Rgb(156, 166, 84)},   // olive
    {Rgb(28, 50, 34), Rgb(58, 92, 56), Rgb(118, 152, 92)},    // deep green
    {Rgb(56, 58, 28), Rgb(112, 110, 48), Rgb(184, 170, 88)},  // turning yellow
    {Rgb(24, 48, 40), Rgb(48, 84, 66), Rgb(104, 140, 110)},   // blue-green (conifers)
};

// A round crown built from overlapping clumps of leaves.
void LeafyCrown(TArtCanvas& c, TArtRandom& rnd, float cx, float cy, float radius, const TLeafPalette& pal,
                float clumpScale = 1.0f) {
  struct TClump {
    float X, Y, R, Height;
  };
  std::vector<TClump> clumps;
  const int n = static_cast<int>(radius * radius / (60 * clumpScale * clumpScale)) + 6;
  for (int i = 0; i < n; ++i) {
    const float a = rnd.Uniform(0, 2 * kPi), d = radius * std::sqrt(rnd.Uniform(0, 1)) * 0.78f;
    const float r = radius * rnd.Uniform(0.2f, 0.32f) * clumpScale;
    clumps.push_back(
        {cx + std::cos(a) * d, cy + std::sin(a) * d, r, 1.0f - d / radius + rnd.Uniform(0, 0.25f)});
  }
  // Outer, lower clumps first; the crown's top is drawn last.
  std::sort(clumps.begin(), clumps.end(),
            [](const TClump& a, const TClump& b) { return a.Height < b.Height; });
  const uint32_t seed = rnd.Next();
  for (const TClump& k : clumps) {
    const float rim = std::hypot(k.X - cx, k.Y - cy) / radius;
    const uint32_t clumpSeed = rnd.Next();
    auto shape = [&](float x, float y) {
      const float a = std::atan2(y - k.Y, x - k.X);
      const float lobes = 0.12f * k.R * std::sin(5 * a + (clumpSeed % 628) / 100.0f);
      return SdDisc(x, y, k.X, k.Y, k.R) + lobes +
             2.2f * (PeriodicNoise(x / 2.0f, y / 2.0f, 128, seed) - 0.5f);
    };
    c.Fill(
        k.X - k.R - 3, k.Y - k.R - 3, k.X + k.R + 3, k.Y + k.R + 3, shape,
        [&](float x, float y) {
          // Light from the top left, both within the clump and across the whole crown.
          const float local = std::clamp(((k.X - x) + (k.Y - y)) / (1.5f * k.R), -1.0f, 1.0f);
          const float global = std::clamp(((cx - x) + (cy - y)) / (1.8f * radius), -1.0f, 1.0f);
          const float depth = Clamp01(-shape(x, y) / (0.5f * k.R));
          float l = 0.42f + 0.3f * local + 0.22f * global + 0.12f * depth + 0.1f * k.Height;
          l += 0.14f * (PeriodicNoise(x / 1.3f, y / 1.3f, 128, seed + 5) - 0.5f);
          TRgba col = l < 0.5f ? Mix(pal.Dark, pal.Mid, Clamp01(l / 0.5f))
                               : Mix(pal.Mid, pal.Light, Clamp01((l - 0.5f) / 0.5f));
          col.A = rim > 0.7f ? 0.88f : 1.0f;
          return col;
        },
        1.3f);
    // Each clump darkens a little where it lies on the one beneath.
    c.Fill(
        k.X - k.R - 3, k.Y - k.R - 3, k.X + k.R + 3, k.Y + k.R + 3,
        [&](float x, float y) { return std::fabs(shape(x, y) + 0.6f) - 0.6f; }, Rgb(20, 34, 16, 0.25f), 1.5f);
  }
  // Loose leaves around the rim, half see-through.
  for (int i = 0; i < static_cast<int>(radius * 2.5f); ++i) {
    const float a = rnd.Uniform(0, 2 * kPi), d = radius * rnd.Uniform(0.88f, 1.04f);
    // Drawn one at a time: the order of a call's arguments is the compiler's choice.
    const float shade = rnd.Uniform(0, 1);
    const float size = rnd.Uniform(0.9f, 2.0f);
    c.Disc(cx + std::cos(a) * d, cy + std::sin(a) * d, size, Mix(pal.Dark, pal.Mid, shade), 1.0f);
  }
}

// A conifer from above: stacked whorls of needles that narrow towards the lit tip.
void Conifer(TArtCanvas& c, TArtRandom& rnd, float cx, float cy, float radius) {
  const TLeafPalette& pal = kPalettes[4];
  const int layers = 5;
  for (int l = 0; l < layers; ++l) {
    const float t = static_cast<float>(l) / (layers - 1);
    const float outer = radius * (1.0f - 0.78f * t), inner = outer * 0.55f;
    const int points = 11 + rnd.Int(4) - l;
    const float turn = rnd.Uniform(0, 2 * kPi);
    std::vector<TVec> star;
    for (int i = 0; i < points * 2; ++i) {
      const float a = turn + kPi * i / points;
      const float r = (i % 2 == 0 ? outer * rnd.Uniform(0.85f, 1.0f) : inner * rnd.Uniform(0.9f, 1.1f));
      star.push_back({cx + std::cos(a) * r, cy + std::sin(a) * r});
    }
    // Each whorl shades the one below it.
    if (l > 0)
      c.Fill(
          cx - outer - 4, cy - outer - 4, cx + outer + 4, cy + outer + 4,
          [&](float x, float y) { return SdPolygon(x - 1.5f, y - 1.5f, star) - 1.0f; },
          Rgb(10, 24, 16, 0.45f), 3.0f);
    c.Fill(
        cx - outer - 2, cy - outer - 2, cx + outer + 2, cy + outer + 2,
        [&](float x, float y) { return SdPolygon(x, y, star); },
        [&](float x, float y) {
          const float dx = x - cx, dy = y - cy, d = std::hypot(dx, dy) / std::max(outer, 1.0f);
          const float a = std::atan2(dy, dx);
          // Needles run outward: a fine stripe across the angle, lit from the top left.
          const float needles = 0.5f + 0.5f * std::sin(a * 60.0f + d * 3.0f);
          const float side = std::clamp(-(dx + dy) / (1.5f * outer), -1.0f, 1.0f);
          float lv = 0.22f + 0.4f * t + 0.25f * side + 0.22f * (1 - d) + 0.12f * needles;
          TRgba col = lv < 0.5f ? Mix(pal.Dark, pal.Mid, Clamp01(lv / 0.5f))
                                : Mix(pal.Mid, pal.Light, Clamp01((lv - 0.5f) / 0.5f));
          col.A = l == 0 ? 0.9f : 1.0f;
          return col;
        },
        1.2f);
  }
  c.Disc(cx - 1, cy - 1, 2.2f, Mix(pal.Mid, pal.Light, 0.8f));
}

// A bare tree: limbs reaching out from the trunk, a few tufts of leaves still on them.
void BareTree(TArtCanvas& c, TArtRandom& rnd, float cx, float cy, float radius) {
  struct TLimb {
    TVec From;
    float Angle, Length, Width;
    int Depth;
  };
  std::vector<TLimb> todo;
  for (int i = 0; i < 6; ++i)
    todo.push_back(
        {{cx, cy}, 2 * kPi * i / 6 + rnd.Uniform(-0.3f, 0.3f), radius * rnd.Uniform(0.45f, 0.6f), 4.5f, 0});
  std::vector<TVec> tips;
  while (!todo.empty()) {
    const TLimb limb = todo.back();
    todo.pop_back();
    const TVec to{limb.From.X + std::cos(limb.Angle) * limb.Length,
                  limb.From.Y + std::sin(limb.Angle) * limb.Length};
    c.Line(limb.From, to, limb.Width, Rgb(96, 80, 64));
    c.Line({limb.From.X - 0.5f, limb.From.Y - 0.5f}, {to.X - 0.5f, to.Y - 0.5f}, limb.Width * 0.35f,
           Rgb(150, 130, 108));
    if (limb.Depth < 2) {
      for (int k = 0; k < 2; ++k)
        todo.push_back({to, limb.Angle + (k == 0 ? -1 : 1) * rnd.Uniform(0.3f, 0.6f), limb.Length * 0.55f,
                        limb.Width * 0.6f, limb.Depth + 1});
    } else {
      tips.push_back(to);
    }
  }
  c.Disc(cx, cy, 5, Rgb(110, 92, 72));
  for (const TVec& t : tips)
    if (rnd.Chance(0.5f)) LeafyCrown(c, rnd, t.X, t.Y, 7, kPalettes[1], 1.3f);
}

void Tree(TArtCanvas& c, int n) {
  TArtRandom rnd(0x7EE0 + 17 * n);
  const float cx = 60, cy = 60;
  if (n < 6) {
    LeafyCrown(c, rnd, cx, cy, 40 + (n * 7) % 14, kPalettes[n == 5 ? 3 : n % 3]);
  } else if (n < 9) {
    Conifer(c, rnd, cx, cy, 36 + (n - 6) * 6);
  } else if (n == 9) {
    Conifer(c, rnd, cx - 18, cy - 16, 28);
    Conifer(c, rnd, cx + 16, cy + 18, 32);
  } else if (n < 14) {
    const int count = 3 + (n - 10) % 3;
    const TLeafPalette& pal = kPalettes[(n - 10) % 3];
    std::vector<TVec> spots;
    for (int i = 0; i < count; ++i) {
      const float a = 2 * kPi * i / count + rnd.Uniform(-0.3f, 0.3f), d = rnd.Uniform(16, 24);
      spots.push_back({cx + std::cos(a) * d, cy + std::sin(a) * d});
    }
    std::sort(spots.begin(), spots.end(), [](TVec a, TVec b) { return a.X + a.Y > b.X + b.Y; });
    for (const TVec& s : spots) LeafyCrown(c, rnd, s.X, s.Y, rnd.Uniform(17, 24), pal, 1.2f);
  } else if (n == 14) {
    BareTree(c, rnd, cx, cy, 50);
  } else {
    LeafyCrown(c, rnd, cx, cy, 49, kPalettes[2], 0.9f);
  }
}

}  // namespace

TBitmapEx DrawTrees() {
  TArtCanvas sheet(kTreeSide * kTreeColumns, kTreeSide * kTreeRows);
  for (int n = 0; n < kTreeColumns * kTreeRows; ++n) {
    TArtCanvas cell(kTreeSide, kTreeSide);
    Tree(cell, n);
    const TArtCanvas crown = cell;
    cell.ShadowUnder(crown, 8, 9, 5.0f, Rgb(8, 14, 4, 0.5f));
    // Fade out before the cell's edge so filtering never picks up the neighbour.
    cell.FadeEdges(3.0f);
    sheet.Draw(cell, (n % kTreeColumns) * kTreeSide, (n / kTreeColumns) * kTreeSide);
  }
  return sheet.ToBitmap();
}
