// The application object and the message loop. SDL events become the main form's events
// (mouse in 800 x 600 coordinates, Windows virtual-key codes, gamepads, focus changes, the
// close request); between events the frame timer runs one pass. Alt+Enter reaches the form as
// one key press with Alt (13 with ssAlt), once while held, and an Alt that begins it is never
// passed on alone.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/gamepad.h"
#include "platform/types.h"

class TPowerDraw;
class TPowerTimer;
union SDL_Event;

struct TFormEvents {
  std::function<void(TShiftState, int32_t, int32_t)> OnMouseMove;
  std::function<void(int32_t, TShiftState, int32_t, int32_t)> OnMouseDown;
  std::function<void(int32_t, TShiftState, int32_t, int32_t)> OnMouseUp;
  std::function<void(uint16_t&, TShiftState)> OnKeyDown;
  // A held key's automatic repeat. Without a handler here, repeats arrive at OnKeyDown as
  // further presses.
  std::function<void(uint16_t&, TShiftState)> OnKeyRepeat;
  // A key let go. An Alt that went into Alt+Enter was never pressed for the form and is not
  // let go either; a key pressed before the window had the focus may be let go all the same.
  std::function<void(uint16_t&, TShiftState)> OnKeyUp;
  std::function<void()> OnActivate;
  std::function<void()> OnDeactivate;
  std::function<void(bool&)> OnCloseQuery;
  std::function<void()> OnClose;
  // A sound device came or went and the game's sound changed with it: one line for the log.
  std::function<void(const std::string&)> OnSoundDeviceChange;
  // The system took the mouse back from the game (a browser ends its pointer lock when Escape is
  // pressed), or gave it to the game again (the player clicked the page).
  std::function<void(bool captured)> OnPointerCapture;
  TPadEvents Pad;
};

class TApplication {
 public:
  TApplication();

  std::string Title = "Vorlix";

  // Told the message of every exception that escapes an event handler or a timer pass; the
  // loop then goes on as if the handler had returned. Starts out as ReportError. A message
  // is held back until a second has passed since its own last report ended, so a render
  // that fails every frame cannot pile up message boxes.
  std::function<void(const std::string&)> OnException;

  // Asks the loop to end at its next turn.
  void Terminate() { terminated_ = true; }
  bool Terminated() const { return terminated_; }
  // Asks the form to close: the loop runs OnCloseQuery, then OnClose, then ends.
  void CloseForm() { closeRequested_ = true; }

  // Runs until terminated: Step, then Idle, repeatedly.
  void Run(TPowerDraw& device, TPowerTimer& timer, TFormEvents& form);

  // One turn of the loop, one frame of the program: the events that wait, then one timer pass
  // (the frame and the ticks that are due). Returns false once terminated. A host with its own
  // frame callback (a browser's) calls it once a callback; tests drive it by hand.
  bool Step(TPowerDraw& device, TPowerTimer& timer, TFormEvents& form);
  // Between turns: waits IdleWait milliseconds for input, or not at all.
  void Idle(const TPowerTimer& timer);
  // How long the loop may wait between turns: a while when the timer is off, until the next
  // tick while the program is out of focus (nothing is drawn then), until the next frame or
  // tick under a frame cap, else not at all.
  static uint32_t IdleWait(const TPowerTimer& timer);

  // The controllers whose events the loop passes to the form once they are open.
  TGamepads& Gamepads() { return gamepads_; }
  // Puts the system's mouse pointer on a picture point of the device's window, while the
  // window has the focus, so that the mouse goes on from where another device left the
  // game's cursor. The motion this makes is not passed on as the player's.
  void MoveMouse(TPowerDraw& device, TPoint picturePoint);

 private:
  void CloseNow(TPowerTimer& timer, TFormEvents& form);
  void PollEvents(TPowerDraw& device, TPowerTimer& timer, TFormEvents& form);
  void Dispatch(const SDL_Event& e, TPowerDraw& device, TPowerTimer& timer, TFormEvents& form);
  // Keys, Alt+Enter as one chord.
  void KeyDown(const SDL_Event& e, TFormEvents& form);
  void KeyUp(const SDL_Event& e, TFormEvents& form);
  // Passes on an Alt press held back, if any.
  void ReleaseAlt(TFormEvents& form);
  // Runs action; an exception escaping it goes to ReportException instead of ending the loop.
  template <typename Action>
  void Guarded(Action&& action);
  void ReportException(const std::string& message);
  bool terminated_ = false;
  bool closeRequested_ = false;
  bool closed_ = false;        // the close sequence has run
  bool active_ = true;         // focus as last reported to the form
  uint16_t mouseButtons_ = 0;  // ssLeft/ssRight/ssMiddle held, as the events told us
  // An Alt press is held back until the next key shows whether it begins Alt+Enter: the
  // pause ends at any key, and switching the screen must not end it.
  bool altHeldBack_ = false;
  TShiftState altShift_ = 0;
  bool altUsed_ = false;  // the Alt held now went into Alt+Enter: its repeats are not passed on
  // Messages reported within the last second, each with GetTickCount() when its report ended.
  std::vector<std::pair<std::string, uint32_t>> recentReports_;
  TGamepads gamepads_;
  // Where MoveMouse put the pointer, each with GetTickCount() then, until its motion comes.
  std::vector<std::pair<TPoint, uint32_t>> pointerMoves_;
  // True when the motion to p is one of MoveMouse's own (and forgets it and any before it).
  bool OwnPointerMove(TPoint p);
};

// Translates an SDL keycode to the Windows virtual-key code (0 when there is none).
uint16_t VirtualKeyFromSdl(int32_t sdlKeycode);
// The first SDL keycode with that virtual-key code (0 when there is none), for tests.
int32_t SdlKeycodeFromVirtualKey(uint16_t virtualKey);

// Key presses made up by tests, put through the same event queue and translation as the
// keyboard's, so nothing outside this layer needs SDL to feed the loop. Brings the queue up
// for its lifetime (the offscreen device has none) and leaves it empty.
class TSyntheticInput {
 public:
  TSyntheticInput();
  ~TSyntheticInput();
  TSyntheticInput(const TSyntheticInput&) = delete;
  TSyntheticInput& operator=(const TSyntheticInput&) = delete;

  // Queues the press (or release, or a held key's automatic repeat) of an SDL keycode
  // (letters are their lower-case characters, keys of other layouts their Unicode characters)
  // with the modifiers held (ssShift, ssAlt, ssCtrl). False when the queue refused it.
  bool KeyDown(int32_t sdlKeycode, TShiftState modifiers = 0);
  bool KeyUp(int32_t sdlKeycode, TShiftState modifiers = 0);
  bool KeyRepeat(int32_t sdlKeycode, TShiftState modifiers = 0);
  // Queues a left click at a point of the game window, in window coordinates: SDL turns it
  // into picture coordinates on the way in, as it does the real mouse's.
  bool Click(int32_t windowX, int32_t windowY);
  // Queues the mouse moving to a point of the game window, in window coordinates.
  bool MouseMove(int32_t windowX, int32_t windowY);
  // The player drags the game window to a new size.
  bool ResizeWindow(int32_t width, int32_t height);
  // The game window gains or loses the keyboard focus.
  bool WindowFocus(bool gained);

 private:
  bool up_ = false;
};

// Hides the system mouse cursor over the game's window.
void HideSystemCursor();
