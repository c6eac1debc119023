// The application object and the message loop. SDL events become the main form's events
// (mouse in 800 x 600 coordinates, Windows virtual-key codes, focus changes, the close
// request); between events the frame timer runs one pass. The loop never waits while the
// timer runs.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/types.h"

class TPowerDraw;
class TPowerTimer;

struct TFormEvents {
  std::function<void(TShiftState, int32_t, int32_t)> OnMouseMove;
  std::function<void(int32_t, TShiftState, int32_t, int32_t)> OnMouseDown;
  std::function<void(int32_t, TShiftState, int32_t, int32_t)> OnMouseUp;
  std::function<void(uint16_t&, TShiftState)> OnKeyDown;
  std::function<void()> OnActivate;
  std::function<void()> OnDeactivate;
  std::function<void(bool&)> OnCloseQuery;
  std::function<void()> OnClose;
};

class TApplication {
 public:
  std::string Title = "Vorlix";

  // Asks the loop to end at its next turn.
  void Terminate() { terminated_ = true; }
  bool Terminated() const { return terminated_; }
  // Asks the form to close: the loop runs OnCloseQuery, then OnClose, then ends.
  void CloseForm() { closeRequested_ = true; }

  // Runs until terminated: events first, then one timer pass, repeatedly.
  void Run(TPowerDraw& device, TPowerTimer& timer, TFormEvents& form);

  // One turn of the loop (tests drive it by hand). Returns false once terminated.
  bool Step(TPowerDraw& device, TPowerTimer& timer, TFormEvents& form);

 private:
  void CloseNow(TPowerTimer& timer, TFormEvents& form);
  void PollEvents(TPowerTimer& timer, TFormEvents& form);
  bool terminated_ = false;
  bool closeRequested_ = false;
  bool closed_ = false;        // the close sequence has run
  bool active_ = true;         // focus as last reported to the form
  uint16_t mouseButtons_ = 0;  // ssLeft/ssRight/ssMiddle held, as the events told us
};

// Translates an SDL keycode to the Windows virtual-key code (0 when there is none).
uint16_t VirtualKeyFromSdl(int32_t sdlKeycode);

// Hides the system mouse cursor over the game's window.
void HideSystemCursor();
