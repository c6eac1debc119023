// What the game draws with: textured quads and bordered rectangles, with the blending codes
// and the offscreen device's own filler for quads SDL would draw slowly.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/agf_image.h"
#include "platform/power_draw.h"
#include "platform/sdl_device.h"
#include "platform/soft_raster.h"

namespace {

// Blending codes: 4 blends by texel alpha, 5 (4 plus 1) by texel alpha times colour alpha.
// Code 0, and any code without the 4, overwrites.
bool BlendsByTexel(int32_t effect) {
  return (effect & 4) != 0;
}
bool BlendsByColorAlpha(int32_t effect) {
  return (effect & 5) == 5;
}

// Geometry far outside the picture is clipped anyway; keeping it inside this range keeps
// SDL's float and int arithmetic away from overflow.
constexpr int64_t kCoordLimit = 1 << 24;
int64_t ClampCoord(int64_t v) {
  return std::clamp<int64_t>(v, -kCoordLimit, kCoordLimit);
}

// In the offscreen device, quads that are not upright rectangles are filled straight into
// the surface (see soft_raster.h). Upright ones SDL turns into fast copies itself.
// The offscreen surface as the software rasterizer's target, clipped to the picture's box (a
// filled screen overhangs the surface).
TSoftTarget SurfaceTarget(const TPowerDraw::Impl& d, const TLetterbox& box) {
  TSoftTarget target;
  target.pixels = static_cast<uint32_t*>(d.surface->pixels);
  target.pitch = d.surface->pitch / 4;
  target.clipLeft = std::max(box.x, 0);
  target.clipTop = std::max(box.y, 0);
  target.clipRight = std::min(box.x + box.w, d.surface->w);
  target.clipBottom = std::min(box.y + box.h, d.surface->h);
  return target;
}

bool DrawnDirectly(TPowerDraw::Impl& d, TAGFImage* image, const SDL_Vertex v[4], int64_t pattern,
                   const TTexCoord& texCoord, int64_t texLeft, int64_t texTop, int64_t texRight,
                   int64_t texBottom, bool blend) {
  if (d.surface == nullptr) return false;
  const SDL_Color c = v[0].color;
  for (int k = 1; k < 4; ++k)
    if (std::memcmp(&v[k].color, &c, sizeof c) != 0) return false;
  const SDL_FPoint tl = v[0].position, tr = v[1].position, br = v[2].position, bl = v[3].position;
  if (tl.y == tr.y && bl.y == br.y && tl.x == bl.x && tr.x == br.x) return false;

  const uint32_t* patterns = image->TintedPatterns(
      uint32_t(c.r) | (uint32_t(c.g) << 8) | (uint32_t(c.b) << 16) | (uint32_t(c.a) << 24), blend);
  if (patterns == nullptr) return false;
  const int64_t pw = image->PatternWidth(), ph = image->PatternHeight();
  TSoftSource source;
  source.texels = patterns + pattern * pw * ph;
  source.width = static_cast<int32_t>(pw);
  source.height = static_cast<int32_t>(ph);
  source.left = static_cast<int32_t>(texLeft);
  source.top = static_cast<int32_t>(texTop);
  source.right = static_cast<int32_t>(texRight);
  source.bottom = static_cast<int32_t>(texBottom);

  if (d.dryRun) return true;
  // What SDL queued so far lies beneath this quad.
  SDL_RenderFlush(d.renderer);
  const TLetterbox box = PictureBox(d, d.surface->w, d.surface->h);
  TSoftTarget target = SurfaceTarget(d, box);
  target.offsetX = static_cast<float>(box.x);
  target.offsetY = static_cast<float>(box.y);
  target.scale = box.scale;

  // Texture coordinates within the pattern, in texels.
  float u0 = static_cast<float>(texLeft), u1 = static_cast<float>(texRight);
  float v0 = static_cast<float>(texTop), v1 = static_cast<float>(texBottom);
  if (texCoord.MirrorHorizontal) std::swap(u0, u1);
  if (texCoord.FlipVertical) std::swap(v0, v1);
  const float uv[8] = {u0, v0, u1, v0, u1, v1, u0, v1};
  float xy[8];
  for (int k = 0; k < 4; ++k) {
    xy[2 * k] = v[k].position.x;
    xy[2 * k + 1] = v[k].position.y;
  }
  SoftDrawQuad(target, source, xy, uv, blend);
  return true;
}

// The texels of the source rectangle (sx, sy, sw, sh) of the image's picture as a soft source,
// when the rectangle lies within the one pattern given (TintedPatterns lays each out on its own);
// nullopt when it strays out of it or the image has no patterns.
std::optional<TSoftSource> PatternSource(TAGFImage* image, int64_t pattern, int64_t sx, int64_t sy, int64_t sw,
                                         int64_t sh) {
  const int64_t pw = image->PatternWidth(), ph = image->PatternHeight();
  const int64_t columns = image->Picture().Width / pw;
  const int64_t cellX = (pattern % columns) * pw, cellY = (pattern / columns) * ph;
  if (sx < cellX || sy < cellY || sx + sw > cellX + pw || sy + sh > cellY + ph) return std::nullopt;
  const uint32_t* patterns = image->TintedPatterns(0xFFFFFFFFu, false);
  if (patterns == nullptr) return std::nullopt;
  TSoftSource source;
  source.texels = patterns + pattern * pw * ph;
  source.width = static_cast<int32_t>(pw);
  source.height = static_cast<int32_t>(ph);
  source.left = static_cast<int32_t>(sx - cellX);
  source.top = static_cast<int32_t>(sy - cellY);
  source.right = static_cast<int32_t>(source.left + sw);
  source.bottom = static_cast<int32_t>(source.top + sh);
  return source;
}

// In the offscreen device, the blended upright quads that SDL's software renderer turns into
// copies, with any one colour on all four corners: those whose corner 0 lies top-left or, turned
// half a turn, bottom-right (SDL draws the others as triangles). SDL takes the texture rectangle
// from the coordinates of the top-left and bottom-right corners alone, truncated (a rectangle
// running backwards is a mirror or a flip), and the picture rectangle from their positions. Its
// ARM64 build fuses the multiplication and the subtraction that give the rectangle's size into
// one instruction that rounds once, not twice, and can make the size a texel smaller than x86
// does (a soldier turned half a turn lost a row of his picture so); the sums are worked out here
// as on x86. The copy is laid as SDL lays it: white and opaque by its per-pixel-alpha blitter
// (see SoftBlendCopy), with any modulation by its modulating one (SoftBlendTinted), and a mirror
// or a flip of another size than the quad's (SDL's rotated copy) stretched first, nearest or
// linear, the whole as SDL stretches it and then cut by the picture. Anything else (an empty
// texture rectangle, which SDL fills as a plain rectangle; an upright copy stretched straight
// onto the picture, see StretchedDirectly) stays with SDL.
bool CopiedDirectly(TPowerDraw::Impl& d, TAGFImage* image, const SDL_Vertex v[4], int64_t pattern, bool blend,
                    bool linear) {
  if (d.surface == nullptr || !blend) return false;
  const SDL_Color c = v[0].color;
  for (int k = 1; k < 4; ++k)
    if (std::memcmp(&v[k].color, &c, sizeof c) != 0) return false;
  const SDL_FPoint p0 = v[0].position, p1 = v[1].position, p2 = v[2].position, p3 = v[3].position;
  if (!(p0.y == p1.y && p2.y == p3.y && p0.x == p3.x && p1.x == p2.x)) return false;
  int topLeft = 0;
  if (p0.x > p2.x && p0.y > p2.y)
    topLeft = 2;
  else if (!(p0.x < p2.x && p0.y < p2.y))
    return false;
  const SDL_Vertex &tl = v[topLeft], &br = v[2 - topLeft];
  const TLetterbox box = PictureBox(d, d.surface->w, d.surface->h);
  if (box.scale != 1.0f) return false;

  const TBitmapEx& picture = image->Picture();
  const float texW = static_cast<float>(picture.Width), texH = static_cast<float>(picture.Height);
  int sx = static_cast<int>(tl.tex_coord.x * texW);
  int sy = static_cast<int>(tl.tex_coord.y * texH);
  int sw = static_cast<int>(br.tex_coord.x * texW - static_cast<float>(sx));
  int sh = static_cast<int>(br.tex_coord.y * texH - static_cast<float>(sy));
  if (sw == 0 || sh == 0) return false;
  const bool mirror = sw < 0, flip = sh < 0;
  if (mirror) {
    sw = -sw;
    sx -= sw;
  }
  if (flip) {
    sh = -sh;
    sy -= sh;
  }
  // Positions are whole numbers (TextureMap's corners).
  const int dw = static_cast<int>(br.position.x - tl.position.x),
            dh = static_cast<int>(br.position.y - tl.position.y);
  const bool oneToOne = sw == dw && sh == dh;
  // An upright copy of another size SDL stretches straight onto the picture.
  if (!oneToOne && !mirror && !flip) return false;
  // SDL stretches nothing over 65535 pixels a side, and its fixed-point sums would overflow for a
  // source over 32767.
  constexpr int kMaxSource = 32767, kMaxStretched = 65535;
  if (!oneToOne && (sw > kMaxSource || sh > kMaxSource || dw > kMaxStretched || dh > kMaxStretched))
    return false;
  const std::optional<TSoftSource> source = PatternSource(image, pattern, sx, sy, sw, sh);
  if (!source) return false;

  if (d.dryRun) return true;
  // What SDL queued so far lies beneath this quad.
  SDL_RenderFlush(d.renderer);
  const TSoftTarget target = SurfaceTarget(d, box);
  // The copy in output pixels; the box's corner is SDL's viewport.
  const int x = box.x + static_cast<int>(tl.position.x), y = box.y + static_cast<int>(tl.position.y);
  TSoftSource laid = *source;
  int laidX = x, laidY = y;
  std::vector<uint32_t> stretched;
  if (!oneToOne) {
    // Only the part on the picture is stretched: in the stretched picture it lies mirrored and
    // flipped as the copy is.
    const SDL_Rect whole{x, y, dw, dh};
    const SDL_Rect clip{target.clipLeft, target.clipTop, target.clipRight - target.clipLeft,
                        target.clipBottom - target.clipTop};
    SDL_Rect shown;
    if (!SDL_IntersectRect(&whole, &clip, &shown)) return true;
    const int fromX = mirror ? whole.x + whole.w - (shown.x + shown.w) : shown.x - whole.x;
    const int fromY = flip ? whole.y + whole.h - (shown.y + shown.h) : shown.y - whole.y;
    stretched.resize(static_cast<size_t>(shown.w) * static_cast<size_t>(shown.h));
    if (linear)
      SoftStretchLinear(*source, dw, dh, fromX, fromY, shown.w, shown.h, stretched.data());
    else
      SoftStretchNearest(*source, dw, dh, fromX, fromY, shown.w, shown.h, stretched.data());
    laid = TSoftSource{};
    laid.texels = stretched.data();
    laid.width = laid.right = shown.w;
    laid.height = laid.bottom = shown.h;
    laidX = shown.x;
    laidY = shown.y;
  }
  if (c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255)
    SoftBlendCopy(target, laid, laidX, laidY, mirror, flip);
  else
    SoftBlendTinted(target, laid, laidX, laidY,
                    (uint32_t(c.a) << 24) | (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | uint32_t(c.b),
                    mirror, flip);
  return true;
}

// In the offscreen device, the blended upright quads that SDL stretches with linear sampling
// (a font's glyphs drawn larger or smaller), with any one colour on all four corners. SDL's
// software renderer makes such a quad a copy of the texture rectangle (worked out as in
// CopiedDirectly) onto the whole-pixel rectangle of its corners, stretches the texels into a
// temporary picture with its bilinear scaler and lays that over the surface with the quad's
// colour as the texture's modulation. The scaler is SSE2 code on x86 (NEON code working the same
// sums on ARM64) and plain C where neither is built, in the browser, and the two round apart (see
// SoftStretchLinear); this draws x86's pictures everywhere. Where the picture is cut is SDL's
// too: a copy lying on the surface is cut to the picture's box before stretching, its source
// edges moved in proportion and both rectangles rounded, so that the cut part is stretched
// anew; one hanging over the surface's edge is stretched whole and then cut.
// Anything else (a mirror or a flip, which SDL draws as a rotated copy and CopiedDirectly takes,
// nearest sampling, an unscaled copy, sizes SDL refuses) stays with SDL.
bool StretchedDirectly(TPowerDraw::Impl& d, TAGFImage* image, const SDL_Vertex v[4], int64_t pattern,
                       bool blend, bool linear) {
  if (d.surface == nullptr || !blend || !linear) return false;
  const SDL_Color c = v[0].color;
  for (int k = 1; k < 4; ++k)
    if (std::memcmp(&v[k].color, &c, sizeof c) != 0) return false;
  const SDL_FPoint tl = v[0].position, tr = v[1].position, br = v[2].position, bl = v[3].position;
  if (!(tl.y == tr.y && bl.y == br.y && tl.x == bl.x && tr.x == br.x && tl.x < tr.x && tl.y < bl.y))
    return false;
  const TLetterbox box = PictureBox(d, d.surface->w, d.surface->h);
  if (box.scale != 1.0f) return false;
  const TSoftTarget target = SurfaceTarget(d, box);
  if (target.clipLeft >= target.clipRight || target.clipTop >= target.clipBottom) return false;

  const TBitmapEx& picture = image->Picture();
  const float texW = static_cast<float>(picture.Width), texH = static_cast<float>(picture.Height);
  const int sx = static_cast<int>(v[0].tex_coord.x * texW);
  const int sy = static_cast<int>(v[0].tex_coord.y * texH);
  const int sw = static_cast<int>(v[2].tex_coord.x * texW - static_cast<float>(sx));
  const int sh = static_cast<int>(v[2].tex_coord.y * texH - static_cast<float>(sy));
  if (sw <= 0 || sh <= 0) return false;
  const int dw = static_cast<int>(br.x - tl.x), dh = static_cast<int>(br.y - tl.y);
  if (sw == dw && sh == dh) return false;
  // SDL stretches nothing over 65535 pixels a side, and its fixed-point sums would overflow
  // for a source over 32767.
  constexpr int kMaxSource = 32767, kMaxStretched = 65535;
  if (sw > kMaxSource || sh > kMaxSource || dw > kMaxStretched || dh > kMaxStretched) return false;

  // The copy in output pixels; the box's corner is SDL's viewport.
  const SDL_Rect whole{box.x + static_cast<int>(tl.x), box.y + static_cast<int>(tl.y), dw, dh};
  const SDL_Rect clip{target.clipLeft, target.clipTop, target.clipRight - target.clipLeft,
                      target.clipBottom - target.clipTop};
  // SDL draws nothing of a copy off the picture.
  if (!SDL_HasIntersection(&whole, &clip)) return true;
  SDL_Rect from;               // texels stretched
  int stretchedW, stretchedH;  // to this size
  SDL_Rect shown;              // the part laid on the surface
  int skipX = 0, skipY = 0;    // where that part starts in the stretched picture
  if (whole.x < 0 || whole.y < 0 || whole.x + whole.w > d.surface->w || whole.y + whole.h > d.surface->h) {
    from = SDL_Rect{sx, sy, sw, sh};
    stretchedW = dw;
    stretchedH = dh;
    SDL_IntersectRect(&whole, &clip, &shown);
    skipX = shown.x - whole.x;
    skipY = shown.y - whole.y;
  } else {
    const double scaleW = static_cast<double>(dw) / sw, scaleH = static_cast<double>(dh) / sh;
    double sx0 = sx, sy0 = sy, sx1 = sx0 + sw, sy1 = sy0 + sh;
    double dx0 = static_cast<double>(whole.x) - clip.x, dy0 = static_cast<double>(whole.y) - clip.y;
    double dx1 = dx0 + dw, dy1 = dy0 + dh;
    if (dx0 < 0) {
      sx0 -= dx0 / scaleW;
      dx0 = 0;
    }
    if (dx1 > clip.w) {
      sx1 -= (dx1 - clip.w) / scaleW;
      dx1 = clip.w;
    }
    if (dy0 < 0) {
      sy0 -= dy0 / scaleH;
      dy0 = 0;
    }
    if (dy1 > clip.h) {
      sy1 -= (dy1 - clip.h) / scaleH;
      dy1 = clip.h;
    }
    dx0 += clip.x;
    dx1 += clip.x;
    dy0 += clip.y;
    dy1 += clip.y;
    from = SDL_Rect{static_cast<int>(std::round(sx0)), static_cast<int>(std::round(sy0)),
                    static_cast<int>(std::round(sx1 - sx0)), static_cast<int>(std::round(sy1 - sy0))};
    shown = SDL_Rect{static_cast<int>(std::round(dx0)), static_cast<int>(std::round(dy0)),
                     static_cast<int>(std::round(dx1 - dx0)), static_cast<int>(std::round(dy1 - dy0))};
    const SDL_Rect texture{0, 0, picture.Width, picture.Height};
    SDL_IntersectRect(&texture, &from, &from);
    SDL_IntersectRect(&clip, &shown, &shown);
    if (from.w <= 0 || from.h <= 0) return true;
    stretchedW = shown.w;
    stretchedH = shown.h;
  }
  if (shown.w <= 0 || shown.h <= 0) return true;
  const std::optional<TSoftSource> source = PatternSource(image, pattern, from.x, from.y, from.w, from.h);
  if (!source) return false;

  if (d.dryRun) return true;
  // What SDL queued so far lies beneath this quad.
  SDL_RenderFlush(d.renderer);
  std::vector<uint32_t> stretched(static_cast<size_t>(shown.w) * static_cast<size_t>(shown.h));
  SoftStretchLinear(*source, stretchedW, stretchedH, skipX, skipY, shown.w, shown.h, stretched.data());
  TSoftSource laid;
  laid.texels = stretched.data();
  laid.width = laid.right = shown.w;
  laid.height = laid.bottom = shown.h;
  // Without a modulation SDL lays the stretched texels with its per-pixel-alpha blitter, with
  // one with its modulating blitter.
  if (c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255)
    SoftBlendCopy(target, laid, shown.x, shown.y, false, false);
  else
    SoftBlendTinted(target, laid, shown.x, shown.y,
                    (uint32_t(c.a) << 24) | (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | uint32_t(c.b),
                    false, false);
  return true;
}

}  // namespace

int32_t TPowerDraw::TextureMap(TAGFImage* image, const TPoint4& corners, const TColor4& colors,
                               const TTexCoord& texCoord, int32_t effect) {
  Impl& d = *impl_;
  if (d.renderer == nullptr || image == nullptr || !image->Loaded() || image->Device() != this) return 1;

  // Which texels: pattern n is the n-th cell counted row by row; all in 64 bits, since a
  // saved game can carry any pattern number.
  const TBitmapEx& picture = image->Picture();
  const int64_t patternW = image->PatternWidth();
  const int64_t patternH = image->PatternHeight();
  if (patternW <= 0 || patternH <= 0) return 1;
  const int64_t columns = picture.Width / patternW;
  const int64_t rows = picture.Height / patternH;
  const int64_t pattern = texCoord.Pattern;
  if (pattern < 0 || pattern >= columns * rows) return 1;
  const int64_t cellX = (pattern % columns) * patternW;
  const int64_t cellY = (pattern / columns) * patternH;

  int64_t left = std::clamp<int64_t>(texCoord.SrcLeft, 0, patternW);
  int64_t top = std::clamp<int64_t>(texCoord.SrcTop, 0, patternH);
  int64_t right = texCoord.SrcRight < 1 ? patternW : std::min<int64_t>(texCoord.SrcRight, patternW);
  int64_t bottom = texCoord.SrcBottom < 1 ? patternH : std::min<int64_t>(texCoord.SrcBottom, patternH);
  if (right <= left || bottom <= top) return 1;

  SDL_Texture* texture = static_cast<SDL_Texture*>(image->DeviceTexture());
  if (texture == nullptr) return 1;

  const float invW = 1.0f / static_cast<float>(picture.Width);
  const float invH = 1.0f / static_cast<float>(picture.Height);
  float u0 = static_cast<float>(cellX + left) * invW;
  float u1 = static_cast<float>(cellX + right) * invW;
  float v0 = static_cast<float>(cellY + top) * invH;
  float v1 = static_cast<float>(cellY + bottom) * invH;
  if (texCoord.MirrorHorizontal) std::swap(u0, u1);
  if (texCoord.FlipVertical) std::swap(v0, v1);

  const bool blend = BlendsByTexel(effect);
  const bool colorAlpha = BlendsByColorAlpha(effect);
  SDL_Vertex v[4];
  const float us[4] = {u0, u1, u1, u0};
  const float vs[4] = {v0, v0, v1, v1};
  for (int k = 0; k < 4; ++k) {
    v[k].position.x = static_cast<float>(ClampCoord(corners[k].X));
    v[k].position.y = static_cast<float>(ClampCoord(corners[k].Y));
    v[k].color = ToSdlColor(colors[k]);
    if (!colorAlpha) v[k].color.a = 255;
    v[k].tex_coord.x = us[k];
    v[k].tex_coord.y = vs[k];
  }

  // An upright quad showing its texels one to one on pixels looks the same either way, and
  // nearest sampling costs a software GL driver much less.
  const bool oneToOne = d.unitScale && corners[0].Y == corners[1].Y && corners[2].Y == corners[3].Y &&
                        corners[0].X == corners[3].X && corners[1].X == corners[2].X &&
                        std::abs(int64_t(corners[1].X) - corners[0].X) == right - left &&
                        std::abs(int64_t(corners[3].Y) - corners[0].Y) == bottom - top;
  // Sampling is a texture property in SDL and some backends apply it at once rather than
  // with the queued draws: flush before changing it.
  const SDL_ScaleMode wanted = Antialias && !oneToOne ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
  SDL_ScaleMode current = SDL_ScaleModeNearest;
  if (SDL_GetTextureScaleMode(texture, &current) != 0 || current != wanted) {
    SDL_RenderFlush(d.renderer);
    SDL_SetTextureScaleMode(texture, wanted);
  }
  // The software renderer turns some quads into copies and leaves their vertex colour in
  // the texture's modulation, so reset it for every draw.
  SDL_SetTextureColorMod(texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(texture, 255);
  const SDL_BlendMode mode = blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
  SDL_SetTextureBlendMode(texture, mode);

  static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
  if (d.capture == nullptr &&
      (DrawnDirectly(d, image, v, pattern, texCoord, left, top, right, bottom, blend) ||
       CopiedDirectly(d, image, v, pattern, blend, wanted == SDL_ScaleModeLinear) ||
       StretchedDirectly(d, image, v, pattern, blend, wanted == SDL_ScaleModeLinear)))
    return 0;
  if (d.capture != nullptr) {
    TRawQuad q;
    q.texture = texture;
    q.blend = mode;
    std::memcpy(q.vertices, v, sizeof v);
    d.capture->push_back(q);
  }
  if (d.dryRun) return 0;
  return SDL_RenderGeometry(d.renderer, texture, v, 4, kIndices, 6) == 0 ? 0 : 1;
}

int32_t TPowerDraw::FillRectBorder(int32_t left, int32_t top, int32_t width, int32_t height, uint32_t fill,
                                   uint32_t border, int32_t effect) {
  SDL_Renderer* r = impl_->renderer;
  if (r == nullptr) return 1;
  // A negative side means the rectangle runs the other way from (left, top).
  int64_t x = left, y = top, w = width, h = height;
  if (w < 0) {
    x += w;
    w = -w;
  }
  if (h < 0) {
    y += h;
    h = -h;
  }
  if (w == 0 || h == 0) return 0;
  // Clip to a generous area round the picture so every figure fits SDL's int rectangles.
  const int64_t x0 = ClampCoord(x), y0 = ClampCoord(y);
  const int64_t x1 = ClampCoord(x + w), y1 = ClampCoord(y + h);
  const int cx = static_cast<int>(x0), cy = static_cast<int>(y0);
  const int cw = static_cast<int>(x1 - x0), ch = static_cast<int>(y1 - y0);
  if (cw <= 0 || ch <= 0) return 0;

  SDL_SetRenderDrawBlendMode(r, BlendsByTexel(effect) ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
  SDL_Color c = ToSdlColor(fill);
  SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
  const SDL_Rect body{cx, cy, cw, ch};
  if (SDL_RenderFillRect(r, &body) != 0) {
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    return 1;
  }
  // The border lies on the rectangle's outermost pixels; the side lines leave out the
  // corners so that a translucent border does not cover them twice.
  c = ToSdlColor(border);
  SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
  SDL_Rect lines[4];
  int count = 0;
  lines[count++] = SDL_Rect{cx, cy, cw, 1};
  if (ch > 1) lines[count++] = SDL_Rect{cx, cy + ch - 1, cw, 1};
  if (ch > 2) {
    lines[count++] = SDL_Rect{cx, cy + 1, 1, ch - 2};
    if (cw > 1) lines[count++] = SDL_Rect{cx + cw - 1, cy + 1, 1, ch - 2};
  }
  const int result = SDL_RenderFillRects(r, lines, count);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
  return result == 0 ? 0 : 1;
}
