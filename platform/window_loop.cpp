#include "platform/window_loop.h"

#include <SDL.h>

#include <exception>
#include <vector>

#include "platform/clock.h"
#include "platform/error_report.h"
#include "platform/power_draw.h"
#include "platform/power_timer.h"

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

// How long the same message stays quiet after it was reported.
constexpr uint32_t kRepeatQuietMs = 1000;

}  // namespace

uint16_t VirtualKeyFromSdl(int32_t key) {
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<uint16_t>('A' + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<uint16_t>(key);
  if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<uint16_t>(112 + (key - SDLK_F1));
  if (key >= SDLK_F13 && key <= SDLK_F24) return static_cast<uint16_t>(124 + (key - SDLK_F13));
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return static_cast<uint16_t>(97 + (key - SDLK_KP_1));
  switch (key) {
    case SDLK_BACKSPACE:
      return 8;
    case SDLK_TAB:
      return 9;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return 13;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
      return 16;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
      return 17;
    case SDLK_LALT:
    case SDLK_RALT:
      return 18;
    case SDLK_PAUSE:
      return 19;
    case SDLK_CAPSLOCK:
      return 20;
    case SDLK_ESCAPE:
      return 27;
    case SDLK_SPACE:
      return 32;
    case SDLK_PAGEUP:
      return 33;
    case SDLK_PAGEDOWN:
      return 34;
    case SDLK_END:
      return 35;
    case SDLK_HOME:
      return 36;
    case SDLK_LEFT:
      return 37;
    case SDLK_UP:
      return 38;
    case SDLK_RIGHT:
      return 39;
    case SDLK_DOWN:
      return 40;
    case SDLK_PRINTSCREEN:
      return 44;
    case SDLK_INSERT:
      return 45;
    case SDLK_DELETE:
      return 46;
    case SDLK_LGUI:
      return 91;
    case SDLK_RGUI:
      return 92;
    case SDLK_APPLICATION:
      return 93;
    case SDLK_KP_0:
      return 96;
    case SDLK_KP_MULTIPLY:
      return 106;
    case SDLK_KP_PLUS:
      return 107;
    case SDLK_KP_MINUS:
      return 109;
    case SDLK_KP_PERIOD:
      return 110;
    case SDLK_KP_DIVIDE:
      return 111;
    case SDLK_NUMLOCKCLEAR:
      return 144;
    case SDLK_SCROLLLOCK:
      return 145;
    case SDLK_SEMICOLON:
      return 186;
    case SDLK_EQUALS:
      return 187;
    case SDLK_COMMA:
      return 188;
    case SDLK_MINUS:
      return 189;
    case SDLK_PERIOD:
      return 190;
    case SDLK_SLASH:
      return 191;
    case SDLK_BACKQUOTE:
      return 192;
    case SDLK_LEFTBRACKET:
      return 219;
    case SDLK_BACKSLASH:
      return 220;
    case SDLK_RIGHTBRACKET:
      return 221;
    case SDLK_QUOTE:
      return 222;
    default:
      return 0;
  }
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

void TApplication::PollEvents(TPowerTimer& timer, TFormEvents& form) {
  // Without SDL's event queue (the offscreen device brings up none) there is nothing to
  // read; the video subsystem brings the queue up with it.
  if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) Guarded([&] { Dispatch(e, timer, form); });
}

void TApplication::Dispatch(const SDL_Event& e, TPowerTimer& timer, TFormEvents& form) {
  switch (e.type) {
    case SDL_QUIT:
      CloseForm();
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          CloseForm();
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
          if (!active_) {
            active_ = true;
            if (form.OnActivate) form.OnActivate();
            timer.AppActivated();
          }
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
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
    case SDL_MOUSEMOTION:
      mouseButtons_ = ButtonMaskState(e.motion.state);
      if (form.OnMouseMove)
        form.OnMouseMove(ModifierState(SDL_GetModState()) | mouseButtons_, e.motion.x, e.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      int32_t button = 0;
      TShiftState bit = 0;
      if (!FormButton(e.button.button, &button, &bit)) break;
      // As on Windows: the pressed button is in the state of its own down event, the
      // released one no longer in its up event.
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      if (down)
        mouseButtons_ |= bit;
      else
        mouseButtons_ &= static_cast<uint16_t>(~bit);
      const TShiftState shift = ModifierState(SDL_GetModState()) | mouseButtons_;
      auto& handler = down ? form.OnMouseDown : form.OnMouseUp;
      if (handler) handler(button, shift, e.button.x, e.button.y);
      break;
    }
    case SDL_KEYDOWN: {
      // Automatic repeats arrive as further key downs, as the game expects.
      uint16_t key = VirtualKeyFromSdl(e.key.keysym.sym);
      if (key != 0 && form.OnKeyDown) form.OnKeyDown(key, ModifierState(e.key.keysym.mod));
      break;
    }
    default:
      break;
  }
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

bool TApplication::Step(TPowerDraw&, TPowerTimer& timer, TFormEvents& form) {
  if (terminated_) return false;
  PollEvents(timer, form);
  if (closeRequested_) CloseNow(timer, form);
  if (terminated_) return false;
  Guarded([&] { timer.Pass(); });
  return !terminated_;
}

void TApplication::Run(TPowerDraw& device, TPowerTimer& timer, TFormEvents& form) {
  while (Step(device, timer, form)) {
    // The running timer keeps the loop busy; with nothing for it to do, wait for input
    // instead of spinning.
    if (!timer.MayRender && !timer.MayProcess && !timer.MayRealTime) {
      if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
        SDL_WaitEventTimeout(nullptr, 10);
      else
        SDL_Delay(1);
    }
  }
}
