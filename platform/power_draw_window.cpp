// Full screen and window: switching between them, following what the window manager does,
// keeping the picture placed in the scaling the player chose, vsync, and holding the mouse on
// the picture in full screen.
#include <SDL.h>

#include <algorithm>

#include "platform/power_draw.h"
#include "platform/sdl_device.h"
#ifdef __EMSCRIPTEN__
#include "platform/browser_host.h"
#endif

TLetterbox PictureBox(const TPowerDraw::Impl& d, int outputW, int outputH) {
  const TScaling scaling =
      d.scaling == TScaling::Fill && !d.overhangingViewport ? TScaling::Smooth : d.scaling;
  return Letterbox(outputW, outputH, d.logicalWidth, d.logicalHeight, scaling);
}

void PlacePicture(TPowerDraw::Impl& d) {
  int w = 0, h = 0;
  if (d.renderer == nullptr || SDL_GetRendererOutputSize(d.renderer, &w, &h) != 0) return;
  const TLetterbox box = PictureBox(d, w, h);
  d.fittedWidth = w;
  d.fittedHeight = h;
  // Scaled smoothly, texels go nearest only at exactly 1: at 2 or 3 the game's linear
  // sampling stays, as it always has.
  d.unitScale = box.w > 0 && WholeScale(box) && (box.scale == 1.0f || d.scaling == TScaling::Sharp);
  // The logical size stays set in every mode: it is what has SDL map mouse positions into
  // the picture, through whatever viewport and scale the renderer has.
  const SDL_bool whole =
      d.scaling == TScaling::Sharp && w >= d.logicalWidth && h >= d.logicalHeight ? SDL_TRUE : SDL_FALSE;
  if (SDL_RenderGetIntegerScale(d.renderer) != whole) SDL_RenderSetIntegerScale(d.renderer, whole);
  SDL_RenderSetLogicalSize(d.renderer, d.logicalWidth, d.logicalHeight);
  if (box.w > 0 && d.scaling == TScaling::Fill && d.overhangingViewport) {
    // Filling the screen: SDL fits no further than the bars. The viewport is set in output
    // pixels, so at scale 1, and the scale after it.
    SDL_RenderSetScale(d.renderer, 1.0f, 1.0f);
    const SDL_Rect viewport{box.x, box.y, box.w, box.h};
    SDL_RenderSetViewport(d.renderer, &viewport);
    SDL_RenderSetScale(d.renderer, box.scale, box.scale);
  }
}

void RefitLetterbox(TPowerDraw::Impl& d) {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(d.renderer, &w, &h) != 0) return;
  if (w == d.fittedWidth && h == d.fittedHeight) return;
  PlacePicture(d);
}

void HoldMouse(TPowerDraw::Impl& d) {
  if (d.window == nullptr || d.renderer == nullptr) return;
  const bool hold = d.fullScreen && d.focused;
  int windowW = 0, windowH = 0, outputW = 0, outputH = 0;
  SDL_GetWindowSize(d.window, &windowW, &windowH);
  if (hold && SDL_GetRendererOutputSize(d.renderer, &outputW, &outputH) == 0) {
    const TRect r =
        PictureInWindow(PictureBox(d, outputW, outputH), PointsPerPixel(windowW, windowH, outputW, outputH));
    const SDL_Rect rect{r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top};
    SDL_SetWindowMouseRect(d.window, &rect);
  } else {
    SDL_SetWindowMouseRect(d.window, nullptr);
  }
  SDL_SetWindowMouseGrab(d.window, hold ? SDL_TRUE : SDL_FALSE);
}

bool TPowerDraw::SetVSync(bool on) {
  Impl& d = *impl_;
  if (d.renderer == nullptr) {
    VSync = on;  // taken when the renderer is made
    return true;
  }
  // A memory surface has no display to wait for.
  if (d.surface != nullptr) return false;
  if (SDL_RenderSetVSync(d.renderer, on ? 1 : 0) != 0) return false;
  // What the renderer does now, which is what a later video mode starts with.
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(d.renderer, &info) == 0) VSync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  return VSync == on;
}

void TPowerDraw::SetScaling(TScaling scaling) {
  Impl& d = *impl_;
  d.scaling = scaling;
#ifdef __EMSCRIPTEN__
  // The page scales the canvas: sharp in whole multiples, else smoothly as large as it fits.
  BrowserScaleSharply(scaling == TScaling::Sharp);
#endif
  if (d.renderer == nullptr) return;
  PlacePicture(d);
  HoldMouse(d);
}

TScaling TPowerDraw::Scaling() const {
  return impl_->scaling;
}

int32_t TPowerDraw::ToggleFullScreen() {
  Impl& d = *impl_;
  if (d.window == nullptr || d.renderer == nullptr) return 1;
#ifdef __EMSCRIPTEN__
  // The page goes to full screen and back; the canvas keeps the picture's size.
  d.fullScreen = BrowserFullScreen(!BrowserFullScreen());
  Windowed = !d.fullScreen;
  return 0;
#endif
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
#ifdef __EMSCRIPTEN__
  return impl_->window != nullptr && BrowserFullScreen();
#endif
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
