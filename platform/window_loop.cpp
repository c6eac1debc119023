#include "platform/window_loop.h"

#include <SDL.h>

#include <algorithm>
#include <exception>
#include <optional>
#include <vector>

#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/error_report.h"
#include "platform/frame_loop.h"
#include "platform/letterbox.h"
#include "platform/pointer_capture.h"
#include "platform/power_draw.h"
#include "platform/power_timer.h"
#include "platform/sdl_device.h"

namespace {

TShiftState ModifierState(Uint16 mod) {
  TShiftState s = 0;
  if (mod & KMOD_SHIFT) s |= ssShift;
  if (mod & KMOD_ALT) s |= ssAlt;
  if (mod & KMOD_CTRL) s |= ssCtrl;
  return s;
}

// SDL button number to the form's button and its shift-state bit; false for buttons the
// form does not know (the side buttons).
bool FormButton(Uint8 sdlButton, int32_t* button, TShiftState* bit) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT:
      *button = mbLeft;
      *bit = ssLeft;
      return true;
    case SDL_BUTTON_RIGHT:
      *button = mbRight;
      *bit = ssRight;
      return true;
    case SDL_BUTTON_MIDDLE:
      *button = mbMiddle;
      *bit = ssMiddle;
      return true;
    default:
      return false;
  }
}

TShiftState ButtonMaskState(Uint32 mask) {
  TShiftState s = 0;
  if (mask & SDL_BUTTON_LMASK) s |= ssLeft;
  if (mask & SDL_BUTTON_RMASK) s |= ssRight;
  if (mask & SDL_BUTTON_MMASK) s |= ssMiddle;
  return s;
}

// A run of consecutive SDL keycodes and the virtual-key code of its first key.
struct TKeyRun {
  SDL_Keycode First;
  SDL_Keycode Last;
  uint16_t VirtualKey;
};

constexpr TKeyRun Key(SDL_Keycode key, uint16_t virtualKey) {
  return {key, key, virtualKey};
}

// The runs rely on SDL numbering these keys without gaps.
static_assert(SDLK_z - SDLK_a == 25 && SDLK_9 - SDLK_0 == 9);
static_assert(SDLK_F12 - SDLK_F1 == 11 && SDLK_F24 - SDLK_F13 == 11 && SDLK_KP_9 - SDLK_KP_1 == 8);

constexpr TKeyRun kKeyRuns[] = {
    {SDLK_a, SDLK_z, 'A'},
    {SDLK_0, SDLK_9, '0'},
    {SDLK_F1, SDLK_F12, 112},
    {SDLK_F13, SDLK_F24, 124},
    {SDLK_KP_1, SDLK_KP_9, 97},
    Key(SDLK_BACKSPACE, 8),
    Key(SDLK_TAB, 9),
    Key(SDLK_RETURN, 13),
    Key(SDLK_KP_ENTER, 13),
    Key(SDLK_LSHIFT, 16),
    Key(SDLK_RSHIFT, 16),
    Key(SDLK_LCTRL, 17),
    Key(SDLK_RCTRL, 17),
    Key(SDLK_LALT, 18),
    Key(SDLK_RALT, 18),
    Key(SDLK_PAUSE, 19),
    Key(SDLK_CAPSLOCK, 20),
    Key(SDLK_ESCAPE, 27),
    Key(SDLK_SPACE, 32),
    Key(SDLK_PAGEUP, 33),
    Key(SDLK_PAGEDOWN, 34),
    Key(SDLK_END, 35),
    Key(SDLK_HOME, 36),
    Key(SDLK_LEFT, 37),
    Key(SDLK_UP, 38),
    Key(SDLK_RIGHT, 39),
    Key(SDLK_DOWN, 40),
    Key(SDLK_PRINTSCREEN, 44),
    Key(SDLK_INSERT, 45),
    Key(SDLK_DELETE, 46),
    Key(SDLK_LGUI, 91),
    Key(SDLK_RGUI, 92),
    Key(SDLK_APPLICATION, 93),
    Key(SDLK_KP_0, 96),
    Key(SDLK_KP_MULTIPLY, 106),
    Key(SDLK_KP_PLUS, 107),
    Key(SDLK_KP_MINUS, 109),
    Key(SDLK_KP_PERIOD, 110),
    Key(SDLK_KP_DIVIDE, 111),
    Key(SDLK_NUMLOCKCLEAR, 144),
    Key(SDLK_SCROLLLOCK, 145),
    Key(SDLK_SEMICOLON, 186),
    Key(SDLK_EQUALS, 187),
    Key(SDLK_COMMA, 188),
    Key(SDLK_MINUS, 189),
    Key(SDLK_PERIOD, 190),
    Key(SDLK_SLASH, 191),
    Key(SDLK_BACKQUOTE, 192),
    Key(SDLK_LEFTBRACKET, 219),
    Key(SDLK_BACKSLASH, 220),
    Key(SDLK_RIGHTBRACKET, 221),
    Key(SDLK_QUOTE, 222),
};

// How long the same message stays quiet after it was reported.
constexpr uint32_t kRepeatQuietMs = 1000;
// How long the motion of a pointer move of our own is waited for, and how many are kept.
constexpr uint32_t kPointerMoveWaitMs = 500;
constexpr size_t kMaxPointerMoves = 8;

}  // namespace

uint16_t VirtualKeyFromSdl(int32_t key) {
  for (const TKeyRun& run : kKeyRuns)
    if (key >= run.First && key <= run.Last) return static_cast<uint16_t>(run.VirtualKey + (key - run.First));
  return 0;
}

int32_t SdlKeycodeFromVirtualKey(uint16_t virtualKey) {
  for (const TKeyRun& run : kKeyRuns)
    if (virtualKey >= run.VirtualKey && virtualKey <= run.VirtualKey + (run.Last - run.First))
      return run.First + (virtualKey - run.VirtualKey);
  return 0;
}

TSyntheticInput::TSyntheticInput() : up_(SDL_InitSubSystem(SDL_INIT_EVENTS) == 0) {
  if (up_) SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

TSyntheticInput::~TSyntheticInput() {
  if (!up_) return;
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

namespace {

bool PushKey(Uint32 type, int32_t sdlKeycode, TShiftState modifiers, bool repeat = false) {
  SDL_Event e{};
  e.type = type;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat ? 1 : 0;
  e.key.keysym.sym = sdlKeycode;
  Uint16 mod = KMOD_NONE;
  if (modifiers & ssShift) mod |= KMOD_LSHIFT;
  if (modifiers & ssAlt) mod |= KMOD_LALT;
  if (modifiers & ssCtrl) mod |= KMOD_LCTRL;
  e.key.keysym.mod = mod;
  return SDL_PushEvent(&e) == 1;
}

}  // namespace

bool TSyntheticInput::KeyDown(int32_t sdlKeycode, TShiftState modifiers) {
  return up_ && PushKey(SDL_KEYDOWN, sdlKeycode, modifiers);
}

bool TSyntheticInput::KeyUp(int32_t sdlKeycode, TShiftState modifiers) {
  return up_ && PushKey(SDL_KEYUP, sdlKeycode, modifiers);
}

bool TSyntheticInput::KeyRepeat(int32_t sdlKeycode, TShiftState modifiers) {
  return up_ && PushKey(SDL_KEYDOWN, sdlKeycode, modifiers, /*repeat=*/true);
}

bool TSyntheticInput::Click(int32_t windowX, int32_t windowY) {
  SDL_Window* window = CurrentGameWindow();
  if (!up_ || window == nullptr) return false;
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.windowID = SDL_GetWindowID(window);
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = SDL_PRESSED;
  e.button.clicks = 1;
  e.button.x = windowX;
  e.button.y = windowY;
  if (SDL_PushEvent(&e) != 1) return false;
  e.type = SDL_MOUSEBUTTONUP;
  e.button.state = SDL_RELEASED;
  e.button.x = windowX;  // SDL mapped the first event's copy in place, not this one
  e.button.y = windowY;
  return SDL_PushEvent(&e) == 1;
}

bool TSyntheticInput::MouseMove(int32_t windowX, int32_t windowY) {
  SDL_Window* window = CurrentGameWindow();
  if (!up_ || window == nullptr) return false;
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = SDL_GetWindowID(window);
  e.motion.x = windowX;
  e.motion.y = windowY;
  return SDL_PushEvent(&e) == 1;
}

bool TSyntheticInput::WindowFocus(bool gained) {
  SDL_Window* window = CurrentGameWindow();
  if (!up_ || window == nullptr) return false;
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = SDL_GetWindowID(window);
  e.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
  return SDL_PushEvent(&e) == 1;
}

bool TSyntheticInput::ResizeWindow(int32_t width, int32_t height) {
  SDL_Window* window = CurrentGameWindow();
  if (!up_ || window == nullptr) return false;
  SDL_SetWindowSize(window, width, height);
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  return w == width && h == height;
}

void HideSystemCursor() {
  // Without video there is no cursor to hide, and SDL's mouse state may still point at
  // cursors freed when an earlier video session ended.
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_ShowCursor(SDL_DISABLE);
}

TApplication::TApplication() : OnException(ReportError) {}

template <typename Action>
void TApplication::Guarded(Action&& action) {
  try {
    action();
  } catch (const std::exception& e) {
    ReportException(e.what());
  } catch (...) {
    ReportException("Unknown error");
  }
}

void TApplication::ReportException(const std::string& message) {
  const uint32_t now = GetTickCount();
  std::erase_if(recentReports_, [now](const auto& r) { return uint32_t(now - r.second) >= kRepeatQuietMs; });
  for (const auto& r : recentReports_)
    if (r.first == message) return;
  try {
    if (OnException) OnException(message);
  } catch (...) {
    // The handler was the way to tell anyone; fall back to the plain report.
    ReportError(message);
  }
  // Counted from the end of the report: a message box holds the loop until it is dismissed,
  // and the player gets a quiet second after closing it.
  recentReports_.emplace_back(message, GetTickCount());
}

void TApplication::PollEvents(TPowerDraw& device, TPowerTimer& timer, TFormEvents& form) {
  // Without SDL's event queue (the offscreen device brings up none) there is nothing to
  // read; the video subsystem brings the queue up with it.
  if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) Guarded([&] { Dispatch(e, device, timer, form); });
}

void TApplication::Dispatch(const SDL_Event& e, TPowerDraw& device, TPowerTimer& timer, TFormEvents& form) {
  if (const std::optional<bool> captured = PointerCaptureOf(e)) {
    if (form.OnPointerCapture) form.OnPointerCapture(*captured);
    return;
  }
  switch (e.type) {
    case SDL_QUIT:
      CloseForm();
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          CloseForm();
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          device.WindowSizeChanged();
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
          if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) device.WindowFocusChanged(true);
          if (!active_) {
            active_ = true;
            if (form.OnActivate) form.OnActivate();
            timer.AppActivated();
          }
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
          if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) device.WindowFocusChanged(false);
          // Alt+Tab: the Alt press went to the game before the focus left, as it would have.
          ReleaseAlt(form);
          if (active_) {
            active_ = false;
            if (form.OnDeactivate) form.OnDeactivate();
            timer.AppDeactivated();
          }
          break;
        default:
          break;
      }
      break;
    case SDL_MOUSEMOTION: {
      mouseButtons_ = ButtonMaskState(e.motion.state);
      // SDL has mapped the position into the picture; in the bars it lies outside.
      const TPoint p = ClampToPicture(TPoint{e.motion.x, e.motion.y}, device.Width, device.Height);
      if (OwnPointerMove(p)) break;
      if (form.OnMouseMove) form.OnMouseMove(ModifierState(SDL_GetModState()) | mouseButtons_, p.X, p.Y);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      int32_t button = 0;
      TShiftState bit = 0;
      if (!FormButton(e.button.button, &button, &bit)) break;
      ReleaseAlt(form);
      // As on Windows: the pressed button is in the state of its own down event, the
      // released one no longer in its up event.
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      if (down)
        mouseButtons_ |= bit;
      else
        mouseButtons_ &= static_cast<uint16_t>(~bit);
      const TShiftState shift = ModifierState(SDL_GetModState()) | mouseButtons_;
      auto& handler = down ? form.OnMouseDown : form.OnMouseUp;
      const TPoint p = ClampToPicture(TPoint{e.button.x, e.button.y}, device.Width, device.Height);
      if (handler) handler(button, shift, p.X, p.Y);
      break;
    }
    case SDL_KEYDOWN:
      KeyDown(e, form);
      break;
    case SDL_KEYUP:
      KeyUp(e, form);
      break;
    case SDL_AUDIODEVICEADDED:
    case SDL_AUDIODEVICEREMOVED: {
      // Microphones come and go too; the game only plays.
      if (e.adevice.iscapture) break;
      const std::string line =
          e.type == SDL_AUDIODEVICEREMOVED ? Audio::DeviceRemoved(e.adevice.which) : Audio::DeviceAdded();
      if (!line.empty() && form.OnSoundDeviceChange) form.OnSoundDeviceChange(line);
      break;
    }
    default:
      gamepads_.Dispatch(e, form.Pad);
      break;
  }
}

void TApplication::MoveMouse(TPowerDraw& device, TPoint p) {
  const TPowerDraw::Impl& d = *device.impl();
  if (d.window == nullptr || d.renderer == nullptr || !d.focused) return;
  int windowW = 0, windowH = 0, outputW = 0, outputH = 0;
  SDL_GetWindowSize(d.window, &windowW, &windowH);
  if (SDL_GetRendererOutputSize(d.renderer, &outputW, &outputH) != 0) return;
  const TLetterbox box = PictureBox(d, outputW, outputH);
  const TWindowScale pointsPerPixel = PointsPerPixel(windowW, windowH, outputW, outputH);
  // A point that a filled screen cuts off gets the window's nearest edge.
  TPoint w = PictureToWindow(p, box, pointsPerPixel);
  w.X = std::clamp(w.X, 0, std::max(windowW - 1, 0));
  w.Y = std::clamp(w.Y, 0, std::max(windowH - 1, 0));
  // The motion comes back as SDL maps the window point, which a window smaller than the
  // picture cannot always make p itself.
  const TPoint echo =
      ClampToPicture(WindowToPicture(w.X, w.Y, box, pointsPerPixel), device.Width, device.Height);
  if (pointerMoves_.size() == kMaxPointerMoves) pointerMoves_.erase(pointerMoves_.begin());
  pointerMoves_.emplace_back(echo, GetTickCount());
  SDL_WarpMouseInWindow(d.window, w.X, w.Y);
}

bool TApplication::OwnPointerMove(TPoint p) {
  if (pointerMoves_.empty()) return false;
  const uint32_t now = GetTickCount();
  std::erase_if(pointerMoves_,
                [now](const auto& m) { return uint32_t(now - m.second) >= kPointerMoveWaitMs; });
  for (size_t i = 0; i < pointerMoves_.size(); ++i) {
    if (pointerMoves_[i].first == p) {
      pointerMoves_.erase(pointerMoves_.begin(), pointerMoves_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
      return true;
    }
  }
  return false;
}

void TApplication::KeyDown(const SDL_Event& e, TFormEvents& form) {
  const SDL_Keycode sym = e.key.keysym.sym;
  if (sym == SDLK_LALT || sym == SDLK_RALT) {
    if (!e.key.repeat) {
      ReleaseAlt(form);  // the other Alt key, still held back
      altHeldBack_ = true;
      altShift_ = ModifierState(e.key.keysym.mod);
      altUsed_ = false;
    }
    if (altHeldBack_ || altUsed_) return;
  } else if ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT) != 0) {
    altHeldBack_ = false;
    altUsed_ = true;
    // The chord arrives once, however long it is held, and the Alt in it never on its own: the
    // form's bindings make it the switch between full screen and a window, and the pause's
    // "any key" must not end at the Alt.
    if (!e.key.repeat && form.OnKeyDown) {
      uint16_t key = VK_RETURN;
      form.OnKeyDown(key, ModifierState(e.key.keysym.mod));
    }
    return;
  }
  ReleaseAlt(form);
  // Automatic repeats arrive as further key downs, as the game expects, unless the form
  // tells them apart.
  // Keys without a virtual-key code (other layouts' letters, media keys) still arrive, as
  // 0: the game acts on none of them, but "any key" must include them.
  uint16_t key = VirtualKeyFromSdl(sym);
  auto& handler = e.key.repeat && form.OnKeyRepeat ? form.OnKeyRepeat : form.OnKeyDown;
  if (handler) handler(key, ModifierState(e.key.keysym.mod));
}

void TApplication::KeyUp(const SDL_Event& e, TFormEvents& form) {
  const SDL_Keycode sym = e.key.keysym.sym;
  if (sym == SDLK_LALT || sym == SDLK_RALT) {
    // A lone Alt reaches the game late, but it reaches it, before its release.
    ReleaseAlt(form);
    const bool wentIntoChord = altUsed_;
    altUsed_ = false;
    if (wentIntoChord) return;
  }
  uint16_t key = VirtualKeyFromSdl(sym);
  if (form.OnKeyUp) form.OnKeyUp(key, ModifierState(e.key.keysym.mod));
}

void TApplication::ReleaseAlt(TFormEvents& form) {
  if (!altHeldBack_) return;
  altHeldBack_ = false;
  uint16_t key = VirtualKeyFromSdl(SDLK_LALT);
  if (form.OnKeyDown) form.OnKeyDown(key, altShift_);
}

void TApplication::CloseNow(TPowerTimer&, TFormEvents& form) {
  closeRequested_ = false;
  if (closed_) return;
  bool canClose = true;
  bool queried = false;
  Guarded([&] {
    if (form.OnCloseQuery) form.OnCloseQuery(canClose);
    queried = true;
  });
  // A query that failed has not agreed to the close.
  if (!queried || !canClose) return;
  closed_ = true;
  // Once the form has begun releasing its resources there is no running on: the loop ends
  // even when the close fails half-way.
  Guarded([&] {
    if (form.OnClose) form.OnClose();
  });
  Terminate();
}

bool TApplication::Step(TPowerDraw& device, TPowerTimer& timer, TFormEvents& form) {
  if (terminated_) return false;
  PollEvents(device, timer, form);
  if (closeRequested_) CloseNow(timer, form);
  if (terminated_) return false;
  Guarded([&] { timer.Pass(); });
  return !terminated_;
}

void TApplication::Run(TPowerDraw& device, TPowerTimer& timer, TFormEvents& form) {
  while (Step(device, timer, form)) Idle(timer);
}

#ifndef __EMSCRIPTEN__
int RunFrames(std::function<bool()> frame, std::function<void()> idle, std::function<int()> exitStatus) {
  while (frame()) idle();
  return exitStatus();
}
#endif

uint32_t TApplication::IdleWait(const TPowerTimer& timer) {
  // With nothing for the timer to do, wait for input instead of spinning.
  if (!timer.MayRender && !timer.MayProcess && !timer.MayRealTime) return 10;
  // Out of focus no frame is drawn (the timer holds them back) and the ticks find nothing to
  // do: wait for input until the next tick is due, instead of spinning a whole core.
  if (!timer.AppActive() && timer.FPS > 0) return static_cast<uint32_t>(std::max(1, 1000 / timer.FPS));
  // Under a frame cap the loop sleeps until the next frame or tick is due (input wakes it
  // sooner); uncapped, a running game keeps it busy and a vsync'd present does the waiting.
  if (timer.MaxFps > 0) return timer.MsUntilDue();
  return 0;
}

void TApplication::Idle(const TPowerTimer& timer) {
  const uint32_t wait = IdleWait(timer);
  if (wait == 0) return;
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
    SDL_WaitEventTimeout(nullptr, static_cast<int>(wait));
  else
    SDL_Delay(wait);
}
