/*
 * Shapes become pixels in two steps: a signed distance is sampled at pixel centres and turned into
 * coverage, then the colour is composited into a float buffer. Disc, Ellipse, Line and Polygon
 * choose a bounding box and a distance and hand both to Fill, which passes covered pixels to
 * Blend. The buffer px_ holds premultiplied colour, so Get divides by alpha and Set multiplies by
 * it. The two shadow methods read the blurred alpha that AlphaBlur makes, and ToBitmap turns the
 * result into straight 8-bit colour. Drawing calls read Wrap as they run, so it has to be set
 * before the first shape.
 */
#include "tools/art/art_canvas.h"

#include <algorithm>
#include <cmath>

// A NaN fails both tests and comes back unchanged.
float Clamp01(float v) {
  return v < 0 ? 0 : (v > 1 ? 1 : v);
}

// The edges must differ, as their difference is the divisor. With edges 0.3 and 0.75 the value
// 0.525 gives t = 0.5 and a result of 0.5. Passing the larger edge first gives a falling ramp.
float SmoothStep(float e0, float e1, float v) {
  const float t = Clamp01((v - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

// Components are not clamped here; values beyond 1 stay in the float buffer until ToBitmap.
TRgba Rgb(int r, int g, int b, float a) {
  return {r / 255.0f, g / 255.0f, b / 255.0f, a};
}

TRgba Mix(const TRgba& a, const TRgba& b, float t) {
  return {a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t, a.A + (b.A - a.A) * t};
}

TRgba Scale(const TRgba& c, float k) {
  return {c.R * k, c.G * k, c.B * k, c.A};
}

// ---------------------------------------------------------------------------------------------
// Random numbers and noise

TArtRandom::TArtRandom(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}

// The scrambling works on a copy, so it does not feed back into the sequence. It matters because
// the low bits of such a generator repeat with short periods; the upper half of the mixed word is
// returned.
uint32_t TArtRandom::Next() {
  state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
  uint64_t x = state_;
  x ^= x >> 33;
  x *= 0xFF51AFD7ED558CCDull;
  x ^= x >> 29;
  return static_cast<uint32_t>(x >> 32);
}

// The 24 bits kept fit a float exactly, so Uniform(0, 1) stays below 1, at most 16777215/16777216.
// With a non-zero lo the final addition may round up to hi itself.
float TArtRandom::Uniform(float lo, float hi) {
  return lo + (hi - lo) * (Next() >> 8) * (1.0f / 16777216.0f);
}

// For n of zero or less no number is drawn, so the sequence does not advance.
int TArtRandom::Int(int n) {
  return n <= 0 ? 0 : static_cast<int>(Next() % static_cast<uint32_t>(n));
}

// Negative coordinates are fine: they convert to unsigned, where overflow is well defined. The
// result can be 0 but stays below 1.
float HashUnit(int32_t x, int32_t y, uint32_t seed) {
  uint32_t h =
      static_cast<uint32_t>(x) * 0x8DA6B343u ^ static_cast<uint32_t>(y) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return (h >> 8) * (1.0f / 16777216.0f);
}

namespace {

// The % operator keeps the sign of v, so -1 % 384 is -1 and needs the period added to become 383.
// The period must be positive. Canvas methods call this as ::Wrap because their own flag hides the
// name.
int Wrap(int v, int period) {
  const int m = v % period;
  return m < 0 ? m + period : m;
}

}  // namespace

// Only the corner indices are wrapped, not the fractions, so the last cell blends into the first.
// With period 3, x = 2.5 lies halfway between columns 2 and 0.
float PeriodicNoise(float x, float y, int period, uint32_t seed) {
  const float fx = std::floor(x), fy = std::floor(y);
  const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  float tx = x - fx, ty = y - fy;
  // Easing the fractions makes the slope zero at lattice lines, which hides the creases that plain
  // linear blending would show.
  tx = tx * tx * (3 - 2 * tx);
  ty = ty * ty * (3 - 2 * ty);
  const int x0 = Wrap(ix, period), x1 = Wrap(ix + 1, period);
  const int y0 = Wrap(iy, period), y1 = Wrap(iy + 1, period);
  const float a = HashUnit(x0, y0, seed), b = HashUnit(x1, y0, seed);
  const float c = HashUnit(x0, y1, seed), d = HashUnit(x1, y1, seed);
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// Frequency and period double together, so each octave still fits the span a whole number of
// times. Period 3 with four octaves gives 3, 6, 12 and 24 cells. Dividing by the summed strengths,
// 1.875 for gain 0.5, keeps the result in 0..1. At least one octave is needed, or the division is
// 0 / 0.
float PeriodicFbm(float x, float y, float span, int period, int octaves, float gain, uint32_t seed) {
  float sum = 0, norm = 0, amp = 1;
  int p = period;
  for (int o = 0; o < octaves; ++o) {
    const float k = p / span;
    // Each octave gets its own seed, so the layers do not repeat the same lattice values.
    sum += amp * PeriodicNoise(x * k, y * k, p, seed + 977u * o);
    norm += amp;
    amp *= gain;
    p *= 2;
  }
  return sum / norm;
}

// ---------------------------------------------------------------------------------------------
// Distances

float SdDisc(float x, float y, float cx, float cy, float r) {
  return std::hypot(x - cx, y - cy) - r;
}

// The point is turned into the ellipse's own axes, where k0 is 1 on the outline. The distance is
// an estimate that is exact on the outline, and everywhere for a circle: with rx = ry = r it
// reduces to the distance from the centre minus r.
float SdEllipse(float x, float y, float cx, float cy, float rx, float ry, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  const float dx = x - cx, dy = y - cy;
  const float u = dx * c + dy * s, v = -dx * s + dy * c;
  const float k0 = std::hypot(u / rx, v / ry);
  const float k1 = std::hypot(u / (rx * rx), v / (ry * ry));
  // At the centre k1 goes to zero, so the division is replaced by the depth to the nearest side.
  if (k1 < 1e-6f) return -std::min(rx, ry);
  return k0 * (k0 - 1) / k1;
}

// Taking absolute values folds the four quadrants into one. For half sizes 5 and 3, an offset of
// (8, 7) gives overshoots 3 and 4 and a distance of 5, while (4, 0) lies inside at -1.
float SdBox(float x, float y, float cx, float cy, float hw, float hh, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  const float dx = x - cx, dy = y - cy;
  const float u = std::fabs(dx * c + dy * s) - hw, v = std::fabs(-dx * s + dy * c) - hh;
  const float ou = std::max(u, 0.0f), ov = std::max(v, 0.0f);
  return std::hypot(ou, ov) + std::min(std::max(u, v), 0.0f);
}

float SdSegment(float x, float y, TVec a, TVec b, float halfWidth) {
  const float px = x - a.X, py = y - a.Y, bx = b.X - a.X, by = b.Y - a.Y;
  const float len2 = bx * bx + by * by;
  // Clamping t to the ends makes the round caps. A segment of no length keeps t = 0 and becomes a
  // disc around a.
  const float t = len2 > 0 ? Clamp01((px * bx + py * by) / len2) : 0;
  return std::hypot(px - bx * t, py - by * t) - halfWidth;
}

float SdBar(float x, float y, TVec a, TVec b, float halfWidth) {
  const float len = std::hypot(b.X - a.X, b.Y - a.Y);
  return SdBox(x, y, (a.X + b.X) / 2, (a.Y + b.Y) / 2, len / 2, halfWidth, std::atan2(b.Y - a.Y, b.X - a.X));
}

// A box shrunk by the radius is grown again by subtracting it, which rounds the corners. The
// radius should be at most half the shorter side, so that the inner box has no negative size.
float SdRoundRect(float x, float y, float left, float top, float right, float bottom, float radius) {
  const float cx = (left + right) / 2, cy = (top + bottom) / 2;
  const float hw = (right - left) / 2 - radius, hh = (bottom - top) / 2 - radius;
  const float u = std::fabs(x - cx) - hw, v = std::fabs(y - cy) - hh;
  return std::hypot(std::max(u, 0.0f), std::max(v, 0.0f)) + std::min(std::max(u, v), 0.0f) - radius;
}

// The size comes from the nearest edge and the sign from an even-odd crossing count, so either
// winding works. Fewer than three points give a huge distance, which Fill treats as empty.
float SdPolygon(float x, float y, const std::vector<TVec>& pts) {
  const size_t n = pts.size();
  if (n < 3) return 1e9f;
  float best = 1e30f;
  bool inside = false;
  // j trails i and starts at the last point, so the closing edge is included.
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const TVec& a = pts[j];
    const TVec& b = pts[i];
    const float ex = b.X - a.X, ey = b.Y - a.Y, wx = x - a.X, wy = y - a.Y;
    const float len2 = ex * ex + ey * ey;
    const float t = len2 > 0 ? Clamp01((wx * ex + wy * ey) / len2) : 0;
    const float dx = wx - ex * t, dy = wy - ey * t;
    best = std::min(best, dx * dx + dy * dy);
    // Comparing with > at both ends counts a vertex shared by two edges once. The first test also
    // rules out ey = 0 before the division.
    if ((a.Y > y) != (b.Y > y) && x < a.X + (y - a.Y) * ex / ey) inside = !inside;
  }
  const float d = std::sqrt(best);
  return inside ? -d : d;
}

// ---------------------------------------------------------------------------------------------
// Canvas

TArtCanvas::TArtCanvas(int width, int height)
    : width_(width), height_(height), px_(static_cast<size_t>(width) * height * 4, 0.0f) {}

// On a wrapping canvas coordinates are folded back; otherwise pixels outside are dropped, so
// callers need not clip.
void TArtCanvas::Blend(int x, int y, const TRgba& c, float coverage) {
  if (Wrap) {
    x = ::Wrap(x, width_);
    y = ::Wrap(y, height_);
  } else if (x < 0 || y < 0 || x >= width_ || y >= height_) {
    return;
  }
  const float a = Clamp01(c.A * coverage);
  if (a <= 0) return;
  float* p = &px_[(static_cast<size_t>(y) * width_ + x) * 4];
  // The incoming colour is multiplied by its alpha here, while the stored one already is. White at
  // alpha 0.5 over opaque black gives 0.5 with alpha 1.
  p[0] = c.R * a + p[0] * (1 - a);
  p[1] = c.G * a + p[1] * (1 - a);
  p[2] = c.B * a + p[2] * (1 - a);
  p[3] = a + p[3] * (1 - a);
}

void TArtCanvas::Fill(float x0, float y0, float x1, float y1, const TDistanceFn& sd, const TColorFn& color,
                      float soft) {
  // The box grows by the soft width because the edge ramp reaches past the outline.
  const int ix0 = static_cast<int>(std::floor(x0 - soft)), iy0 = static_cast<int>(std::floor(y0 - soft));
  const int ix1 = static_cast<int>(std::ceil(x1 + soft)), iy1 = static_cast<int>(std::ceil(y1 + soft));
  for (int y = iy0; y <= iy1; ++y) {
    if (!Wrap && (y < 0 || y >= height_)) continue;
    for (int x = ix0; x <= ix1; ++x) {
      if (!Wrap && (x < 0 || x >= width_)) continue;
      // The distance sees the unwrapped position, so a shape crossing an edge stays whole and
      // Blend folds only the target pixel. On a wrapping canvas a box larger than the canvas
      // visits some pixels more than once.
      const float px = x + 0.5f, py = y + 0.5f;
      // The outline itself gets half coverage. With soft = 1, a distance of -0.5 is full and +0.5
      // is empty; soft must be above zero.
      const float cov = Clamp01(0.5f - sd(px, py) / soft);
      if (cov <= 0) continue;
      Blend(x, y, color(px, py), cov);
    }
  }
}

void TArtCanvas::Fill(float x0, float y0, float x1, float y1, const TDistanceFn& sd, const TRgba& color,
                      float soft) {
  Fill(
      x0, y0, x1, y1, sd, [&](float, float) { return color; }, soft);
}

void TArtCanvas::Disc(float cx, float cy, float r, const TRgba& c, float soft) {
  Fill(
      cx - r, cy - r, cx + r, cy + r, [&](float x, float y) { return SdDisc(x, y, cx, cy, r); }, c, soft);
}

void TArtCanvas::Ellipse(float cx, float cy, float rx, float ry, float angle, const TRgba& c, float soft) {
  // The larger radius on all sides holds the ellipse at every angle.
  const float r = std::max(rx, ry);
  Fill(
      cx - r, cy - r, cx + r, cy + r,
      [&](float x, float y) { return SdEllipse(x, y, cx, cy, rx, ry, angle); }, c, soft);
}

void TArtCanvas::Line(TVec a, TVec b, float width, const TRgba& c, float soft) {
  const float h = width / 2;
  Fill(
      std::min(a.X, b.X) - h, std::min(a.Y, b.Y) - h, std::max(a.X, b.X) + h, std::max(a.Y, b.Y) + h,
      [&](float x, float y) { return SdSegment(x, y, a, b, h); }, c, soft);
}

void TArtCanvas::Polygon(const std::vector<TVec>& points, const TRgba& c, float soft) {
  // The box starts from the first point, so an empty list has to leave early.
  if (points.empty()) return;
  float x0 = points[0].X, y0 = points[0].Y, x1 = x0, y1 = y0;
  for (const TVec& p : points) {
    x0 = std::min(x0, p.X);
    y0 = std::min(y0, p.Y);
    x1 = std::max(x1, p.X);
    y1 = std::max(y1, p.Y);
  }
  Fill(
      x0, y0, x1, y1, [&](float x, float y) { return SdPolygon(x, y, points); }, c, soft);
}

TRgba TArtCanvas::Get(int x, int y) const {
  if (Wrap) {
    x = ::Wrap(x, width_);
    y = ::Wrap(y, height_);
  } else if (x < 0 || y < 0 || x >= width_ || y >= height_) {
    return {0, 0, 0, 0};
  }
  const float* p = &px_[(static_cast<size_t>(y) * width_ + x) * 4];
  // Nearly transparent pixels return clear black, which avoids dividing by a tiny alpha.
  if (p[3] <= 1e-6f) return {0, 0, 0, 0};
  return {p[0] / p[3], p[1] / p[3], p[2] / p[3], p[3]};
}

// This replaces the pixel instead of compositing, and it drops outside coordinates even on a
// wrapping canvas.
void TArtCanvas::Set(int x, int y, const TRgba& c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  float* p = &px_[(static_cast<size_t>(y) * width_ + x) * 4];
  const float a = Clamp01(c.A);
  p[0] = c.R * a;
  p[1] = c.G * a;
  p[2] = c.B * a;
  p[3] = a;
}

void TArtCanvas::Clear(const TRgba& c) {
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) Set(x, y, c);
}

void TArtCanvas::Draw(const TArtCanvas& source, int x, int y, float opacity) {
  for (int sy = 0; sy < source.height_; ++sy)
    for (int sx = 0; sx < source.width_; ++sx) {
      const TRgba c = source.Get(sx, sy);
      if (c.A > 0) Blend(x + sx, y + sy, c, opacity);
    }
}

TArtCanvas TArtCanvas::AlphaBlur(float radius) const {
  // A separable box-like blur with a triangular kernel of the given radius on the alpha.
  const int r = std::max(1, static_cast<int>(std::ceil(radius)));
  std::vector<float> weights(2 * r + 1);
  float total = 0;
  // Radius 2 gives weights 1, 2, 3, 2, 1, later divided by 9. Radius 0 leaves only the middle
  // weight, so the alpha passes unchanged.
  for (int i = -r; i <= r; ++i) total += weights[i + r] = std::max(0.0f, radius + 1 - std::fabs(float(i)));
  for (float& w : weights) w /= total;
  std::vector<float> a(static_cast<size_t>(width_) * height_), tmp(a.size());
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) a[y * width_ + x] = px_[(static_cast<size_t>(y) * width_ + x) * 4 + 3];
  // Without wrapping, everything outside counts as transparent, so alpha thins near the border.
  auto at = [&](const std::vector<float>& v, int x, int y) {
    if (Wrap) return v[::Wrap(y, height_) * width_ + ::Wrap(x, width_)];
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0.0f;
    return v[y * width_ + x];
  };
  // Rows are blurred into tmp, then columns of tmp into the result, which costs two short sums per
  // pixel instead of a full square.
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      float s = 0;
      for (int i = -r; i <= r; ++i) s += weights[i + r] * at(a, x + i, y);
      tmp[y * width_ + x] = s;
    }
  TArtCanvas out(width_, height_);
  out.Wrap = Wrap;
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      float s = 0;
      for (int i = -r; i <= r; ++i) s += weights[i + r] * at(tmp, x, y + i);
      out.px_[(static_cast<size_t>(y) * width_ + x) * 4 + 3] = s;
    }
  return out;
}

// The shape must have this canvas's size, because its buffer is indexed with this width. Offsets
// are rounded to whole pixels.
void TArtCanvas::ShadowUnder(const TArtCanvas& shape, float dx, float dy, float blur, const TRgba& c) {
  const TArtCanvas soft = shape.AlphaBlur(blur);
  const int ox = static_cast<int>(std::lround(dx)), oy = static_cast<int>(std::lround(dy));
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      int sx = x - ox, sy = y - oy;
      if (Wrap) {
        sx = ::Wrap(sx, width_);
        sy = ::Wrap(sy, height_);
      }
      if (sx < 0 || sy < 0 || sx >= width_ || sy >= height_) continue;
      const float sa = Clamp01(soft.px_[(static_cast<size_t>(sy) * width_ + sx) * 4 + 3] * c.A);
      if (sa <= 0) continue;
      // "Under": the shadow only shows where the canvas is not yet opaque.
      float* p = &px_[(static_cast<size_t>(y) * width_ + x) * 4];
      // Only the share still uncovered takes shadow: alpha 0.75 with shadow 0.4 adds 0.1 and ends
      // at 0.85.
      const float k = (1 - p[3]) * sa;
      p[0] += c.R * k;
      p[1] += c.G * k;
      p[2] += c.B * k;
      p[3] += k;
    }
}

// The shape must match this canvas in size, as in ShadowUnder. The shift does not wrap here,
// whatever the flag says.
void TArtCanvas::ShadowOver(const TArtCanvas& shape, float dx, float dy, float blur, const TRgba& c) {
  const TArtCanvas soft = shape.AlphaBlur(blur);
  const int ox = static_cast<int>(std::lround(dx)), oy = static_cast<int>(std::lround(dy));
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      const int sx = x - ox, sy = y - oy;
      if (sx < 0 || sy < 0 || sx >= width_ || sy >= height_) continue;
      const float sa = soft.px_[(static_cast<size_t>(sy) * width_ + sx) * 4 + 3];
      // Only where there is something to darken: a shadow does not fall on thin air.
      float* p = &px_[(static_cast<size_t>(y) * width_ + x) * 4];
      const float k = Clamp01(sa * c.A) * p[3];
      if (k <= 0) continue;
      // The shadow colour is multiplied by the pixel's alpha to stay premultiplied; alpha itself
      // is left alone, so outlines keep their shape.
      p[0] = p[0] * (1 - k) + c.R * k * p[3];
      p[1] = p[1] * (1 - k) + c.G * k * p[3];
      p[2] = p[2] * (1 - k) + c.B * k * p[3];
    }
}

TBitmapEx TArtCanvas::ToBitmap() const {
  TBitmapEx out(width_, height_, 0);
  out.HasAlpha = true;
  auto to8 = [](float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f)); };
  std::vector<uint8_t> known(static_cast<size_t>(width_) * height_, 0);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      const TRgba c = Get(x, y);
      uint8_t* p = out.At(x, y);
      p[3] = to8(c.A);
      // The test uses the rounded alpha, so a pixel too faint for 8 bits also takes its
      // neighbours' colour below.
      if (p[3] == 0) continue;
      p[0] = to8(c.R);
      p[1] = to8(c.G);
      p[2] = to8(c.B);
      known[static_cast<size_t>(y) * width_ + x] = 1;
    }
  // Transparent texels take the colour of their visible neighbours, so that linear
  // filtering at a sprite's edge fades its own colour out instead of a dark fringe.
  for (int pass = 0; pass < 2; ++pass) {
    // Reading from known while marking in next limits each pass to one texel. With a single array,
    // colour would run along the scan order.
    std::vector<uint8_t> next = known;
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) {
        if (known[static_cast<size_t>(y) * width_ + x]) continue;
        int sum[3] = {0, 0, 0}, n = 0;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= width_ || ny >= height_) continue;
            if (!known[static_cast<size_t>(ny) * width_ + nx]) continue;
            const uint8_t* q = out.At(nx, ny);
            for (int k = 0; k < 3; ++k) sum[k] += q[k];
            ++n;
          }
        if (n == 0) continue;
        uint8_t* p = out.At(x, y);
        // Only colour is filled in; alpha stays 0, so the texel remains invisible.
        for (int k = 0; k < 3; ++k) p[k] = static_cast<uint8_t>(sum[k] / n);
        next[static_cast<size_t>(y) * width_ + x] = 1;
      }
    known.swap(next);
  }
  return out;
}

void TArtCanvas::FadeEdges(float width) {
  const int w = Width();
  const int h = Height();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      TRgba col = Get(x, y);
      // This is the distance from the pixel centre to the nearest border, 0.5 for the outermost
      // pixels, which therefore become fully clear. With width 4 the following rows get 0.25, 0.5,
      // 0.75 and 1. Later drawing is not faded, so this belongs at the end.
      const float edge = std::min({x + 0.5f, y + 0.5f, w - x - 0.5f, h - y - 0.5f});
      col.A *= Clamp01((edge - 0.5f) / width);
      Set(x, y, col);
    }
}
