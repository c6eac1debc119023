// The interface texture. The game keys exactly magenta out and makes every other texel
// opaque, so everything here is pixel art with hard edges: no texel ever blends toward
// magenta (that would show as a pink fringe).
#include <cmath>
#include <cstdlib>

#include "tools/art/art.h"

namespace {

void Put(TBitmapEx& b, int x, int y, uint8_t r, uint8_t g, uint8_t bl) {
  uint8_t* p = b.At(x, y);
  p[0] = r;
  p[1] = g;
  p[2] = bl;
  p[3] = 255;
}

// The walk-target mark, 16 x 16 at (3, 0): a white ring with four inner spokes and a centre
// dot, outlined in near-black so that it reads on light and dark ground once tinted.
void DrawMarker(TBitmapEx& b) {
  constexpr int kLeft = 3, kSide = 16;
  bool white[kSide][kSide] = {};
  for (int v = 0; v < kSide; ++v)
    for (int u = 0; u < kSide; ++u) {
      const float dx = u + 0.5f - 8.0f, dy = v + 0.5f - 8.0f, d = std::hypot(dx, dy);
      const bool ring = std::fabs(d - 5.0f) <= 0.95f;
      const bool spoke = (std::fabs(dx) < 1 && std::fabs(dy) > 2.2f && std::fabs(dy) < 4.5f) ||
                         (std::fabs(dy) < 1 && std::fabs(dx) > 2.2f && std::fabs(dx) < 4.5f);
      const bool dot = std::fabs(dx) < 1 && std::fabs(dy) < 1;
      white[v][u] = ring || spoke || dot;
    }
  for (int v = 0; v < kSide; ++v)
    for (int u = 1; u < kSide - 1; ++u) {  // the outer columns stay clear for filtering
      if (white[v][u]) {
        Put(b, kLeft + u, v, 255, 255, 255);
        continue;
      }
      bool near = false;
      for (int dv = -1; dv <= 1; ++dv)
        for (int du = -1; du <= 1; ++du) {
          const int nu = u + du, nv = v + dv;
          if (nu >= 0 && nv >= 0 && nu < kSide && nv < kSide && white[nv][nu]) near = true;
        }
      if (near) Put(b, kLeft + u, v, 28, 28, 28);
    }
}

// The mouse cursor, 14 x 20 at (242, 0): 'W' white fill, 'X' dark outline, 'g' a grey
// bevel on the shaded side, '.' transparent.
constexpr const char* kCursor[20] = {
    "X.............", "XX............", "XWX...........", "XWWX..........", "XWWWX.........",
    "XWWWWX........", "XWWWWWX.......", "XWWWWWWX......", "XWWWWWWWX.....", "XWWWWWWWWX....",
    "XWWWWWWWWgX...", "XWWWWWWgggXX..", "XWWWWWWXXXXXX.", "XWWgXWWgX.....", "XWgXXWWgX.....",
    "XgX..XWWgX....", "XX...XWWgX....", "X.....XWWgX...", "......XWgX....", ".......XX.....",
};

void DrawCursor(TBitmapEx& b) {
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 14; ++x) {
      switch (kCursor[y][x]) {
        case 'W':
          Put(b, 242 + x, y, 255, 255, 255);
          break;
        case 'g':
          Put(b, 242 + x, y, 196, 200, 204);
          break;
        case 'X':
          Put(b, 242 + x, y, 16, 16, 20);
          break;
        default:
          break;
      }
    }
}

}  // namespace

TBitmapEx DrawInterfaceTexture() {
  TBitmapEx b(256, 256, 0xFFFF00FFu);  // opaque magenta (0xAABBGGRR)
  b.HasAlpha = true;
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) Put(b, x, y, 255, 255, 255);  // the solid patch
  DrawMarker(b);
  DrawCursor(b);
  return b;
}
