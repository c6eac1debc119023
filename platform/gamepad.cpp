#include "platform/gamepad.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/files.h"

struct TGamepads::Pad {
  SDL_GameController* Controller = nullptr;
  SDL_JoystickID Instance = -1;
  TPadSticks Sticks;
  bool LeftTriggerDown = false;
  bool RightTriggerDown = false;
  uint32_t ButtonsDown = 0;  // one bit per SDL button whose press the form was told of
};

namespace {

constexpr double kAxisFull = 32767.0;
// A trigger counts as pressed past half way and as let go below a quarter, so one pull is one
// press however the trigger wavers in between.
constexpr double kTriggerPress = 0.5;
constexpr double kTriggerLetGo = 0.25;

struct TButtonName {
  SDL_GameControllerButton Sdl;
  TPadButton Pad;
};

// SDL's controller buttons by the game's names; the rest are Other.
constexpr TButtonName kButtonNames[] = {
    {SDL_CONTROLLER_BUTTON_A, TPadButton::A},
    {SDL_CONTROLLER_BUTTON_B, TPadButton::B},
    {SDL_CONTROLLER_BUTTON_X, TPadButton::X},
    {SDL_CONTROLLER_BUTTON_Y, TPadButton::Y},
    {SDL_CONTROLLER_BUTTON_BACK, TPadButton::Back},
    {SDL_CONTROLLER_BUTTON_GUIDE, TPadButton::Guide},
    {SDL_CONTROLLER_BUTTON_START, TPadButton::Start},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, TPadButton::LeftStick},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, TPadButton::RightStick},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, TPadButton::LeftShoulder},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, TPadButton::RightShoulder},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, TPadButton::DPadUp},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, TPadButton::DPadDown},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, TPadButton::DPadLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, TPadButton::DPadRight},
};

TPadButton ButtonOf(Uint8 sdlButton) {
  for (const TButtonName& name : kButtonNames)
    if (name.Sdl == sdlButton) return name.Pad;
  return TPadButton::Other;
}

SDL_GameControllerButton SdlButtonOf(TPadButton button) {
  for (const TButtonName& name : kButtonNames)
    if (name.Pad == button) return name.Sdl;
  return SDL_CONTROLLER_BUTTON_MISC1;
}

static_assert(SDL_CONTROLLER_BUTTON_MAX <= 32, "a pad's held buttons are one bit each");

// What a trigger's new pull makes of it: a press, a release or neither.
enum class TTriggerChange { None, Pressed, Released };

TTriggerChange TriggerChange(bool& down, double pull) {
  if (!down && pull > kTriggerPress) {
    down = true;
    return TTriggerChange::Pressed;
  }
  if (down && pull < kTriggerLetGo) {
    down = false;
    return TTriggerChange::Released;
  }
  return TTriggerChange::None;
}

// SDL's own database of every known controller is some 500 kB: a file many times that size is
// no mapping file, and is not read into memory at all.
constexpr uintmax_t kMaxMappingFile = 4u << 20;

// The mapping lines of the player's file, when there is one; empty, or why it was not read.
std::string AddMappings(const std::string& file) {
  if (file.empty() || !FileExists(file)) return "";
  std::error_code error;
  if (const uintmax_t size = std::filesystem::file_size(file, error); !error && size > kMaxMappingFile)
    return "Gamepad mappings not read from \"" + file + "\": larger than 4 MB, so not a mapping file";
  try {
    const std::vector<uint8_t> text = ReadWholeFile(file);
    if (text.empty()) return "";  // no lines, nothing to add (SDL calls that an invalid parameter)
    SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
    if (rw == nullptr || SDL_GameControllerAddMappingsFromRW(rw, 1) < 0)
      return "Gamepad mappings not read from \"" + file + "\": " + SDL_GetError();
  } catch (const EFileError& e) {
    return std::string("Gamepad mappings not read: ") + e.what();
  }
  return "";
}

}  // namespace

TGamepads::TGamepads() = default;

TGamepads::~TGamepads() {
  Close();
}

TGamepads::TGamepads(TGamepads&& other) noexcept {
  *this = std::move(other);
}

TGamepads& TGamepads::operator=(TGamepads&& other) noexcept {
  if (this == &other) return *this;
  Close();
  open_ = std::exchange(other.open_, false);
  pads_ = std::move(other.pads_);
  other.pads_.clear();
  return *this;
}

// SDL 2.26 adds its controller event watch at every start of its controller support and takes
// it away only in SDL_Quit: started twice, it would send every controller event twice. So the
// support starts once and stays up until the program ends; closing lets go of the controllers.
std::string TGamepads::Open(const std::string& mappingFile) {
  if (open_) return "";
  static bool started = false;
  if (!started) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return std::string("No gamepads: ") + SDL_GetError();
    started = true;
  }
  open_ = true;
  const std::string why = AddMappings(mappingFile);
  // Taken after the mappings are in: some joystick may be a gamepad by the player's file alone.
  for (int i = 0; i < SDL_NumJoysticks(); ++i) Add(i);
  return why;
}

void TGamepads::Close() {
  if (!open_) return;
  for (const auto& pad : pads_) SDL_GameControllerClose(pad->Controller);
  pads_.clear();
  open_ = false;
}

int32_t TGamepads::Count() const {
  return static_cast<int32_t>(pads_.size());
}

TGamepads::Pad* TGamepads::Find(int32_t instance) {
  for (const auto& pad : pads_)
    if (pad->Instance == instance) return pad.get();
  return nullptr;
}

bool TGamepads::HasRumble() const {
  return std::any_of(pads_.begin(), pads_.end(), [](const auto& pad) {
    return SDL_GameControllerHasRumble(pad->Controller) == SDL_TRUE;
  });
}

void TGamepads::Rumble(double strength, uint32_t milliseconds) {
  // Both motors alike: the low one's thud and the high one's buzz together feel like one knock.
  const auto motor = static_cast<Uint16>(std::lround(std::clamp(strength, 0.0, 1.0) * 0xFFFF));
  for (const auto& pad : pads_)
    if (SDL_GameControllerHasRumble(pad->Controller))
      SDL_GameControllerRumble(pad->Controller, motor, motor, milliseconds);
}

// Joysticks are announced too: one that only the player's mapping file makes a gamepad may be
// announced as a joystick alone.
void TGamepads::Add(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  if (Find(SDL_JoystickGetDeviceInstanceID(deviceIndex)) != nullptr) return;
  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  if (controller == nullptr) return;
  auto pad = std::make_unique<Pad>();
  pad->Controller = controller;
  pad->Instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  pads_.push_back(std::move(pad));
}

// Each stick as the controller pushing it furthest has it: a second controller lying idle (its
// sticks never quite at rest) neither stops nor turns the one in the player's hands.
TPadSticks TGamepads::Combined() const {
  TPadSticks combined;
  const auto furthest = [](TStick& into, const TStick& candidate) {
    if (std::hypot(candidate.X, candidate.Y) > std::hypot(into.X, into.Y)) into = candidate;
  };
  for (const auto& pad : pads_) {
    furthest(combined.Left, pad->Sticks.Left);
    furthest(combined.Right, pad->Sticks.Right);
  }
  return combined;
}

void TGamepads::Remove(int32_t instance, const TPadEvents& to) {
  const auto it =
      std::find_if(pads_.begin(), pads_.end(), [&](const auto& p) { return p->Instance == instance; });
  if (it == pads_.end()) return;
  // What it held is let go with it, so that nothing stays pressed for the form.
  const std::unique_ptr<Pad> pad = std::move(*it);
  pads_.erase(it);
  SDL_GameControllerClose(pad->Controller);
  if (to.OnButtonUp) {
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
      if (pad->ButtonsDown & (1u << b)) to.OnButtonUp(ButtonOf(static_cast<Uint8>(b)));
    if (pad->LeftTriggerDown) to.OnButtonUp(TPadButton::LeftTrigger);
    if (pad->RightTriggerDown) to.OnButtonUp(TPadButton::RightTrigger);
  }
  // Only the removed controller's sticks go: the ones still in use keep what they hold.
  if (to.OnSticks) to.OnSticks(Combined());
  if (to.OnRemoved) to.OnRemoved();
}

namespace {

// A trigger's pull as a press or a release of its button.
void PadTrigger(bool& down, TPadButton trigger, double pull, const TPadEvents& to) {
  switch (TriggerChange(down, pull)) {
    case TTriggerChange::Pressed:
      if (to.OnButtonDown) to.OnButtonDown(trigger);
      break;
    case TTriggerChange::Released:
      if (to.OnButtonUp) to.OnButtonUp(trigger);
      break;
    case TTriggerChange::None:
      break;
  }
}

// A button's press or release; a release whose press the form was never told of (held when
// the controller was taken) is not passed on.
void PadButton(TGamepads::Pad& pad, Uint8 button, bool down, const TPadEvents& to) {
  const uint32_t bit = button < SDL_CONTROLLER_BUTTON_MAX ? 1u << button : 0;
  if (down) {
    pad.ButtonsDown |= bit;
    if (to.OnButtonDown) to.OnButtonDown(ButtonOf(button));
  } else if (pad.ButtonsDown & bit) {
    pad.ButtonsDown &= ~bit;
    if (to.OnButtonUp) to.OnButtonUp(ButtonOf(button));
  }
}

// True when a stick moved (the sticks are to be told), false for a trigger or another axis.
bool PadAxis(TGamepads::Pad& pad, Uint8 axis, double value, const TPadEvents& to) {
  TPadSticks& s = pad.Sticks;
  switch (axis) {
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
      PadTrigger(pad.LeftTriggerDown, TPadButton::LeftTrigger, value, to);
      return false;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
      PadTrigger(pad.RightTriggerDown, TPadButton::RightTrigger, value, to);
      return false;
    case SDL_CONTROLLER_AXIS_LEFTX:
      s.Left.X = value;
      break;
    case SDL_CONTROLLER_AXIS_LEFTY:
      s.Left.Y = value;
      break;
    case SDL_CONTROLLER_AXIS_RIGHTX:
      s.Right.X = value;
      break;
    case SDL_CONTROLLER_AXIS_RIGHTY:
      s.Right.Y = value;
      break;
    default:
      return false;
  }
  return true;
}

}  // namespace

double PadAxisValue(int16_t raw) {
  return std::clamp(raw / kAxisFull, -1.0, 1.0);
}

void TGamepads::Dispatch(const SDL_Event& e, const TPadEvents& to) {
  if (!open_) return;
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
      Add(e.cdevice.which);
      break;
    case SDL_JOYDEVICEADDED:
      Add(e.jdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      Remove(e.cdevice.which, to);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (Pad* pad = Find(e.cbutton.which))
        PadButton(*pad, e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN, to);
      break;
    case SDL_CONTROLLERAXISMOTION:
      if (Pad* pad = Find(e.caxis.which);
          pad != nullptr && PadAxis(*pad, e.caxis.axis, PadAxisValue(e.caxis.value), to))
        if (to.OnSticks) to.OnSticks(Combined());
      break;
    default:
      break;
  }
}

namespace {

Sint16 RawAxisValue(double value) {
  return static_cast<Sint16>(std::lround(std::clamp(value, -1.0, 1.0) * kAxisFull));
}

}  // namespace

TVirtualGamepad::TVirtualGamepad(TMotors motors) {
  Attach(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0, 0,
         motors == TMotors::Rumble);
  if (joystick_ == nullptr) return;
  // A virtual trigger's axis runs the joystick's whole range, at rest at its minimum.
  Trigger(TPadButton::LeftTrigger, 0);
  Trigger(TPadButton::RightTrigger, 0);
}

TVirtualGamepad::TVirtualGamepad(int32_t buttons) {
  Attach(SDL_JOYSTICK_TYPE_UNKNOWN, 4, buttons, 0x7a11, 0x0004, false);
}

int TVirtualGamepad::Rumbled(void* self, uint16_t low, uint16_t high) {
  static_cast<TVirtualGamepad*>(self)->rumbles_.push_back(TRumble{low / 65535.0, high / 65535.0});
  return 0;
}

void TVirtualGamepad::Attach(int32_t type, int32_t axes, int32_t buttons, uint16_t vendor, uint16_t product,
                             bool motors) {
  subsystemUp_ = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
  if (!subsystemUp_) return;
  SDL_VirtualJoystickDesc d{};
  d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  d.type = static_cast<Uint16>(type);
  d.naxes = static_cast<Uint16>(axes);
  d.nbuttons = static_cast<Uint16>(buttons);
  d.vendor_id = vendor;
  d.product_id = product;
  d.name = type == SDL_JOYSTICK_TYPE_GAMECONTROLLER ? "Virtual gamepad" : "Virtual joystick";
  // SDL counts a virtual controller as one that rumbles when it has somewhere to send the rumble.
  if (motors) {
    d.userdata = this;
    d.Rumble = Rumbled;
  }
  const int index = SDL_JoystickAttachVirtualEx(&d);
  if (index >= 0) joystick_ = SDL_JoystickOpen(index);
}

TVirtualGamepad::~TVirtualGamepad() {
  Unplug();
  if (subsystemUp_) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

void TVirtualGamepad::Unplug() {
  if (joystick_ == nullptr) return;
  const SDL_JoystickID instance = SDL_JoystickInstanceID(joystick_);
  SDL_JoystickClose(joystick_);
  joystick_ = nullptr;
  for (int i = 0; i < SDL_NumJoysticks(); ++i)
    if (SDL_JoystickGetDeviceInstanceID(i) == instance) SDL_JoystickDetachVirtual(i);
}

std::string TVirtualGamepad::Guid() const {
  if (joystick_ == nullptr) return "";
  char text[33];
  SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(joystick_), text, sizeof text);
  return text;
}

void TVirtualGamepad::Button(TPadButton button, bool down) {
  if (button == TPadButton::LeftTrigger || button == TPadButton::RightTrigger) {
    Trigger(button, down ? 1.0 : 0.0);
  } else if (joystick_ != nullptr) {
    SDL_JoystickSetVirtualButton(joystick_, SdlButtonOf(button), down ? 1 : 0);
  }
}

void TVirtualGamepad::Trigger(TPadButton trigger, double pull) {
  const int axis =
      trigger == TPadButton::LeftTrigger ? SDL_CONTROLLER_AXIS_TRIGGERLEFT : SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
  RawAxis(axis, std::clamp(pull, 0.0, 1.0) * 2 - 1);
}

void TVirtualGamepad::LeftStick(double x, double y) {
  RawAxis(SDL_CONTROLLER_AXIS_LEFTX, x);
  RawAxis(SDL_CONTROLLER_AXIS_LEFTY, y);
}

void TVirtualGamepad::RightStick(double x, double y) {
  RawAxis(SDL_CONTROLLER_AXIS_RIGHTX, x);
  RawAxis(SDL_CONTROLLER_AXIS_RIGHTY, y);
}

void TVirtualGamepad::RawAxis(int32_t axis, double value) {
  if (joystick_ != nullptr) SDL_JoystickSetVirtualAxis(joystick_, axis, RawAxisValue(value));
}

void TVirtualGamepad::RawButton(int32_t button, bool down) {
  if (joystick_ != nullptr) SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
}
