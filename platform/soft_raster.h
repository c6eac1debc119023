// Private to the platform layer: textured quads drawn straight into the offscreen device's
// memory surface. SDL's software renderer draws turned quads through a temporary surface per
// triangle, or as a rotated copy through two, either way several times slower than this direct
// fill. Axis-aligned quads stay with SDL, whose copies are fast, except the blended copies, whose
// rectangles and arithmetic SDL leaves to the processor and its compiler (SoftBlendCopy and
// SoftBlendTinted, SoftStretchLinear and SoftStretchNearest for the stretched ones).
#pragma once

#include <cstdint>

struct TSoftTarget {
  uint32_t* pixels = nullptr;  // ARGB8888
  int32_t pitch = 0;           // in pixels
  // Output rectangle the picture may touch (the letterbox), right and bottom exclusive.
  int32_t clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;
  // Logical to output coordinates: out = offset + logical * scale.
  float offsetX = 0, offsetY = 0, scale = 1;
};

struct TSoftSource {
  // ARGB words already multiplied by the quad's colour (and, to blend, by their alpha).
  const uint32_t* texels = nullptr;
  int32_t width = 0, height = 0;
  // Texels the quad may sample (its pattern's source rectangle), right and bottom exclusive.
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// Draws the quad (corners top-left, top-right, bottom-right, bottom-left in logical
// coordinates; texture coordinates in texels) as the triangles (0, 1, 2) and (0, 2, 3),
// sampling the nearest texel at each pixel centre. With `blend` the texels are
// premultiplied and laid over the target by their alpha; without it they overwrite it.
void SoftDrawQuad(const TSoftTarget& target, const TSoftSource& source, const float xy[8], const float uv[8],
                  bool blend);

// Lays a rectangle of texels (not premultiplied) over the target one to one, texel (left, top)
// on pixel (x, y) in output coordinates, clipped to the target's clip rectangle; texels
// are taken from right to left with `mirror`, from bottom to top with `flip`.
// The arithmetic is that of SDL's per-pixel-alpha blitter on x86 (its MMX path, which every
// x86 build uses): source and destination are each weighed by alpha and 255 - alpha and cut
// to whole numbers apart, the alpha channel the same way with the source's weight 255; a texel
// of alpha 255 is copied, one of alpha 0 leaves the pixel. SDL's plain C blitter, which
// other processors get, rounds differently and would give other pictures there.
void SoftBlendCopy(const TSoftTarget& target, const TSoftSource& source, int32_t x, int32_t y, bool mirror,
                   bool flip);

// Stretches the source's rectangle to stretchW x stretchH texels as SDL's bilinear scaler does
// on x86, and writes the part of the result that starts at (fromX, fromY) and is width x height
// into `out`, row by row. Each output texel sits at its centre on the source, stepped in 16.16
// fixed point; the texels before the first centre and past the last pair take the edge texel
// alone. A texel is weighed with its neighbours in 128ths, the two rows first and then the two
// columns, each channel apart: x86's scaler (SSE2, and ARM64's NEON alike) keeps the rows' sums
// whole and shifts once, by 14, at the end, where SDL's plain C scaler, which a build without
// either gets (WebAssembly), cuts the rows' sums to bytes first and often comes out one lower.
// Rectangles up to 32767 texels a side (SDL's own sums stay within an int there).
void SoftStretchLinear(const TSoftSource& source, int32_t stretchW, int32_t stretchH, int32_t fromX,
                       int32_t fromY, int32_t width, int32_t height, uint32_t* out);

// Stretches the source's rectangle to stretchW x stretchH texels as SDL's nearest scaler does
// (whole numbers, the same on every processor) and writes the part of the result that starts at
// (fromX, fromY) and is width x height into `out`, row by row: each texel takes the source texel
// under its centre, stepped in 16.16 fixed point from half a step in. Rectangles up to 32767
// texels a side.
void SoftStretchNearest(const TSoftSource& source, int32_t stretchW, int32_t stretchH, int32_t fromX,
                        int32_t fromY, int32_t width, int32_t height, uint32_t* out);

// Lays a rectangle of texels (not premultiplied) over the target one to one, texel (left, top)
// on pixel (x, y), clipped to the target's clip rectangle, each texel first multiplied by
// `modulate` (ARGB); texels are taken from right to left with `mirror`, from bottom to top with
// `flip`. The arithmetic is that of the blitter SDL uses for a blended copy with a colour or
// alpha modulation, the same plain C on every processor: each product cut to whole numbers
// (x * m / 255), the colour then by the texel's alpha unless opaque, and the pixel kept by
// 255 - alpha, cut again.
void SoftBlendTinted(const TSoftTarget& target, const TSoftSource& source, int32_t x, int32_t y,
                     uint32_t modulate, bool mirror, bool flip);
