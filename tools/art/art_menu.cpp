// The main menu's pictures: the title and the button captions in bold stencil capitals
// of our own geometry (straight bars and rounded rings with the stencil's bridges cut out),
// near-white so the menu's tints show, with a dark rim and a soft shadow to stand on the
// dark pulsing background.
#include <algorithm>
#include <cmath>
#include <string>

#include "tools/art/art.h"
#include "tools/art/art_canvas.h"

namespace {

// One letter as a signed distance in its own units: the em box is 0..W wide, 0..1 high,
// strokes are `s` thick, and the stencil gaps are `g` wide.
struct TLetterStyle {
  float S = 0.24f;
  float G = 0.05f;
};

float Width(char ch) {
  switch (ch) {
    case 'I':
      return 0.24f;
    case 'M':
    case 'W':
      return 0.98f;
    case ' ':
      return 0.3f;
    case 'O':
    case 'Q':
    case 'G':
      return 0.78f;
    default:
      return 0.68f;
  }
}

float Box(float x, float y, float l, float t, float r, float b) {
  return SdRoundRect(x, y, l, t, r, b, 0.0f);
}
float Cut(float d, float gap) {
  return std::max(d, -gap);
}
float Clip(float d, float x, float y, float w) {
  return std::max(d, Box(x, y, 0, 0, w, 1));
}
float Ring(float x, float y, float w, float s, float radius) {
  const float outer = SdRoundRect(x, y, 0, 0, w, 1, radius);
  return std::max(outer, -(outer + s));
}

float LetterDistance(char ch, float x, float y, const TLetterStyle& st) {
  const float s = st.S, g = st.G, w = Width(ch), h = s / 2;
  switch (ch) {
    case 'V':
      return Clip(std::min(SdBar(x, y, {0.03f, -0.2f}, {w / 2, 1.05f}, h * 1.1f),
                           SdBar(x, y, {w - 0.03f, -0.2f}, {w / 2, 1.05f}, h * 1.1f)),
                  x, y, w);
    case 'O': {
      const float d = Ring(x, y, w, s, 0.3f);
      return Cut(d, Box(x, y, w / 2 - g / 2, -1, w / 2 + g / 2, 2));
    }
    case 'Q': {
      const float d = Cut(Ring(x, y, w, s, 0.3f), Box(x, y, w / 2 - g / 2, -1, w / 2 + g / 2, 0.5f));
      return std::min(d, Clip(SdBar(x, y, {w * 0.55f, 0.62f}, {w, 1.05f}, h * 0.9f), x, y, w));
    }
    case 'R': {
      const float stem = Box(x, y, 0, 0, s, 1);
      const float outer = SdRoundRect(x, y, 0, 0, w - 0.02f, 0.58f, 0.2f);
      const float ring = Cut(std::max(outer, -(outer + s)), Box(x, y, s, -1, s + g, 2));
      const float leg = Clip(SdBar(x, y, {w * 0.42f, 0.5f}, {w * 0.95f, 1.1f}, h * 1.05f), x, y, w);
      return std::min({stem, ring, Cut(leg, Box(x, y, 0, 0.5f, w, 0.58f + g))});
    }
    case 'L':
      return std::min(Box(x, y, 0, 0, s, 1), Box(x, y, s + g, 1 - s, w, 1));
    case 'I':
      return Box(x, y, 0, 0, s, 1);
    case 'X':
      return Clip(std::min(SdBar(x, y, {-0.05f, -0.05f}, {w + 0.05f, 1.05f}, h * 1.05f),
                           SdBar(x, y, {w + 0.05f, -0.05f}, {-0.05f, 1.05f}, h * 1.05f)),
                  x, y, w);
    case 'N':
      return std::min({Box(x, y, 0, 0, s, 1), Box(x, y, w - s, 0, w, 1),
                       Cut(Clip(SdBar(x, y, {s * 0.5f, 0.0f}, {w - s * 0.5f, 1.0f}, h * 1.05f), x, y, w),
                           std::min(Box(x, y, 0, -1, s + g, 2), Box(x, y, w - s - g, -1, w, 2)))});
    case 'E':
      return std::min({Box(x, y, 0, 0, s, 1), Box(x, y, s + g, 0, w, s),
                       Box(x, y, s + g, 0.5f - s * 0.45f, w * 0.85f, 0.5f + s * 0.45f),
                       Box(x, y, s + g, 1 - s, w, 1)});
    case 'W':
      return Clip(std::min({SdBar(x, y, {0.02f, -0.1f}, {w * 0.27f, 1.05f}, h),
                            SdBar(x, y, {w * 0.27f, 1.05f}, {w * 0.5f, 0.25f}, h),
                            SdBar(x, y, {w * 0.5f, 0.25f}, {w * 0.73f, 1.05f}, h),
                            SdBar(x, y, {w * 0.73f, 1.05f}, {w - 0.02f, -0.1f}, h)}),
                  x, y, w);
    case 'M':
      return Clip(std::min({Box(x, y, 0, 0, s, 1), Box(x, y, w - s, 0, w, 1),
                            Cut(std::min(SdBar(x, y, {s * 0.5f, 0.0f}, {w / 2, 0.7f}, h),
                                         SdBar(x, y, {w - s * 0.5f, 0.0f}, {w / 2, 0.7f}, h)),
                                std::min(Box(x, y, 0, -1, s + g, 2), Box(x, y, w - s - g, -1, w, 2)))}),
                  x, y, w);
    case 'G': {
      const float ring = Ring(x, y, w, s, 0.3f);
      const float opened = Cut(ring, Box(x, y, w / 2, s * 0.9f, w + 1, 0.52f));
      const float bar = Box(x, y, w * 0.48f, 0.52f, w, 0.52f + s * 0.9f);
      return Cut(std::min(opened, bar), Box(x, y, w / 2 - g / 2, 0.6f, w / 2 + g / 2, 2));
    }
    case 'A':
      return Cut(Clip(std::min({SdBar(x, y, {0.0f, 1.05f}, {w / 2, -0.05f}, h * 1.1f),
                                SdBar(x, y, {w, 1.05f}, {w / 2, -0.05f}, h * 1.1f),
                                Box(x, y, w * 0.2f, 0.62f, w * 0.8f, 0.62f + s * 0.8f)}),
                      x, y, w),
                 Box(x, y, w / 2 - g / 2, -1, w / 2 + g / 2, 0.32f));
    case 'U': {
      const float outer = SdRoundRect(x, y, 0, -1, w, 1, 0.3f);
      return Clip(Cut(std::max(outer, -(outer + s)), Box(x, y, w / 2 - g / 2, 0.5f, w / 2 + g / 2, 2)), x, y,
                  w);
    }
    case 'T':
      return std::min(Box(x, y, 0, 0, w, s), Box(x, y, w / 2 - s / 2, s + g, w / 2 + s / 2, 1));
    case 'P': {
      const float stem = Box(x, y, 0, 0, s, 1);
      const float outer = SdRoundRect(x, y, 0, 0, w - 0.02f, 0.6f, 0.2f);
      return std::min(stem, Cut(std::max(outer, -(outer + s)), Box(x, y, s, -1, s + g, 2)));
    }
    case 'C': {
      const float opened = Cut(Ring(x, y, w, s, 0.3f), Box(x, y, w * 0.6f, s, w + 1, 1 - s));
      return Cut(opened, Box(x, y, w / 2 - g / 2, -1, w / 2 + g / 2, 2));
    }
    case 'D': {
      const float stem = Box(x, y, 0, 0, s, 1);
      const float outer = SdRoundRect(x, y, 0, 0, w, 1, 0.34f);
      return std::min(stem, Cut(std::max(outer, -(outer + s)), Box(x, y, s, -1, s + g, 2)));
    }
    case 'S': {
      // Two rings, each opened on the side the other closes, meeting at the middle bar.
      const float mid = 0.5f + s / 2;
      const float upper = SdRoundRect(x, y, 0, 0, w, mid, 0.2f);
      const float lower = SdRoundRect(x, y, 0, mid - s, w, 1, 0.2f);
      const float top = Cut(std::max(upper, -(upper + s)), Box(x, y, w / 2, s, w + 1, mid - s));
      const float bottom = Cut(std::max(lower, -(lower + s)), Box(x, y, -1, mid, w / 2, 1 - s));
      return Cut(std::min(top, bottom), Box(x, y, w / 2 - g / 2, -1, w / 2 + g / 2, s));
    }
    default:
      return 1e9f;
  }
}

// Draws a word centred on column `centre` with its letters `height` pixels tall, the top of
// the letters at `top`. Returns the coverage of the letters alone.
TArtCanvas Word(const std::string& text, float top, float height, float tracking, const TLetterStyle& st,
                float centre = 128) {
  float em = 0;
  for (char ch : text) em += Width(ch) + tracking;
  em -= tracking;
  const float left = centre - em * height / 2;
  TArtCanvas cover(256, 256);
  float pen = left;
  for (char ch : text) {
    const float x0 = pen;
    cover.Fill(
        x0, top, x0 + Width(ch) * height, top + height,
        [&](float x, float y) {
          return LetterDistance(ch, (x - x0) / height, (y - top) / height, st) * height;
        },
        Rgb(255, 255, 255));
    pen += (Width(ch) + tracking) * height;
  }
  return cover;
}

// Letters in near-white with a top-lit sheen and worn spots, a dark rim and a drop shadow.
void Letters(TArtCanvas& out, const TArtCanvas& cover, float top, float height, uint32_t seed) {
  TArtCanvas face(256, 256);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      const float a = cover.Get(x, y).A;
      if (a <= 0) continue;
      const float t = Clamp01((y + 0.5f - top) / height);
      float v = 1.0f - 0.2f * t;
      const float wear = PeriodicNoise(x / 2.2f, y / 2.2f, 128, seed);
      v *= wear > 0.78f ? 0.82f : 1.0f;
      face.Set(x, y, {v, v, v * 0.97f, a});
    }
  TArtCanvas rim(256, 256);
  const TArtCanvas spread = cover.AlphaBlur(1.2f);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      const float a = Clamp01(spread.Get(x, y).A * 2.2f);
      if (a > 0) rim.Set(x, y, Rgb(18, 18, 16, a));
    }
  rim.Draw(face, 0, 0);
  rim.ShadowUnder(rim, 2, 3, 3.0f, Rgb(0, 0, 0, 0.7f));
  out.Draw(rim, 0, 0);
}

}  // namespace

TBitmapEx DrawMenuTexture() {
  TArtCanvas out(256, 256);
  TLetterStyle title;
  title.S = 0.22f;
  title.G = 0.045f;
  const TArtCanvas vorlix = Word("VORLIX", 20, 52, 0.09f, title);
  Letters(out, vorlix, 20, 52, 31);
  // A rule under the title, thinning out towards both ends.
  out.Fill(
      20, 78, 236, 81, [](float x, float y) { return SdBox(x, y, 128, 79.5f, 106, 0.9f, 0); },
      [](float x, float) {
        const float k = 1.0f - std::fabs(x - 128) / 108.0f;
        return Rgb(235, 235, 228, Clamp01(k * 1.6f));
      });
  TLetterStyle caption;
  caption.S = 0.2f;
  caption.G = 0.06f;
  Letters(out, Word("NEW GAME", 105, 24, 0.12f, caption), 105, 24, 32);
  // The two lesser entries share a row, a little smaller: OPTIONS in the left half of its band,
  // RECORDS in the right.
  Letters(out, Word("OPTIONS", 153, 20, 0.12f, caption, 64), 153, 20, 34);
  Letters(out, Word("RECORDS", 153, 20, 0.12f, caption, 192), 153, 20, 35);
  Letters(out, Word("QUIT", 210, 24, 0.12f, caption), 210, 24, 33);
  // Keep the rows between the bands clear, whatever a shadow spread into.
  TArtCanvas clean(256, 256);
  for (int y = 0; y < 256; ++y) {
    const bool band = (y >= 15 && y <= 90) || (y >= 100 && y <= 135) || (y >= 145 && y <= 180) ||
                      (y >= 205 && y <= 240);
    if (!band) continue;
    for (int x = 0; x < 256; ++x) clean.Set(x, y, out.Get(x, y));
  }
  return clean.ToBitmap();
}
