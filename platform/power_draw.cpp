#include "platform/power_draw.h"

#include <cstdlib>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/agf_image.h"
#include "platform/draw_reference.h"
#include "platform/numeric.h"
#include "platform/sdl_device.h"
#include "platform/soft_raster.h"

namespace {

SDL_Window* gGameWindow = nullptr;

// The game's colours are $AABBGGRR: red in the low byte.
SDL_Color ToSdlColor(uint32_t c) {
  return SDL_Color{static_cast<Uint8>(c), static_cast<Uint8>(c >> 8), static_cast<Uint8>(c >> 16),
                   static_cast<Uint8>(c >> 24)};
}

bool IsInvisibleDriver(const char* driver) {
  // "evdev" is the dummy driver reading input devices: it shows nothing either.
  return driver == nullptr || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
         std::strcmp(driver, "evdev") == 0;
}

// Brings up SDL's video on a driver that shows something. Without a display SDL quietly
// settles for one that shows nothing, and a game nobody can see has failed to start. When
// video is brought up a second time in one process, SDL's automatic choice sometimes passes
// over a display that is there, so each real driver is then asked by name.
bool InitVisibleVideo() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  if (!IsInvisibleDriver(SDL_GetCurrentVideoDriver())) return true;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (SDL_GetHint(SDL_HINT_VIDEODRIVER) != nullptr) return false;  // the user chose it
  bool up = false;
  for (int i = 0; i < SDL_GetNumVideoDrivers() && !up; ++i) {
    const char* name = SDL_GetVideoDriver(i);
    if (IsInvisibleDriver(name)) continue;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, name);
    up = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  }
  SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  return up;
}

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
  const TLetterbox box = Letterbox(d.surface->w, d.surface->h, d.logicalWidth, d.logicalHeight);
  TSoftTarget target;
  target.pixels = static_cast<uint32_t*>(d.surface->pixels);
  target.pitch = d.surface->pitch / 4;
  target.clipLeft = box.x;
  target.clipTop = box.y;
  target.clipRight = box.x + box.w;
  target.clipBottom = box.y + box.h;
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

}  // namespace

SDL_Window* CurrentGameWindow() {
  return gGameWindow;
}

TPowerDraw::TPowerDraw() : impl_(std::make_unique<Impl>()) {}

TPowerDraw::~TPowerDraw() {
  Finalize();
  // Images that outlive the device must not reach back into it.
  const auto images = impl_->images;
  for (TAGFImage* image : images) image->DetachDevice();
}

int32_t TPowerDraw::Initialize() {
  if (impl_->initialized) return 0;
  // SDL itself is shut down once, when the program ends, after every device and image has
  // let go of it.
  static const bool quitAtExit = (std::atexit(SDL_Quit), true);
  (void)quitAtExit;
  if (Offscreen) {
    // The software renderer draws into a plain surface: no video driver involved.
    if (SDL_Init(0) != 0) return 1;
    impl_->initialized = true;
    return 0;
  }
  if (DummyVideo) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    const bool up = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (!up) return 1;
  } else if (!InitVisibleVideo()) {
    return 1;
  }
  impl_->videoHeld = true;
  impl_->initialized = true;
  return 0;
}

bool TPowerDraw::Initialized() const {
  return impl_->initialized;
}
bool TPowerDraw::Ready() const {
  return impl_->renderer != nullptr;
}

namespace {

// The display the player is looking at: the one under the mouse pointer.
int DisplayUnderMouse() {
  SDL_Point mouse{0, 0};
  SDL_GetGlobalMouseState(&mouse.x, &mouse.y);
  const int count = SDL_GetNumVideoDisplays();
  for (int i = 0; i < count; ++i) {
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(i, &bounds) == 0 && SDL_PointInRect(&mouse, &bounds)) return i;
  }
  return 0;
}

void ReleaseDeviceObjects(TPowerDraw::Impl& d) {
  for (TAGFImage* image : d.images) image->ReleaseTextures();
  if (d.renderer) SDL_DestroyRenderer(d.renderer);
  d.renderer = nullptr;
  if (d.window) {
    if (gGameWindow == d.window) gGameWindow = nullptr;
    SDL_DestroyWindow(d.window);
  }
  d.window = nullptr;
  if (d.surface) SDL_FreeSurface(d.surface);
  d.surface = nullptr;
}

}  // namespace

namespace {

// SDL refits its letterbox when it sees the window's size change among the events; a frame
// or a read may come before that event is read, so refit against the output as it is.
void RefitLetterbox(TPowerDraw::Impl& d) {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(d.renderer, &w, &h) != 0) return;
  if (w == d.fittedWidth && h == d.fittedHeight) return;
  d.fittedWidth = w;
  d.fittedHeight = h;
  d.unitScale = w >= d.logicalWidth && h >= d.logicalHeight &&
                Letterbox(w, h, d.logicalWidth, d.logicalHeight).scale == 1.0f;
  SDL_RenderSetLogicalSize(d.renderer, d.logicalWidth, d.logicalHeight);
}

// In full screen, while the game has the focus, the mouse stays on the picture: a pointer
// lost in a bar would leave the game's own cursor stuck at the edge with nothing to show.
// In a window, or with the focus elsewhere, it is free.
void HoldMouse(TPowerDraw::Impl& d) {
  if (d.window == nullptr || d.renderer == nullptr) return;
  const bool hold = d.fullScreen && d.focused;
  int windowW = 0, windowH = 0, outputW = 0, outputH = 0;
  SDL_GetWindowSize(d.window, &windowW, &windowH);
  if (hold && SDL_GetRendererOutputSize(d.renderer, &outputW, &outputH) == 0) {
    const TRect r = PictureInWindow(Letterbox(outputW, outputH, d.logicalWidth, d.logicalHeight),
                                    PointsPerPixel(windowW, windowH, outputW, outputH));
    const SDL_Rect rect{r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top};
    SDL_SetWindowMouseRect(d.window, &rect);
  } else {
    SDL_SetWindowMouseRect(d.window, nullptr);
  }
  SDL_SetWindowMouseGrab(d.window, hold ? SDL_TRUE : SDL_FALSE);
}

}  // namespace

int32_t TPowerDraw::SetVideoMode() {
  Impl& d = *impl_;
  if (!d.initialized) return 1;
  if (Width <= 0 || Height <= 0) return 1;
  ReleaseDeviceObjects(d);
  d.logicalWidth = Width;
  d.logicalHeight = Height;

  // Naming a driver or flags must not cost us command batching (one call per quad otherwise).
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");

  if (Offscreen) {
    if (OffscreenWidth <= 0 || OffscreenHeight <= 0) return 1;
    d.surface =
        SDL_CreateRGBSurfaceWithFormat(0, OffscreenWidth, OffscreenHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    if (d.surface == nullptr) return 1;
    d.renderer = SDL_CreateSoftwareRenderer(d.surface);
  } else {
    // Asked for SDL's software renderer, the window surface is shown without a GL driver
    // (SDL would otherwise load one just to put the surface on the screen).
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (driver != nullptr && SDL_strcasecmp(driver, "software") == 0)
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Resizable for the player's sake in a window (and so that a window that began full
    // screen is resizable once it leaves it); high density so that the picture is drawn at
    // the display's own pixels, the logical size keeping the game at 800 x 600.
    Uint32 flags = SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    const int display = DisplayUnderMouse();
    int x = SDL_WINDOWPOS_CENTERED_DISPLAY(display), y = x, w = Width, h = Height;
    SDL_Rect bounds;
    if (!Windowed && SDL_GetDisplayBounds(display, &bounds) == 0) {
      // The window is made as large as the display from the start: desktop full screen is a
      // request to the window manager, and without one the window would keep its 800 x 600
      // while SDL draws for the whole display.
      flags |= SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS;
      x = bounds.x;
      y = bounds.y;
      w = bounds.w;
      h = bounds.h;
    }
    d.window = SDL_CreateWindow(Caption.c_str(), x, y, w, h, flags);
    if (d.window == nullptr) return 1;
    Uint32 rendererFlags = SDL_RENDERER_ACCELERATED;
    if (VSync) rendererFlags |= SDL_RENDERER_PRESENTVSYNC;
    d.renderer = SDL_CreateRenderer(d.window, -1, rendererFlags);
    // A machine without a usable accelerated driver still gets a picture.
    if (d.renderer == nullptr) d.renderer = SDL_CreateRenderer(d.window, -1, SDL_RENDERER_SOFTWARE);
    d.fullScreen = !Windowed;
    d.focused = true;
    d.windowedRect = SDL_Rect{0, 0, 0, 0};
    gGameWindow = d.window;
  }
  if (d.renderer == nullptr || SDL_RenderSetLogicalSize(d.renderer, Width, Height) != 0) {
    ReleaseDeviceObjects(d);
    return 1;
  }
  d.fittedWidth = d.fittedHeight = 0;
  RefitLetterbox(d);
  HoldMouse(d);
  SDL_SetRenderDrawBlendMode(d.renderer, SDL_BLENDMODE_NONE);
  return 0;
}

int32_t TPowerDraw::ToggleFullScreen() {
  Impl& d = *impl_;
  if (d.window == nullptr || d.renderer == nullptr) return 1;
  // SDL_SetWindowFullscreen keeps the window and its renderer (GL context or window surface
  // alike), so no texture has to be made again.
  if (d.fullScreen) {
    if (SDL_SetWindowFullscreen(d.window, 0) != 0) return 1;
    d.fullScreen = false;
    SDL_SetWindowBordered(d.window, SDL_TRUE);
    SDL_Rect r = d.windowedRect;
    if (r.w <= 0 || r.h <= 0) {
      const int display = std::max(SDL_GetWindowDisplayIndex(d.window), 0);
      r = SDL_Rect{static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(display)),
                   static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(display)), Width, Height};
    }
    // A window manager would give the window its size back; without one it keeps the
    // display's.
    SDL_SetWindowSize(d.window, r.w, r.h);
    SDL_SetWindowPosition(d.window, r.x, r.y);
  } else {
    SDL_Rect r{0, 0, 0, 0};
    SDL_GetWindowPosition(d.window, &r.x, &r.y);
    SDL_GetWindowSize(d.window, &r.w, &r.h);
    // As when the device begins full screen, the window is first made as large as its
    // display: desktop full screen is a request to the window manager, and without one the
    // window would keep its size while SDL draws for the whole display.
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(d.window), 0), &bounds) == 0) {
      SDL_SetWindowPosition(d.window, bounds.x, bounds.y);
      SDL_SetWindowSize(d.window, bounds.w, bounds.h);
    }
    if (SDL_SetWindowFullscreen(d.window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
      SDL_SetWindowSize(d.window, r.w, r.h);
      SDL_SetWindowPosition(d.window, r.x, r.y);
      return 1;
    }
    d.windowedRect = r;
    d.fullScreen = true;
  }
  Windowed = !d.fullScreen;
  RefitLetterbox(d);
  HoldMouse(d);
  return 0;
}

bool TPowerDraw::FullScreen() const {
  return impl_->window != nullptr && impl_->fullScreen;
}

void TPowerDraw::WindowFocusChanged(bool focused) {
  impl_->focused = focused;
  HoldMouse(*impl_);
}

void TPowerDraw::WindowSizeChanged() {
  Impl& d = *impl_;
  if (d.renderer == nullptr) return;
  // A window manager may take the window out of full screen (or put it in) on its own.
  if (d.window != nullptr) {
    d.fullScreen = (SDL_GetWindowFlags(d.window) & SDL_WINDOW_FULLSCREEN) != 0;
    Windowed = !d.fullScreen;
  }
  RefitLetterbox(d);
  HoldMouse(d);
}

TRect TPowerDraw::MouseConfinement() const {
  SDL_Window* window = impl_->window;
  // What we asked of SDL: it carries the grab out only while the window has the focus.
  if (window == nullptr || (SDL_GetWindowFlags(window) & SDL_WINDOW_MOUSE_GRABBED) == 0) return {};
  if (const SDL_Rect* r = SDL_GetWindowMouseRect(window)) return TRect{r->x, r->y, r->x + r->w, r->y + r->h};
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  return TRect{0, 0, w, h};
}

TRect TPowerDraw::WindowRect() const {
  SDL_Window* window = impl_->window;
  if (window == nullptr) return {};
  int x = 0, y = 0, w = 0, h = 0;
  SDL_GetWindowPosition(window, &x, &y);
  SDL_GetWindowSize(window, &w, &h);
  return TRect{x, y, x + w, y + h};
}

void TPowerDraw::Finalize() {
  Impl& d = *impl_;
  ReleaseDeviceObjects(d);
  if (d.videoHeld) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  d.videoHeld = false;
  d.initialized = false;
}

int32_t TPowerDraw::BeginScene() {
  if (!Ready()) return 1;
  RefitLetterbox(*impl_);
  return 0;
}

int32_t TPowerDraw::Clear(uint32_t color) {
  Impl& d = *impl_;
  SDL_Renderer* r = d.renderer;
  if (r == nullptr) return 1;
  const SDL_Color c = ToSdlColor(color);
  // SDL clears the whole output, bars included; the bars stay black and only the picture
  // takes the colour.
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(r, &w, &h);
  const TLetterbox box = Letterbox(w, h, d.logicalWidth, d.logicalHeight);
  if (box.w == w && box.h == h) {
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
    return SDL_RenderClear(r) == 0 ? 0 : 1;
  }
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  if (SDL_RenderClear(r) != 0) return 1;
  SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
  const SDL_Rect picture{0, 0, d.logicalWidth, d.logicalHeight};
  return SDL_RenderFillRect(r, &picture) == 0 ? 0 : 1;
}

int32_t TPowerDraw::EndScene() {
  if (!Ready()) return 1;
  return SDL_RenderFlush(impl_->renderer) == 0 ? 0 : 1;
}

int32_t TPowerDraw::Present() {
  if (!Ready()) return 1;
  SDL_RenderPresent(impl_->renderer);
  return 0;
}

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
  if (d.capture == nullptr && DrawnDirectly(d, image, v, pattern, texCoord, left, top, right, bottom, blend))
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

std::vector<uint8_t> TPowerDraw::ReadPixels(int32_t* width, int32_t* height) {
  if (width) *width = 0;
  if (height) *height = 0;
  Impl& d = *impl_;
  if (d.renderer == nullptr) return {};
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(d.renderer, &w, &h) != 0 || w <= 0 || h <= 0) return {};
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  // SDL reads only inside the viewport; lift the letterbox for the read to get the bars too.
  SDL_RenderSetLogicalSize(d.renderer, 0, 0);
  const int result = SDL_RenderReadPixels(d.renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4);
  SDL_RenderSetLogicalSize(d.renderer, d.logicalWidth, d.logicalHeight);
  if (result != 0) return {};
  if (width) *width = w;
  if (height) *height = h;
  return pixels;
}

uint32_t TPowerDraw::PixelAt(int32_t x, int32_t y) {
  Impl& d = *impl_;
  if (d.renderer == nullptr || x < 0 || y < 0 || x >= d.logicalWidth || y >= d.logicalHeight) return 0;
  RefitLetterbox(d);
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(d.renderer, &w, &h) != 0) return 0;
  const TLetterbox box = Letterbox(w, h, d.logicalWidth, d.logicalHeight);
  // The output pixel under the centre of logical pixel (x, y).
  const int ox = std::min(box.x + static_cast<int>(std::floor((x + 0.5f) * box.scale)), box.x + box.w - 1);
  const int oy = std::min(box.y + static_cast<int>(std::floor((y + 0.5f) * box.scale)), box.y + box.h - 1);
  const SDL_Rect one{ox, oy, 1, 1};
  uint8_t rgba[4] = {0, 0, 0, 0};
  if (SDL_RenderReadPixels(d.renderer, &one, SDL_PIXELFORMAT_RGBA32, rgba, 4) != 0) return 0;
  return uint32_t(rgba[0]) | (uint32_t(rgba[1]) << 8) | (uint32_t(rgba[2]) << 16) | (uint32_t(rgba[3]) << 24);
}

TPoint4 pRotate4c(int32_t cx, int32_t cy, int32_t w, int32_t h, int32_t angle) {
  // Extended precision as the corner formula was first worked in; corners of an unturned
  // image, seen from its centre with y pointing down.
  const long double hw = static_cast<long double>(w) / 2.0L;
  const long double hh = static_cast<long double>(h) / 2.0L;
  const long double dist = std::sqrt(hw * hw + hh * hh);
  const long double alpha = static_cast<long double>(angle) * 3.14159265358979323846264338327950288L / 128.0L;
  const long double cornerX[4] = {-hw, hw, hw, -hw};
  const long double cornerY[4] = {-hh, -hh, hh, hh};
  TPoint4 out;
  for (int k = 0; k < 4; ++k) {
    const long double theta = std::atan2(cornerY[k], cornerX[k]) + alpha;
    out[k].X = SaturateToInt32(int64_t(cx) + RoundToInt(dist * std::cos(theta)));
    out[k].Y = SaturateToInt32(int64_t(cy) + RoundToInt(dist * std::sin(theta)));
  }
  return out;
}

// The recording of quads for the benchmark's reference drawer.
struct TQuadRecording::Data {
  std::vector<TRawQuad> quads;
};

TQuadRecording::TQuadRecording() : data_(std::make_unique<Data>()) {}
TQuadRecording::~TQuadRecording() = default;

void TQuadRecording::Start(TPowerDraw& device) {
  data_->quads.clear();
  device.impl()->capture = &data_->quads;
}

void TQuadRecording::Stop(TPowerDraw& device) {
  device.impl()->capture = nullptr;
}

void SetDrawDryRun(TPowerDraw& device, bool on) {
  device.impl()->dryRun = on;
}

size_t TQuadRecording::Count() const {
  return data_->quads.size();
}

int32_t TQuadRecording::Replay(TPowerDraw& device) const {
  SDL_Renderer* r = device.impl()->renderer;
  if (r == nullptr) return 1;
  static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
  for (const TRawQuad& q : data_->quads) {
    SDL_SetTextureBlendMode(q.texture, q.blend);
    SDL_RenderGeometry(r, q.texture, q.vertices, 4, kIndices, 6);
  }
  return 0;
}
