// The device's life: bringing SDL's video up and down, and making the window (or the
// offscreen surface) and the renderer for a video mode.
#include "platform/power_draw.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/agf_image.h"
#include "platform/sdl_device.h"

namespace {

// Process-wide because SDL's event queue is: the message loop and the error boxes find the
// game's window here, whichever device made it.
SDL_Window* gGameWindow = nullptr;

bool IsInvisibleDriver(const char* driver) {
  // "evdev" is the dummy driver reading input devices: it shows nothing either.
  return driver == nullptr || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
         std::strcmp(driver, "evdev") == 0;
}

// Brings up SDL's video on a driver that shows something and returns "", or says why it could
// not. Without a display SDL quietly settles for one that shows nothing, and a game nobody can
// see has failed to start. When video is brought up a second time in one process, SDL's
// automatic choice sometimes passes over a display that is there, so each real driver is then
// asked by name.
std::string InitVisibleVideo() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return std::string("no display: ") + SDL_GetError();
  if (!IsInvisibleDriver(SDL_GetCurrentVideoDriver())) return "";
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  const std::string noDisplay = "no display to show a window on";
  if (const char* chosen = SDL_GetHint(SDL_HINT_VIDEODRIVER)) {  // the user chose it
    return noDisplay + " (the video driver \"" + chosen + "\" shows nothing)";
  }
  bool up = false;
  for (int i = 0; i < SDL_GetNumVideoDrivers() && !up; ++i) {
    const char* name = SDL_GetVideoDriver(i);
    if (IsInvisibleDriver(name)) continue;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, name);
    up = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  }
  SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  return up ? "" : noDisplay;
}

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

// Run by SDL as each event is queued, after the renderer's own watch. SDL refits its logical
// size when the window's size changes, and maps the mouse events queued after it through that
// fit: a filled screen is placed again at once, so that they go through ours.
int SDLCALL PlaceAfterSdlRefit(void* device, SDL_Event* e) {
  auto& d = *static_cast<TPowerDraw::Impl*>(device);
  if (e->type == SDL_WINDOWEVENT && d.window != nullptr && e->window.windowID == SDL_GetWindowID(d.window) &&
      (e->window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
       e->window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED) &&
      d.scaling == TScaling::Fill)
    PlacePicture(d);
  return 0;
}

void ReleaseDeviceObjects(TPowerDraw::Impl& d) {
  if (d.window != nullptr) SDL_DelEventWatch(PlaceAfterSdlRefit, &d);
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
  impl_->lastError.clear();
  // SDL itself is shut down once, when the program ends, after every device and image has
  // let go of it.
  static const bool quitAtExit = (std::atexit(SDL_Quit), true);
  (void)quitAtExit;
  if (Offscreen) {
    // The software renderer draws into a plain surface: no video driver involved.
    if (SDL_Init(0) != 0) return Failed(SDL_GetError());
    impl_->initialized = true;
    return 0;
  }
  if (DummyVideo) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    const bool up = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (!up) return Failed(SDL_GetError());
  } else if (const std::string why = InitVisibleVideo(); !why.empty()) {
    return Failed(why);
  }
  impl_->videoHeld = true;
  impl_->initialized = true;
  return 0;
}

int32_t TPowerDraw::Failed(const std::string& why) {
  impl_->lastError = why;
  return 1;
}
const std::string& TPowerDraw::LastError() const {
  return impl_->lastError;
}

bool TPowerDraw::Initialized() const {
  return impl_->initialized;
}
bool TPowerDraw::Ready() const {
  return impl_->renderer != nullptr;
}

int32_t TPowerDraw::SetVideoMode() {
  Impl& d = *impl_;
  if (!d.initialized) return Failed("the device is not initialised");
  d.lastError.clear();
  if (Width <= 0 || Height <= 0) return Failed("no picture size");
  ReleaseDeviceObjects(d);
  d.logicalWidth = Width;
  d.logicalHeight = Height;

  // Naming a driver or flags must not cost us command batching (one call per quad otherwise).
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");

  if (Offscreen) {
    if (OffscreenWidth <= 0 || OffscreenHeight <= 0) return Failed("no offscreen size");
    d.surface =
        SDL_CreateRGBSurfaceWithFormat(0, OffscreenWidth, OffscreenHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    if (d.surface == nullptr) return Failed(SDL_GetError());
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
#ifdef __EMSCRIPTEN__
    // In a browser the window is the page's canvas at the picture's own size: the page scales
    // it to the browser's window, and takes it to full screen when asked (BrowserFullScreen).
    flags = SDL_WINDOW_SHOWN;
    const bool beginsFullScreen = false;
#else
    const bool beginsFullScreen = !Windowed;
#endif
    if (beginsFullScreen && SDL_GetDisplayBounds(display, &bounds) == 0) {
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
    if (d.window == nullptr) return Failed(std::string("no window: ") + SDL_GetError());
    Uint32 rendererFlags = SDL_RENDERER_ACCELERATED;
    if (VSync) rendererFlags |= SDL_RENDERER_PRESENTVSYNC;
    d.renderer = SDL_CreateRenderer(d.window, -1, rendererFlags);
    // A machine without a usable accelerated driver still gets a picture.
    if (d.renderer == nullptr) d.renderer = SDL_CreateRenderer(d.window, -1, SDL_RENDERER_SOFTWARE);
    d.fullScreen = beginsFullScreen;
    d.focused = true;
    d.windowedRect = SDL_Rect{0, 0, 0, 0};
    gGameWindow = d.window;
    if (d.renderer != nullptr) SDL_AddEventWatch(PlaceAfterSdlRefit, &d);
  }
  if (d.renderer == nullptr || SDL_RenderSetLogicalSize(d.renderer, Width, Height) != 0) {
    const std::string why = std::string("no renderer: ") + SDL_GetError();
    ReleaseDeviceObjects(d);
    return Failed(why);
  }
  SDL_RendererInfo info;
  d.overhangingViewport = SDL_GetRendererInfo(d.renderer, &info) != 0 || info.name == nullptr ||
                          SDL_strcasecmp(info.name, "direct3d") != 0;
  d.fittedWidth = d.fittedHeight = 0;
  RefitLetterbox(d);
  HoldMouse(d);
  SDL_SetRenderDrawBlendMode(d.renderer, SDL_BLENDMODE_NONE);
  return 0;
}

void TPowerDraw::Finalize() {
  Impl& d = *impl_;
  ReleaseDeviceObjects(d);
  if (d.videoHeld) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  d.videoHeld = false;
  d.initialized = false;
}
