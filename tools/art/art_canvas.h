// The drawing surface of the asset generator: a float RGBA canvas with anti-aliased shapes
// described by signed distances, periodic value noise and a hashing generator of our own.
// Everything here is deterministic: the same calls give the same pixels on every run.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/bitmap_ex.h"

// A straight (not premultiplied) colour, channels 0..1.
struct TRgba {
  float R = 0, G = 0, B = 0, A = 1;
};
TRgba Rgb(int r, int g, int b, float a = 1.0f);  // from 0..255 components
TRgba Mix(const TRgba& a, const TRgba& b, float t);
TRgba Scale(const TRgba& c, float k);  // colour times k, alpha kept

struct TVec {
  float X = 0, Y = 0;
};

// A small generator of our own (a 64-bit LCG with a xorshift output) so that the art does not
// depend on any library's sequence.
class TArtRandom {
 public:
  explicit TArtRandom(uint64_t seed);
  uint32_t Next();
  float Uniform(float lo, float hi);  // lo .. hi
  int Int(int n);                     // 0 .. n-1
  bool Chance(float p) { return Uniform(0, 1) < p; }

 private:
  uint64_t state_;
};

// Hash of lattice coordinates and a seed into 0..1.
float HashUnit(int32_t x, int32_t y, uint32_t seed);
// Value noise on a lattice that repeats every `period` cells, smoothly interpolated; 0..1.
float PeriodicNoise(float x, float y, int period, uint32_t seed);
// Octaves of periodic noise: the first with `period` cells over the unit span `span`, each
// next one twice as fine and `gain` times as strong. The result repeats every `span`.
float PeriodicFbm(float x, float y, float span, int period, int octaves, float gain, uint32_t seed);

// Signed distances (negative inside) of basic shapes, for building shapes by min/max.
float SdDisc(float x, float y, float cx, float cy, float r);
float SdEllipse(float x, float y, float cx, float cy, float rx, float ry, float angle);
float SdBox(float x, float y, float cx, float cy, float hw, float hh, float angle);  // centre, half sizes
float SdSegment(float x, float y, TVec a, TVec b, float halfWidth);                  // round caps
float SdBar(float x, float y, TVec a, TVec b, float halfWidth);                      // square ends
float SdRoundRect(float x, float y, float left, float top, float right, float bottom, float radius);
float SdPolygon(float x, float y, const std::vector<TVec>& points);

using TDistanceFn = std::function<float(float x, float y)>;
using TColorFn = std::function<TRgba(float x, float y)>;

class TArtCanvas {
 public:
  TArtCanvas(int width, int height);
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Wrapping canvases repeat: shapes that leave one edge come back on the other.
  bool Wrap = false;

  // Composites a colour over pixel (x, y) with extra coverage 0..1 ("over" operator).
  void Blend(int x, int y, const TRgba& c, float coverage = 1.0f);
  // Fills the shape whose signed distance is `sd` inside the box (x0, y0)-(x1, y1) with
  // `color`, anti-aliased over `soft` pixels of edge (1 = a crisp anti-aliased edge).
  void Fill(float x0, float y0, float x1, float y1, const TDistanceFn& sd, const TColorFn& color,
            float soft = 1.0f);
  void Fill(float x0, float y0, float x1, float y1, const TDistanceFn& sd, const TRgba& color,
            float soft = 1.0f);
  void Disc(float cx, float cy, float r, const TRgba& c, float soft = 1.0f);
  void Ellipse(float cx, float cy, float rx, float ry, float angle, const TRgba& c, float soft = 1.0f);
  void Line(TVec a, TVec b, float width, const TRgba& c, float soft = 1.0f);
  void Polygon(const std::vector<TVec>& points, const TRgba& c, float soft = 1.0f);

  TRgba Get(int x, int y) const;  // straight colour
  void Set(int x, int y, const TRgba& c);
  void Clear(const TRgba& c);
  // Draws another canvas over this one with its top-left at (x, y).
  void Draw(const TArtCanvas& source, int x, int y, float opacity = 1.0f);
  // A copy with the alpha spread as a soft dark halo (for shadows and outlines).
  TArtCanvas AlphaBlur(float radius) const;
  // Paints a shadow: the alpha of `shape` blurred, offset and scaled, in colour c, under
  // everything already drawn on this canvas.
  // Alpha fades to nothing over `width` pixels before the border, so that texture filtering
  // at a pattern's edge never picks up its neighbour in the sheet.
  void FadeEdges(float width);
  void ShadowUnder(const TArtCanvas& shape, float dx, float dy, float blur, const TRgba& c);
  // The same shadow laid over what is drawn (a stone casting its shadow on its neighbours).
  void ShadowOver(const TArtCanvas& shape, float dx, float dy, float blur, const TRgba& c);

  TBitmapEx ToBitmap() const;

 private:
  int width_, height_;
  std::vector<float> px_;  // premultiplied RGBA
};

// Clamp to 0..1, and smooth step between two edges.
float Clamp01(float v);
float SmoothStep(float e0, float e1, float v);
