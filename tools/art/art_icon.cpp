// The desktop icon. Everything is laid out on a 256-unit square and scaled to the size asked
// for; the soldier is drawn in his own frame (body centre at the origin, facing up, rifle on his
// right side) and turned to aim at the upper right, as he looks in play.
#include "tools/art/art_icon.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>

#include "tools/art/art_canvas.h"
#include "tools/art/ico_writer.h"
#include "tools/art/png_writer.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kUnits = 256;  // the layout square
constexpr TVec kDiscCentre = {128, 128};

using TLocalSd = std::function<float(TVec)>;            // signed distance in units, local frame
using TLocalColor = std::function<TRgba(TVec, float)>;  // colour at a local point and its distance

// Where the soldier stands on the layout square and how he is turned.
struct TFrame {
  float Scale;     // pixels per unit
  TVec Body;       // his centre, in layout units
  float Angle;     // clockwise from facing up
  float Zoom = 1;  // layout units per unit of his frame
};

TVec ToLocal(const TFrame& f, float px, float py) {
  const float ux = px / f.Scale - f.Body.X, uy = py / f.Scale - f.Body.Y;
  const float c = std::cos(f.Angle), s = std::sin(f.Angle);
  return {(ux * c + uy * s) / f.Zoom, (-ux * s + uy * c) / f.Zoom};
}

// Fills a shape given in the soldier's frame; the edge is anti-aliased over one pixel at every
// size because the distance is converted back to pixels.
void Paint(TArtCanvas& c, const TFrame& f, const TLocalSd& sd, const TLocalColor& color) {
  const float side = static_cast<float>(c.Width());
  c.Fill(
      0, 0, side, side, [&](float x, float y) { return sd(ToLocal(f, x, y)) * f.Scale * f.Zoom; },
      [&](float x, float y) {
        const TVec p = ToLocal(f, x, y);
        return color(p, sd(p));
      });
}
void Paint(TArtCanvas& c, const TFrame& f, const TLocalSd& sd, const TRgba& color) {
  Paint(c, f, sd, [&](TVec, float) { return color; });
}

// A rounded part lit from the upper left of the picture: brighter towards its middle and on the
// lit side. `radius` is how deep the part is, in units.
TLocalColor Lit(const TFrame& f, TRgba base, TVec centre, float radius) {
  return [=](TVec p, float d) {
    const float depth = Clamp01(-d / radius);
    // The light comes from the picture's upper left whatever way the soldier turns.
    const float c = std::cos(f.Angle), s = std::sin(f.Angle);
    const float dx = p.X - centre.X, dy = p.Y - centre.Y;
    const float wx = dx * c - dy * s, wy = dx * s + dy * c;
    const float lit = std::clamp(-(wx + wy) / (2 * radius), -1.0f, 1.0f);
    return Scale(base, 0.78f + 0.22f * std::sqrt(depth) + 0.18f * lit);
  };
}

// The layout square itself, for the disc (a frame with no turn and the body at the corner).
TFrame Layout(float scale) {
  return {scale, {0, 0}, 0};
}

void DrawDisc(TArtCanvas& c, float scale, bool simple) {
  const TFrame f = Layout(scale);
  auto disc = [](float r) {
    return [r](TVec p) { return SdDisc(p.X, p.Y, kDiscCentre.X, kDiscCentre.Y, r); };
  };
  // A light edge keeps the icon apart from dark panels, a dark rim from light ones.
  if (!simple) Paint(c, f, disc(124), Rgb(176, 164, 112));
  Paint(c, f, disc(simple ? 126 : 119), Rgb(26, 32, 16));
  const TRgba earth = Rgb(122, 100, 60), grass = Rgb(78, 92, 44);
  if (simple) {
    Paint(c, f, disc(110), Rgb(122, 100, 60));
    return;
  }
  Paint(c, f, disc(112), [&](TVec p, float d) {
    // Trodden earth with patches of grass, darker towards the rim.
    const float n = PeriodicFbm(p.X / kUnits, p.Y / kUnits, 1.0f, 6, 4, 0.55f, 41);
    TRgba col = Mix(earth, grass, SmoothStep(0.5f, 0.64f, n));
    return Scale(col, 0.72f + 0.4f * Clamp01(-d / 60));
  });
}

// The detailed soldier, for 48 pixels and up.
void DrawSoldier(TArtCanvas& c, const TFrame& f) {
  // The rifle lies along his right side, from the shoulder forward.
  const float rx = 12;
  const TVec butt = {rx, 16}, muzzle = {rx, -112};
  const TRgba pack = Rgb(124, 118, 76), jacket = Rgb(196, 194, 136), sleeve = Rgb(182, 182, 124);
  const TRgba helmet = Rgb(118, 140, 70), skin = Rgb(226, 190, 156), gun = Rgb(34, 34, 32);
  const TVec shoulderL = {-36, 0}, elbowL = {-30, -42}, handL = {rx - 4, -66};
  const TVec shoulderR = {36, 0}, elbowR = {40, -28}, handR = {rx + 4, -30};

  Paint(
      c, f, [](TVec p) { return SdRoundRect(p.X, p.Y, -25, 6, 25, 38, 8); }, Lit(f, pack, {0, 22}, 14));
  Paint(
      c, f, [](TVec p) { return SdEllipse(p.X, p.Y, 0, 2, 47, 21, 0); }, Lit(f, jacket, {0, 2}, 21));
  for (const auto& arm : {std::pair{shoulderL, elbowL}, std::pair{shoulderR, elbowR}})
    Paint(
        c, f, [&](TVec p) { return SdSegment(p.X, p.Y, arm.first, arm.second, 9); },
        Lit(f, sleeve, arm.first, 9));
  Paint(
      c, f, [&](TVec p) { return SdSegment(p.X, p.Y, elbowL, handL, 8); }, Lit(f, sleeve, elbowL, 8));
  Paint(
      c, f, [&](TVec p) { return SdSegment(p.X, p.Y, elbowR, handR, 8); }, Lit(f, sleeve, elbowR, 8));

  // The rifle: stock, body with its magazine, then the barrel, with a glint along the top.
  Paint(
      c, f,
      [&](TVec p) {
        return SdBar(p.X, p.Y, butt, {rx, -20}, 7);
      },
      gun);
  Paint(
      c, f, [&](TVec p) { return SdBox(p.X, p.Y, rx + 7, -44, 5, 8, 0); }, Scale(gun, 1.3f));
  Paint(
      c, f,
      [&](TVec p) {
        return SdBar(p.X, p.Y, {rx, -20}, muzzle, 4.5f);
      },
      gun);
  Paint(
      c, f,
      [&](TVec p) {
        return SdBar(p.X, p.Y, {rx - 1.5f, 10}, {rx - 1.5f, -108}, 1.2f);
      },
      Rgb(96, 98, 104));

  for (const TVec hand : {handL, handR})
    Paint(
        c, f, [&](TVec p) { return SdDisc(p.X, p.Y, hand.X, hand.Y, 7.5f); }, Lit(f, skin, hand, 7.5f));

  // The helmet, with its rim and a highlight.
  Paint(
      c, f, [](TVec p) { return SdDisc(p.X, p.Y, 0, -4, 27); }, Lit(f, helmet, {0, -4}, 27));
  Paint(
      c, f, [](TVec p) { return std::fabs(SdDisc(p.X, p.Y, 0, -4, 23)) - 1.2f; }, Rgb(62, 72, 40, 0.8f));

  // A muzzle flash: he is firing.
  const TVec m = {rx, -120};
  std::vector<TVec> star;
  for (int i = 0; i < 10; ++i) {
    const float a = kPi * i / 5 + kPi / 10, r = i % 2 == 0 ? 14.0f : 5.5f;
    star.push_back({m.X + r * std::cos(a), m.Y + r * 1.3f * std::sin(a)});
  }
  Paint(
      c, f, [&](TVec p) { return SdPolygon(p.X, p.Y, star); }, Rgb(255, 196, 72));
  Paint(
      c, f, [&](TVec p) { return SdDisc(p.X, p.Y, m.X, m.Y, 4.5f); }, Rgb(255, 246, 210));
}

// The bold soldier for 16 and 32 pixels: a dark outline, broad light shoulders, a bright helmet
// and a black rifle with a light edge, nothing finer than a pixel and a half at 16.
void DrawSimpleSoldier(TArtCanvas& c, const TFrame& f) {
  const float rx = 28;
  auto body = [](TVec p) { return SdRoundRect(p.X, p.Y, -70, -14, 70, 36, 24); };
  auto head = [](TVec p) { return SdDisc(p.X, p.Y, 0, 2, 38); };
  const TRgba outline = Rgb(16, 18, 10);
  Paint(
      c, f, [&](TVec p) { return std::min(body(p), head(p)) - 12; }, outline);
  Paint(c, f, body, Rgb(196, 200, 130));
  Paint(c, f, head, Rgb(104, 134, 58));
  Paint(
      c, f,
      [rx](TVec p) {
        return SdBar(p.X, p.Y, {rx, 4}, {rx, -118}, 9);
      },
      outline);
}

}  // namespace

TBitmapEx DrawIcon(int size) {
  const float scale = size / kUnits;
  const bool simple = size <= 32;
  TArtCanvas canvas(size, size);
  canvas.Clear({0, 0, 0, 0});
  DrawDisc(canvas, scale, simple);
  TArtCanvas soldier(size, size);
  soldier.Clear({0, 0, 0, 0});
  if (simple) {
    DrawSimpleSoldier(soldier, {scale, {124, 150}, (size <= 16 ? 0 : 30) * kPi / 180});
    canvas.Draw(soldier, 0, 0);
  } else {
    DrawSoldier(soldier, {scale, {118, 146}, 40 * kPi / 180, 1.15f});
    canvas.ShadowOver(soldier, 7 * scale, 9 * scale, 6 * scale, Rgb(10, 12, 6, 0.7f));
    canvas.Draw(soldier, 0, 0);
  }
  return canvas.ToBitmap();
}

void WriteIconFiles(const std::string& dir) {
  std::filesystem::create_directories(dir);
  std::vector<std::vector<uint8_t>> windowsSizes;
  std::vector<int> windowsSides;
  for (int size : kIconSizes) {
    std::vector<uint8_t> png = EncodePng(DrawIcon(size));
    WriteFileBytes((std::filesystem::path(dir) / ("vorlix-" + std::to_string(size) + ".png")).string(), png);
    if (size == 16 || size == 32 || size == 48 || size == 256) {
      windowsSizes.push_back(std::move(png));
      windowsSides.push_back(size);
    }
  }
  WriteFileBytes((std::filesystem::path(dir) / "vorlix.ico").string(), EncodeIco(windowsSizes, windowsSides));
}
