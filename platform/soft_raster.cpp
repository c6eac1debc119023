#include "platform/soft_raster.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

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

void SoftBlendCopy(const TSoftTarget& target, const TSoftSource& source, int32_t x, int32_t y, bool mirror,
                   bool flip) {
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
    for (int64_t px = x0; px < x1; ++px) {
      const uint32_t s = texels[mirror ? source.right - 1 - (px - x) : source.left + (px - x)];
      const uint32_t a = s >> 24;
      if (a == 255) {
        out[px] = s;
      } else if (a != 0) {
        const uint32_t d = out[px];
        uint32_t blended = 0;
        for (int shift = 0; shift < 32; shift += 8) {
          const uint32_t weight = shift == 24 ? 255 : a;
          const uint32_t sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
          blended |= (((sc * weight) >> 8) + ((dc * (255 - a)) >> 8)) << shift;
        }
        out[px] = blended;
      }
    }
  }
}
