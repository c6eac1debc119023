// Gamepads through SDL's game controller support: controllers come and go at any time and
// report their buttons in the game's own names and their sticks as plain numbers. SDL's
// built-in mappings know the common controllers; a player with an unusual one puts a
// gamecontrollerdb.txt beside the program.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

union SDL_Event;

enum class TPadButton : uint8_t {
  A,
  B,
  X,
  Y,
  Back,
  Guide,
  Start,
  LeftStick,
  RightStick,
  LeftShoulder,
  RightShoulder,
  DPadUp,
  DPadDown,
  DPadLeft,
  DPadRight,
  // The triggers are axes; they count as pressed past half way and as let go below a quarter.
  LeftTrigger,
  RightTrigger,
  Other,  // the paddles and the extra buttons some controllers have
};

// One stick, each axis from -1 to 1, right and down positive.
struct TStick {
  double X = 0;
  double Y = 0;
  friend bool operator==(const TStick&, const TStick&) = default;
};

struct TPadSticks {
  TStick Left;
  TStick Right;
  friend bool operator==(const TPadSticks&, const TPadSticks&) = default;
};

// A stick's axis as the controller reports it (-32768 to 32767) as the game takes it: -1 to 1.
double PadAxisValue(int16_t raw);

// What the controllers tell the form. A controller plugged in needs no word: its buttons and
// sticks simply start to arrive.
struct TPadEvents {
  std::function<void()> OnRemoved;
  std::function<void(TPadButton)> OnButtonDown;
  // A button let go, once for each press told: a trigger when its pull falls below a quarter,
  // and every button a controller still holds when it is pulled out, before its sticks go.
  std::function<void(TPadButton)> OnButtonUp;
  // The sticks as the controllers hold them together: each stick as the controller pushing it
  // furthest has it. Told whenever one moves, and when a controller is pulled out.
  std::function<void(const TPadSticks&)> OnSticks;
};

class TGamepads {
 public:
  TGamepads();
  ~TGamepads();
  TGamepads(TGamepads&& other) noexcept;
  TGamepads& operator=(TGamepads&& other) noexcept;

  // Brings up SDL's game controller support, adds the mappings of mappingFile when there is
  // such a file, and takes every controller plugged in already. Empty on success, otherwise
  // what went wrong; a mapping file that cannot be read leaves SDL's own mappings working.
  std::string Open(const std::string& mappingFile);
  // Lets go of every controller and of SDL's controller support.
  void Close();
  bool IsOpen() const { return open_; }
  // Controllers in use now.
  int32_t Count() const;

  // Whether a controller in use can rumble.
  bool HasRumble() const;
  // Starts every controller in use that can rumble shaking, both motors at strength (0 to 1),
  // for the given time; a rumble already running is replaced. Returns at once: SDL stops the
  // motors by itself when the time is up.
  void Rumble(double strength, uint32_t milliseconds);

  // Turns a controller event into pad events; any other event is no concern of it.
  void Dispatch(const SDL_Event& e, const TPadEvents& to);

  struct Pad;

 private:
  void Add(int deviceIndex);
  void Remove(int32_t instance, const TPadEvents& to);
  Pad* Find(int32_t instance);
  TPadSticks Combined() const;

  bool open_ = false;
  std::vector<std::unique_ptr<Pad>> pads_;
};

// A controller made up by tests: SDL's virtual joystick, plugged in while the object lives or
// until Unplug. Its changes reach the game at the loop's next turn, through the same events as
// a real controller's.
class TVirtualGamepad {
 public:
  // A controller SDL knows as a gamepad, with every button and axis, and rumble motors unless
  // told otherwise.
  enum class TMotors : uint8_t { Rumble, None };
  explicit TVirtualGamepad(TMotors motors = TMotors::Rumble);
  // A joystick with four axes and `buttons` buttons that SDL knows no mapping for: only a
  // mapping line makes it a gamepad. Guid() is what such a line begins with.
  explicit TVirtualGamepad(int32_t buttons);
  ~TVirtualGamepad();
  TVirtualGamepad(const TVirtualGamepad&) = delete;
  TVirtualGamepad& operator=(const TVirtualGamepad&) = delete;

  bool Plugged() const { return joystick_ != nullptr; }
  void Unplug();
  std::string Guid() const;

  // A gamepad's button; a trigger counts as pulled all the way or let go.
  void Button(TPadButton button, bool down);
  void LeftStick(double x, double y);
  void RightStick(double x, double y);
  // How far a trigger is pulled: 0 let go, 1 all the way.
  void Trigger(TPadButton trigger, double pull);
  // The joystick's own axes (-1 to 1) and buttons, numbered from 0.
  void RawAxis(int32_t axis, double value);
  void RawButton(int32_t button, bool down);

  // Each rumble SDL asked of the controller, as its low and high motors' strengths (0 to 1),
  // SDL's own stop when a rumble's time is up included.
  struct TRumble {
    double Low = 0, High = 0;
  };
  const std::vector<TRumble>& Rumbles() const { return rumbles_; }

 private:
  void Attach(int32_t type, int32_t axes, int32_t buttons, uint16_t vendor, uint16_t product, bool motors);
  static int Rumbled(void* self, uint16_t low, uint16_t high);
  struct _SDL_Joystick* joystick_ = nullptr;
  bool subsystemUp_ = false;
  std::vector<TRumble> rumbles_;
};
