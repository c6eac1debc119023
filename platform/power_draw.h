// The rendering device: an 800 x 600 back buffer drawn with textured quads through SDL2.
// Full screen is desktop full screen with the 800 x 600 picture letterboxed (aspect kept);
// "windowed" opens an 800 x 600 window the player may resize, the picture letterboxed in it
// alike. The two switch at any time without losing a texture. The offscreen mode renders
// into a memory surface with SDL's software renderer so tests can read real frames back
// without a display.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/letterbox.h"
#include "platform/numeric.h"
#include "platform/types.h"

class TAGFImage;

class TPowerDraw {
 public:
  TPowerDraw();
  ~TPowerDraw();
  TPowerDraw(const TPowerDraw&) = delete;
  TPowerDraw& operator=(const TPowerDraw&) = delete;

  // Published properties; only read when the device is brought up, except Antialias,
  // which picks linear or nearest sampling for every texture drawn after it changes,
  // Windowed, which also follows ToggleFullScreen, and VSync, which follows SetVSync.
  int32_t Width = 800;
  int32_t Height = 600;
  bool Windowed = false;
  bool VSync = true;
  bool Antialias = true;

  std::string Caption = "Vorlix";
  // Offscreen: no window; an OffscreenWidth x OffscreenHeight memory surface shows the
  // 800 x 600 picture letterboxed, as a full-screen display would.
  bool Offscreen = false;
  int32_t OffscreenWidth = 800;
  int32_t OffscreenHeight = 600;
  // A real window on SDL's dummy video driver, which shows nothing: lets tests switch modes
  // and resize without a display. Never used by the game.
  bool DummyVideo = false;

  // 0 on success. Initialize brings up SDL's video (or nothing extra offscreen); with no
  // real display it fails rather than fall back to SDL's invisible driver.
  int32_t Initialize();
  // 0 on success: creates the window (or memory surface) and the renderer. Fails when
  // the device is not initialised.
  int32_t SetVideoMode();
  void Finalize();
  // Why the last Initialize or SetVideoMode failed, in words for the player (no display, no
  // window, no renderer, with what the system said); empty after one that succeeded.
  const std::string& LastError() const;
  bool Initialized() const;
  bool Ready() const;  // a renderer exists

  // Full screen to window or back. The renderer stays, and with it every texture; the window
  // comes back at the size and place it had (Width x Height, centred, when the device began
  // full screen). 0 on success; 1 offscreen or before SetVideoMode.
  int32_t ToggleFullScreen();
  bool FullScreen() const;
  // Vsync on or off for the running renderer, at once (before SetVideoMode: for the renderer
  // it will make). False when the renderer cannot change it (the offscreen device has no
  // display to wait for); the device goes on as it was, and VSync says what it does.
  bool SetVSync(bool on);
  // How the picture fills a window or screen of another size (see letterbox.h), at once; the
  // mouse maps to the picture in every mode. Kept across video modes.
  void SetScaling(TScaling scaling);
  TScaling Scaling() const;
  // The message loop reports focus and size changes. In full screen the mouse is held on the
  // letterboxed picture while the game has the focus, and let go when it loses it.
  void WindowFocusChanged(bool focused);
  void WindowSizeChanged();
  // Where the mouse is held, in window coordinates; empty when it is free.
  TRect MouseConfinement() const;
  // The window's place and size on the desktop (in points); empty without a window.
  TRect WindowRect() const;

  int32_t BeginScene();
  int32_t Clear(uint32_t color);  // $AABBGGRR
  int32_t EndScene();
  int32_t Present();

  // A textured quad: four corners (top-left, top-right, bottom-right, bottom-left of the
  // region), four corner colours multiplying the texels, the region and a blending code:
  // 0 opaque, 4 blend by texel alpha, 5 blend by texel alpha times colour alpha.
  int32_t TextureMap(TAGFImage* image, const TPoint4& corners, const TColor4& colors,
                     const TTexCoord& texCoord, int32_t effect);
  // A filled rectangle with a one-pixel border drawn when the fill succeeded.
  int32_t FillRectBorder(int32_t left, int32_t top, int32_t width, int32_t height, uint32_t fill,
                         uint32_t border, int32_t effect);

  // The current back buffer as RGBA bytes (OffscreenWidth x OffscreenHeight offscreen,
  // the window's output size otherwise). For tests and screenshots.
  std::vector<uint8_t> ReadPixels(int32_t* width = nullptr, int32_t* height = nullptr);
  // One pixel of the 800 x 600 picture, 0xAABBGGRR (offscreen only; maps the letterbox).
  uint32_t PixelAt(int32_t x, int32_t y);

  struct Impl;
  Impl* impl() { return impl_.get(); }

 private:
  // Keeps why for LastError and returns 1.
  int32_t Failed(const std::string& why);
  std::unique_ptr<Impl> impl_;
};

// The rectangle (x, y, w, h) as quad corners.
inline TPoint4 pRect4(int32_t x, int32_t y, int32_t w, int32_t h) {
  const int32_t right = SaturatingAdd(x, w);
  const int32_t bottom = SaturatingAdd(y, h);
  return {TPoint{x, y}, TPoint{right, y}, TPoint{right, bottom}, TPoint{x, bottom}};
}
// A w x h image turned about its centre by angle/256 of a full turn (clockwise on screen for
// a positive angle) and centred at (cx, cy). Corner k at polar angle theta_k and distance
// d = |(w/2, h/2)| goes to (cx + rnd(d cos(theta_k + a)), cy + rnd(d sin(theta_k + a))),
// a = angle * pi / 128, rounding halves to even.
TPoint4 pRotate4c(int32_t cx, int32_t cy, int32_t w, int32_t h, int32_t angle);
