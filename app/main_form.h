// The main form: owns the rendering device and the frame timer, starts the program, routes
// every timer and input event to the scene that CurrentScene selects, counts the frames
// presented each second and shuts everything down in a fixed order when it closes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/gamepad_input.h"
#include "platform/gamepad.h"
#include "platform/power_draw.h"
#include "platform/power_timer.h"
#include "platform/types.h"
#include "platform/window_loop.h"

class TCanvFont;

enum class TFormBorderStyle { bsNone, bsToolWindow };

class Tfmain {
 public:
  // programFolder: where the program's data lies (the running program's folder in
  // production; tests pass a folder of their own). offscreen: bring the device up on a
  // memory surface instead of a window.
  Tfmain(TApplication& application, std::string programFolder, bool offscreen = false);
  ~Tfmain();
  Tfmain(const Tfmain&) = delete;
  Tfmain& operator=(const Tfmain&) = delete;

  TApplication& Application;
  TPowerDraw PDraw;
  TPowerTimer PTimer;
  TFormBorderStyle BorderStyle = TFormBorderStyle::bsNone;

  std::unique_ptr<TCanvFont> FpsFont;
  int32_t FrameCount = 0;  // frames presented since the last once-a-second mark
  int32_t ShownFps = 0;    // frames presented between the last two marks
  uint32_t FpsTick = 0;    // tick count at the last mark

  // args: the whole command line, args[0] being the program's path.
  void FormCreate(const std::vector<std::string>& args);
  void FormActivate();
  void FormDeactivate();
  void FormCloseQuery(bool& canClose);
  void FormClose();
  void FormKeyDown(uint16_t& key, TShiftState shift);
  void FormMouseDown(int32_t button, TShiftState shift, int32_t x, int32_t y);
  void FormMouseMove(TShiftState shift, int32_t x, int32_t y);
  void FormMouseUp(int32_t button, TShiftState shift, int32_t x, int32_t y);
  void FormPadButtonDown(TPadButton button);
  void FormPadSticks(const TPadSticks& sticks);
  void FormPadRemoved();
  void PTimerProcess();
  void PTimerRender();

  // Asks the application to close the form; the message loop runs the close sequence.
  void Close();
  // The form's handlers, for the message loop.
  TFormEvents Events();

  std::string FpsText() const;
  bool Closing() const { return closing_; }

  // Runs after each step of the close sequence, so tests can see what each step released.
  std::function<void()> OnReleaseStep;

 private:
  // Writes a log line and asks the application to end.
  void LogFatal(const std::string& message);
  // Releases whatever start-up created, in the order of the close sequence; runs once.
  void ReleaseAll();

  std::string programFolder_;
  bool menuStarted_ = false;
  bool gameStarted_ = false;
  bool pauseStarted_ = false;
  bool closing_ = false;
  bool released_ = false;
  uint8_t soundScene_ = 0;  // the scene the sounds last followed (the menu at start)
  TGamepadInput gamepad_{*this};
};

// The one main form of the program (set while a form exists).
extern Tfmain* fmain;
