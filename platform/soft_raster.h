// Private to the platform layer: textured quads drawn straight into the offscreen device's
// memory surface. SDL's software renderer draws turned quads through a temporary surface per
// triangle, or as a rotated copy through two, either way several times slower than this direct
// fill. Axis-aligned quads stay with SDL, whose copies are fast, except the blended copies whose
// arithmetic SDL leaves to the processor (SoftBlendCopy).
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
