#include "platform/soft_raster.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace {

struct TVec {
  double x, y;
};

// E(x, y) = a x + b y + c, non-negative inside. An edge shared by two triangles is always
// set up from the same corner and negated for the other side, so both triangles see
// exactly opposite values and no pixel on it is drawn twice or missed.
struct TEdge {
  double a, b, c;
};

TEdge MakeEdge(TVec p, TVec q, double sign) {
  const double dx = q.x - p.x, dy = q.y - p.y;
  return {-dy * sign, dx * sign, (dy * p.x - dx * p.y) * sign};
}

// Texel coordinates are below 2^15 and spans below 2^25 pixels, so 16.16 in 64 bits
// cannot overflow; the clamp only keeps a degenerate triangle's slopes finite.
inline int64_t ToFixed(double v) {
  return static_cast<int64_t>(std::clamp(v, -1e12, 1e12) * 65536.0);
}

double Cross(TVec o, TVec p, TVec q) {
  return (p.x - o.x) * (q.y - o.y) - (p.y - o.y) * (q.x - o.x);
}

// Narrows [lo, hi) to the pixels whose centres lie inside the edge on row centre yc.
// Pixels exactly on an edge belong to the triangle for which the edge faces left (a > 0),
// or, for a level edge, the one below it (b > 0).
void ClipSpan(const TEdge& e, double yc, int32_t& lo, int32_t& hi) {
  const double rest = e.b * yc + e.c;
  if (e.a == 0.0) {
    if (rest < 0.0 || (rest == 0.0 && e.b <= 0.0)) hi = lo;
    return;
  }
  // Pixel x is inside when a (x + 0.5) + rest >= 0 (a > 0), or > 0 (a < 0).
  const double bound = std::ceil(-rest / e.a - 0.5);
  if (e.a > 0.0) {
    if (bound > lo) lo = bound >= hi ? hi : static_cast<int32_t>(bound);
  } else {
    if (bound < hi) hi = bound <= lo ? lo : static_cast<int32_t>(bound);
  }
}

void FillTriangle(const TSoftTarget& target, const TSoftSource& source, const TVec v[3], const TVec t[3],
                  const TEdge edges[3], bool blend) {
  const double area = Cross(v[0], v[1], v[2]);
  if (std::fabs(area) < 1e-9) return;
  // Texture coordinates are affine over the triangle.
  const double dudx = ((t[1].x - t[0].x) * (v[2].y - v[0].y) - (t[2].x - t[0].x) * (v[1].y - v[0].y)) / area;
  const double dudy = ((t[2].x - t[0].x) * (v[1].x - v[0].x) - (t[1].x - t[0].x) * (v[2].x - v[0].x)) / area;
  const double dvdx = ((t[1].y - t[0].y) * (v[2].y - v[0].y) - (t[2].y - t[0].y) * (v[1].y - v[0].y)) / area;
  const double dvdy = ((t[2].y - t[0].y) * (v[1].x - v[0].x) - (t[1].y - t[0].y) * (v[2].x - v[0].x)) / area;

  const double minY = std::min({v[0].y, v[1].y, v[2].y});
  const double maxY = std::max({v[0].y, v[1].y, v[2].y});
  const double firstRow = std::max<double>(target.clipTop, std::ceil(minY - 0.5));
  const double endRow = std::min<double>(target.clipBottom, std::ceil(maxY - 0.5));
  if (!(firstRow < endRow)) return;

  const int32_t texLeft = source.left, texRight = source.right - 1;
  const int32_t texTop = source.top, texBottom = source.bottom - 1;

  for (int32_t y = static_cast<int32_t>(firstRow); y < static_cast<int32_t>(endRow); ++y) {
    const double yc = y + 0.5;
    int32_t lo = target.clipLeft, hi = target.clipRight;
    for (int k = 0; k < 3 && lo < hi; ++k) ClipSpan(edges[k], yc, lo, hi);
    if (lo >= hi) continue;
    // Texel coordinates step in 16.16 fixed point along the row.
    const double xc = lo + 0.5;
    const double u = t[0].x + dudx * (xc - v[0].x) + dudy * (yc - v[0].y);
    const double w = t[0].y + dvdx * (xc - v[0].x) + dvdy * (yc - v[0].y);
    int64_t fu = ToFixed(u), fw = ToFixed(w);
    const int64_t stepU = ToFixed(dudx), stepW = ToFixed(dvdx);
    uint32_t* out = target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch + lo;
    for (int32_t x = lo; x < hi; ++x, ++out, fu += stepU, fw += stepW) {
      const int32_t tx =
          static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(fu >> 16, texLeft), texRight));
      const int32_t ty =
          static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(fw >> 16, texTop), texBottom));
      const uint32_t texel = source.texels[static_cast<size_t>(ty) * source.width + tx];
      const uint32_t a = texel >> 24;
      if (!blend || a == 255) {
        *out = texel;
      } else if (a != 0) {
        // dst * (255 - a) / 255 in two lanes of two channels each, then the premultiplied texel.
        const uint32_t d = *out, keep = 255 - a;
        uint32_t rb = (d & 0x00FF00FF) * keep + 0x00800080;
        uint32_t ag = ((d >> 8) & 0x00FF00FF) * keep + 0x00800080;
        rb = ((rb + ((rb >> 8) & 0x00FF00FF)) >> 8) & 0x00FF00FF;
        ag = (ag + ((ag >> 8) & 0x00FF00FF)) & 0xFF00FF00;
        *out = (rb | ag) + texel;
      }
    }
  }
}

}  // namespace

void SoftDrawQuad(const TSoftTarget& target, const TSoftSource& source, const float xy[8], const float uv[8],
                  bool blend) {
  if (target.pixels == nullptr || source.texels == nullptr || source.left >= source.right ||
      source.top >= source.bottom || target.clipLeft >= target.clipRight ||
      target.clipTop >= target.clipBottom)
    return;
  TVec p[4], t[4];
  for (int k = 0; k < 4; ++k) {
    p[k] = {target.offsetX + static_cast<double>(xy[2 * k]) * target.scale,
            target.offsetY + static_cast<double>(xy[2 * k + 1]) * target.scale};
    t[k] = {uv[2 * k], uv[2 * k + 1]};
  }
  const double first = Cross(p[0], p[1], p[2]) >= 0 ? 1.0 : -1.0;
  const double second = Cross(p[0], p[2], p[3]) >= 0 ? 1.0 : -1.0;
  {
    const TVec v[3] = {p[0], p[1], p[2]}, tc[3] = {t[0], t[1], t[2]};
    const TEdge e[3] = {MakeEdge(p[0], p[1], first), MakeEdge(p[1], p[2], first),
                        MakeEdge(p[0], p[2], -first)};
    FillTriangle(target, source, v, tc, e, blend);
  }
  {
    const TVec v[3] = {p[0], p[2], p[3]}, tc[3] = {t[0], t[2], t[3]};
    const TEdge e[3] = {MakeEdge(p[0], p[2], second), MakeEdge(p[2], p[3], second),
                        MakeEdge(p[0], p[3], -second)};
    FillTriangle(target, source, v, tc, e, blend);
  }
}

namespace {

// Lays the source's texels one to one with their top-left at (x, y), mirrored and flipped as
// asked, within the target's clip: each texel and the pixel under it go through `blend`.
template <class Blend>
void LayTexels(const TSoftTarget& target, const TSoftSource& source, int32_t x, int32_t y, bool mirror, bool flip,
               Blend blend) {
  if (target.pixels == nullptr || source.texels == nullptr) return;
  const int64_t w = int64_t(source.right) - source.left, h = int64_t(source.bottom) - source.top;
  const int64_t x0 = std::max<int64_t>(x, target.clipLeft),
                x1 = std::min<int64_t>(int64_t(x) + w, target.clipRight);
  const int64_t y0 = std::max<int64_t>(y, target.clipTop),
                y1 = std::min<int64_t>(int64_t(y) + h, target.clipBottom);
  for (int64_t py = y0; py < y1; ++py) {
    const int64_t row = flip ? source.bottom - 1 - (py - y) : source.top + (py - y);
    const uint32_t* texels = source.texels + row * source.width;
    uint32_t* out = target.pixels + py * target.pitch;
    for (int64_t px = x0; px < x1; ++px)
      blend(texels[mirror ? source.right - 1 - (px - x) : source.left + (px - x)], out[px]);
  }
}

}  // namespace

void SoftBlendCopy(const TSoftTarget& target, const TSoftSource& source, int32_t x, int32_t y, bool mirror,
                   bool flip) {
  LayTexels(target, source, x, y, mirror, flip, [](uint32_t s, uint32_t& out) {
    const uint32_t a = s >> 24;
    if (a == 255) {
      out = s;
    } else if (a != 0) {
      const uint32_t d = out;
      uint32_t blended = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t weight = shift == 24 ? 255 : a;
        const uint32_t sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
        blended |= (((sc * weight) >> 8) + ((dc * (255 - a)) >> 8)) << shift;
      }
      out = blended;
    }
  });
}

namespace {

// Where one output texel of SDL's bilinear scaler samples along an axis: the first source
// texel and the weight, in 128ths, of the one after it (0 at the edges, where the first is
// taken alone).
struct TLinearTap {
  int32_t index;
  uint32_t weight;
};

TLinearTap LinearTap(int32_t sourceCount, int32_t stretchedCount, int32_t i) {
  // The step in 16.16; the first centre is half a step rounded as pixman rounds it, taken
  // back by half a texel to the texel's origin.
  const int64_t step = (int64_t(sourceCount) << 16) / stretchedCount;
  const int64_t first = ((step * 0x8000 + 0x8000) >> 16) - 0x8000;
  const int64_t at = first + step * i;
  if (at < 0) return {0, 0};
  const int64_t index = at >> 16;
  if (index > sourceCount - 2) return {sourceCount - 1, 0};
  return {static_cast<int32_t>(index), static_cast<uint32_t>((at >> 9) & 127)};
}

}  // namespace

void SoftStretchLinear(const TSoftSource& source, int32_t stretchW, int32_t stretchH, int32_t fromX,
                       int32_t fromY, int32_t width, int32_t height, uint32_t* out) {
  const int32_t sourceW = source.right - source.left, sourceH = source.bottom - source.top;
  if (source.texels == nullptr || out == nullptr || sourceW <= 0 || sourceH <= 0 || stretchW <= 0 ||
      stretchH <= 0 || width <= 0 || height <= 0)
    return;
  std::vector<TLinearTap> columns(static_cast<size_t>(width));
  for (int32_t j = 0; j < width; ++j) columns[j] = LinearTap(sourceW, stretchW, fromX + j);
  const uint32_t* origin =
      source.texels + static_cast<std::ptrdiff_t>(source.top) * source.width + source.left;
  for (int32_t i = 0; i < height; ++i) {
    const TLinearTap row = LinearTap(sourceH, stretchH, fromY + i);
    const uint32_t* row0 = origin + static_cast<std::ptrdiff_t>(row.index) * source.width;
    // A weight of 0 leaves the neighbour out; pointing it at the texel itself reads nothing
    // past the rectangle.
    const uint32_t* row1 = row.weight != 0 ? row0 + source.width : row0;
    const uint32_t h1 = row.weight, h0 = 128 - h1;
    for (int32_t j = 0; j < width; ++j, ++out) {
      const TLinearTap col = columns[j];
      const int32_t c0 = col.index, c1 = col.weight != 0 ? c0 + 1 : c0;
      const uint32_t w1 = col.weight, w0 = 128 - w1;
      uint32_t texel = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        // Both columns weighed down the rows, kept whole (up to 255 * 128), then across.
        const uint32_t left = ((row0[c0] >> shift) & 0xFF) * h0 + ((row1[c0] >> shift) & 0xFF) * h1;
        const uint32_t right = ((row0[c1] >> shift) & 0xFF) * h0 + ((row1[c1] >> shift) & 0xFF) * h1;
        texel |= ((left * w0 + right * w1) >> 14) << shift;
      }
      *out = texel;
    }
  }
}

void SoftStretchNearest(const TSoftSource& source, int32_t stretchW, int32_t stretchH, int32_t fromX,
                        int32_t fromY, int32_t width, int32_t height, uint32_t* out) {
  const int64_t sourceW = int64_t(source.right) - source.left, sourceH = int64_t(source.bottom) - source.top;
  if (source.texels == nullptr || out == nullptr || sourceW <= 0 || sourceH <= 0 || stretchW <= 0 ||
      stretchH <= 0 || width <= 0 || height <= 0)
    return;
  // Steps in 16.16, the first texel's centre half a step in.
  const uint32_t stepX = static_cast<uint32_t>((sourceW << 16) / stretchW);
  const uint32_t stepY = static_cast<uint32_t>((sourceH << 16) / stretchH);
  for (int32_t i = 0; i < height; ++i) {
    const uint32_t atY = stepY / 2 + stepY * static_cast<uint32_t>(fromY + i);
    const uint32_t* row =
        source.texels + (source.top + (atY >> 16)) * static_cast<std::ptrdiff_t>(source.width) + source.left;
    for (int32_t j = 0; j < width; ++j)
      *out++ = row[(stepX / 2 + stepX * static_cast<uint32_t>(fromX + j)) >> 16];
  }
}

void SoftBlendTinted(const TSoftTarget& target, const TSoftSource& source, int32_t x, int32_t y,
                     uint32_t modulate, bool mirror, bool flip) {
  const uint32_t ma = modulate >> 24, mr = (modulate >> 16) & 0xFF, mg = (modulate >> 8) & 0xFF,
                 mb = modulate & 0xFF;
  LayTexels(target, source, x, y, mirror, flip, [=](uint32_t s, uint32_t& out) {
    const uint32_t d = out;
    const uint32_t a = (s >> 24) * ma / 255;
    uint32_t r = ((s >> 16) & 0xFF) * mr / 255, g = ((s >> 8) & 0xFF) * mg / 255, b = (s & 0xFF) * mb / 255;
    if (a < 255) {
      r = r * a / 255;
      g = g * a / 255;
      b = b * a / 255;
    }
    const uint32_t keep = 255 - a;
    out = ((a + keep * (d >> 24) / 255) << 24) | ((r + keep * ((d >> 16) & 0xFF) / 255) << 16) |
          ((g + keep * ((d >> 8) & 0xFF) / 255) << 8) | (b + keep * (d & 0xFF) / 255);
  });
}
