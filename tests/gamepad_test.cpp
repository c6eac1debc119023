// Gamepads as the message loop hands them to the form: SDL's virtual controllers stand in for
// real ones. Buttons and their releases in the game's names, triggers as one press and one
// release per pull, sticks as numbers,
// controllers plugged in and pulled out at any time, the player's mapping file, and the
// system pointer put where the gamepad left the cursor.
#include "platform/gamepad.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/power_draw.h"
#include "platform/power_timer.h"
#include "platform/window_loop.h"
#include "tests/test_support.h"

namespace {

// A loop whose form only notes what the controllers say; no device, no timer.
struct PadLoop {
  TPowerDraw device;
  TPowerTimer timer;
  TApplication app;
  TFormEvents form;
  std::vector<TPadButton> presses;
  std::vector<TPadButton> releases;
  std::vector<TPadSticks> sticks;
  int removals = 0;

  PadLoop() {
    form.Pad.OnButtonDown = [this](TPadButton b) { presses.push_back(b); };
    form.Pad.OnButtonUp = [this](TPadButton b) { releases.push_back(b); };
    form.Pad.OnSticks = [this](const TPadSticks& s) { sticks.push_back(s); };
    form.Pad.OnRemoved = [this] { ++removals; };
  }
  std::string Open(const std::string& mappingFile = "") { return app.Gamepads().Open(mappingFile); }
  void Turn() { app.Step(device, timer, form); }
};

const TPadButton kButtons[] = {
    TPadButton::A,
    TPadButton::B,
    TPadButton::X,
    TPadButton::Y,
    TPadButton::Back,
    TPadButton::Guide,
    TPadButton::Start,
    TPadButton::LeftStick,
    TPadButton::RightStick,
    TPadButton::LeftShoulder,
    TPadButton::RightShoulder,
    TPadButton::DPadUp,
    TPadButton::DPadDown,
    TPadButton::DPadLeft,
    TPadButton::DPadRight,
    TPadButton::LeftTrigger,
    TPadButton::RightTrigger,
};

TEST(Gamepad, EveryButtonArrivesOnceInTheGamesNameAndSoDoesItsRelease) {
  PadLoop loop;
  ASSERT_EQ(loop.Open(), "");
  TVirtualGamepad pad;
  ASSERT_TRUE(pad.Plugged());
  loop.Turn();
  for (const TPadButton button : kButtons) {
    SCOPED_TRACE(static_cast<int>(button));
    loop.presses.clear();
    loop.releases.clear();
    pad.Button(button, true);
    loop.Turn();
    EXPECT_TRUE(loop.releases.empty());
    pad.Button(button, false);
    loop.Turn();
    // SDL holds back the Guide button's release until a quarter of a second after its press
    // (some controllers send the two together).
    for (int i = 0; i < 100 && button == TPadButton::Guide && loop.releases.empty(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      loop.Turn();
    }
    EXPECT_EQ(loop.presses, std::vector<TPadButton>{button});
    EXPECT_EQ(loop.releases, std::vector<TPadButton>{button});
  }
  EXPECT_TRUE(loop.sticks.empty()) << "buttons and triggers move no stick";
}

TEST(Gamepad, ATriggerPressesAndIsLetGoOncePerPullHoweverItWavers) {
  PadLoop loop;
  ASSERT_EQ(loop.Open(), "");
  TVirtualGamepad pad;
  loop.Turn();
  // Pressed beyond half way, let go below a quarter; in between it stays as it was.
  const struct {
    double pull;
    size_t presses, releases;
  } pulls[] = {{0.45, 0, 0}, {0.6, 1, 0}, {0.4, 1, 0},  {0.7, 1, 0}, {0.26, 1, 0}, {0.6, 1, 0},
               {0.2, 1, 1},  {0.3, 1, 1}, {0.55, 2, 1}, {1.0, 2, 1}, {0.0, 2, 2},  {1.0, 3, 2}};
  for (const auto& p : pulls) {
    pad.Trigger(TPadButton::RightTrigger, p.pull);
    loop.Turn();
    EXPECT_EQ(loop.presses.size(), p.presses) << "pulled to " << p.pull;
    EXPECT_EQ(loop.releases.size(), p.releases) << "pulled to " << p.pull;
  }
  EXPECT_EQ(loop.presses, std::vector<TPadButton>(3, TPadButton::RightTrigger));
  EXPECT_EQ(loop.releases, std::vector<TPadButton>(2, TPadButton::RightTrigger));
}

TEST(Gamepad, SticksArriveAsNumbersWithRightAndDownPositive) {
  PadLoop loop;
  ASSERT_EQ(loop.Open(), "");
  TVirtualGamepad pad;
  loop.Turn();
  pad.LeftStick(1, -0.5);
  loop.Turn();
  ASSERT_FALSE(loop.sticks.empty());
  TPadSticks s = loop.sticks.back();
  EXPECT_DOUBLE_EQ(s.Left.X, 1);
  EXPECT_NEAR(s.Left.Y, -0.5, 1e-4);
  EXPECT_EQ(s.Right, TStick{});
  pad.RightStick(-1, 0.25);
  loop.Turn();
  s = loop.sticks.back();
  EXPECT_DOUBLE_EQ(s.Right.X, -1);
  EXPECT_NEAR(s.Right.Y, 0.25, 1e-4);
  EXPECT_DOUBLE_EQ(s.Left.X, 1) << "the other stick keeps its place";
}

// Two controllers: each stick is as the one pushing it furthest has it, so an idle controller's
// rest noise neither stops nor turns the other; pulling one out takes only its own sticks.
TEST(Gamepad, TwoControllersEachStickFromTheOnePushedFurthest) {
  PadLoop loop;
  ASSERT_EQ(loop.Open(), "");
  TVirtualGamepad held;
  TVirtualGamepad idle;
  loop.Turn();
  held.LeftStick(1, 0);
  loop.Turn();
  idle.LeftStick(0.04, -0.03);  // a worn stick at rest, moved last
  idle.RightStick(-0.5, 0);
  loop.Turn();
  ASSERT_FALSE(loop.sticks.empty());
  EXPECT_DOUBLE_EQ(loop.sticks.back().Left.X, 1);
  EXPECT_NEAR(loop.sticks.back().Left.Y, 0, 1e-9);
  EXPECT_NEAR(loop.sticks.back().Right.X, -0.5, 1e-4) << "the other stick from the other controller";

  const size_t before = loop.sticks.size();
  idle.Unplug();
  loop.Turn();
  EXPECT_EQ(loop.removals, 1);
  ASSERT_GT(loop.sticks.size(), before) << "the sticks are told again without the removed controller";
  EXPECT_DOUBLE_EQ(loop.sticks.back().Left.X, 1) << "the held stick stays held";
  EXPECT_EQ(loop.sticks.back().Right, TStick{});
}

// A rumble goes to the controllers that can rumble, both motors at the strength asked, kept
// between nothing and full; with no controller that can, it does nothing.
TEST(Gamepad, ARumbleShakesEveryControllerThatCanAtTheStrengthAsked) {
  PadLoop loop;
  ASSERT_EQ(loop.Open(), "");
  TGamepads& pads = loop.app.Gamepads();
  EXPECT_FALSE(pads.HasRumble());
  pads.Rumble(1, 150);  // no controller at all
  TVirtualGamepad still(TVirtualGamepad::TMotors::None);
  loop.Turn();
  ASSERT_EQ(pads.Count(), 1);
  EXPECT_FALSE(pads.HasRumble());
  pads.Rumble(1, 150);

  TVirtualGamepad shaking;
  loop.Turn();
  ASSERT_EQ(pads.Count(), 2);
  EXPECT_TRUE(pads.HasRumble());
  // SDL passes a rumble on only when its strength changes: each row differs from the one before.
  const struct {
    double strength;
    double motors;
  } cases[] = {{0.5, 32768 / 65535.0}, {1.7, 1}, {0.25, 16384 / 65535.0}, {1, 1}, {-0.2, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.strength);
    const size_t before = shaking.Rumbles().size();
    pads.Rumble(c.strength, 150);
    ASSERT_EQ(shaking.Rumbles().size(), before + 1);
    EXPECT_EQ(shaking.Rumbles().back().Low, c.motors);
    EXPECT_EQ(shaking.Rumbles().back().High, c.motors);
  }

  shaking.Unplug();
  loop.Turn();
  EXPECT_FALSE(pads.HasRumble()) << "the one that could is gone";
}

TEST(Gamepad, ControllersComeAndGoWhileTheLoopRuns) {
  PadLoop loop;
  TVirtualGamepad early;  // plugged in before the game looked
  ASSERT_EQ(loop.Open(), "");
  EXPECT_EQ(loop.app.Gamepads().Count(), 1);

  {
    TVirtualGamepad late;
    loop.Turn();
    EXPECT_EQ(loop.app.Gamepads().Count(), 2);
    late.Button(TPadButton::B, true);
    early.Button(TPadButton::A, true);
    loop.Turn();
    EXPECT_EQ(loop.presses, (std::vector<TPadButton>{TPadButton::B, TPadButton::A}));

    late.Unplug();
    loop.Turn();
    EXPECT_EQ(loop.removals, 1);
    EXPECT_EQ(loop.app.Gamepads().Count(), 1);
    late.Button(TPadButton::X, true);  // gone: nothing arrives
    early.Button(TPadButton::Y, true);
    loop.Turn();
    EXPECT_EQ(loop.presses.back(), TPadButton::Y);
    EXPECT_EQ(loop.presses.size(), 3u);
  }

  // Closed, nothing is open and nothing arrives; opened again, the controller is back.
  loop.app.Gamepads().Close();
  EXPECT_EQ(loop.app.Gamepads().Count(), 0);
  early.Button(TPadButton::Y, false);
  loop.Turn();
  EXPECT_EQ(loop.presses.size(), 3u);
  ASSERT_EQ(loop.Open(), "");
  early.Button(TPadButton::Start, true);
  loop.Turn();
  EXPECT_EQ(loop.presses.back(), TPadButton::Start);
  EXPECT_EQ(loop.presses.size(), 4u) << "each press arrives once after opening again";
}

// A controller pulled out lets go of what it held, before its sticks go and the form hears of
// the removal; the controller still in use holds on.
TEST(Gamepad, WhatAControllerHoldsIsLetGoWhenItIsPulledOut) {
  PadLoop loop;
  ASSERT_EQ(loop.Open(), "");
  TVirtualGamepad early;
  TVirtualGamepad late;
  loop.Turn();
  early.Button(TPadButton::A, true);
  late.Button(TPadButton::RightShoulder, true);
  late.Trigger(TPadButton::RightTrigger, 1);
  late.Button(TPadButton::B, true);
  loop.Turn();
  late.Button(TPadButton::B, false);
  loop.Turn();
  ASSERT_EQ(loop.releases, std::vector<TPadButton>{TPadButton::B});
  // SDL lets go of a removed controller's buttons and axes itself; the gamepads do it too,
  // so nothing stays held whatever SDL reports last.
  std::string order;
  loop.form.Pad.OnButtonUp = [&](TPadButton b) {
    order += "up " + std::to_string(static_cast<int>(b)) + ";";
  };
  loop.form.Pad.OnSticks = [&](const TPadSticks&) {
    if (!order.ends_with("sticks;")) order += "sticks;";
  };
  loop.form.Pad.OnRemoved = [&] { order += "removed;"; };
  const std::string shoulder = "up " + std::to_string(static_cast<int>(TPadButton::RightShoulder)) + ";";
  const std::string trigger = "up " + std::to_string(static_cast<int>(TPadButton::RightTrigger)) + ";";
  late.Unplug();
  loop.Turn();
  EXPECT_TRUE(order == shoulder + trigger + "sticks;removed;" ||
              order == trigger + shoulder + "sticks;removed;")
      << order;
  order.clear();
  early.Unplug();
  loop.Turn();
  EXPECT_EQ(order, "up " + std::to_string(static_cast<int>(TPadButton::A)) + ";sticks;removed;");
}

// A mapping file that is none (empty, binary, one endless line, far too large) costs at most
// one line of the log, and the controllers play on.
TEST(Gamepad, AHostileMappingFileSaysSoInOneLineAndThePadsPlayOn) {
  TTempDir dir;
  const std::string file = dir.Str() + "gamecontrollerdb.txt";
  std::string binary;
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 37) & 0xFF);
  const struct {
    const char* Named;
    std::string Content;
    bool Refused;
  } cases[] = {
      {"empty", "", false},
      {"binary", binary, false},
      {"one endless line", std::string(1 << 20, 'x') + ",x,a:b0,platform:" + kMappingPlatform + ",", false},
      {"far too large", std::string((4u << 20) + 1, '\n'), true},
  };
  TVirtualGamepad pad;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Named);
    std::ofstream(file, std::ios::binary) << c.Content;
    PadLoop loop;
    const std::string why = loop.Open(file);
    EXPECT_EQ(why.empty(), !c.Refused) << why;
    EXPECT_EQ(why.find('\n'), std::string::npos) << "one line";
    if (c.Refused) {
      EXPECT_NE(why.find(file), std::string::npos) << why;
    }
    loop.Turn();
    EXPECT_EQ(loop.app.Gamepads().Count(), 1);
    pad.Button(TPadButton::A, true);
    loop.Turn();
    pad.Button(TPadButton::A, false);
    loop.Turn();
    EXPECT_EQ(loop.presses, std::vector<TPadButton>{TPadButton::A});
  }
}

TEST(Gamepad, APlayersMappingFileMakesAnUnknownJoystickAGamepad) {
  TTempDir dir;
  const std::string file = dir.Str() + "gamecontrollerdb.txt";
  TVirtualGamepad joystick(8);
  ASSERT_TRUE(joystick.Plugged());
  {
    PadLoop loop;  // without the file SDL knows no gamepad in it
    ASSERT_EQ(loop.Open(file), "");
    joystick.RawButton(3, true);
    loop.Turn();
    EXPECT_EQ(loop.app.Gamepads().Count(), 0);
    EXPECT_TRUE(loop.presses.empty());
    joystick.RawButton(3, false);
    loop.Turn();
  }
  std::ofstream(file) << "# the player's own controller\n"
                      << joystick.Guid()
                      << ",Odd stick,a:b3,b:b2,start:b7,leftx:a1,lefty:a0,platform:" << kMappingPlatform << ",\n";
  PadLoop loop;
  ASSERT_EQ(loop.Open(file), "");
  EXPECT_EQ(loop.app.Gamepads().Count(), 1);
  joystick.RawButton(3, true);
  joystick.RawButton(7, true);
  joystick.RawAxis(1, 1.0);  // the file puts the left stick's x on axis 1
  loop.Turn();
  EXPECT_EQ(loop.presses, (std::vector<TPadButton>{TPadButton::A, TPadButton::Start}));
  ASSERT_FALSE(loop.sticks.empty());
  EXPECT_DOUBLE_EQ(loop.sticks.back().Left.X, 1);
  EXPECT_DOUBLE_EQ(loop.sticks.back().Left.Y, 0);
}

// On SDL's dummy video driver a pointer move comes back at once as a motion event, as the X
// server sends one a moment later.
TEST(Gamepad, ThePointerPutUnderTheCursorIsNotTakenForThePlayersMouse) {
  TSyntheticInput input;
  TPowerDraw device;
  device.DummyVideo = true;
  device.Windowed = true;
  device.VSync = false;
  ASSERT_EQ(device.Initialize(), 0);
  ASSERT_EQ(device.SetVideoMode(), 0);
  TPowerTimer timer;
  TApplication app;
  TFormEvents form;
  std::vector<TPoint> moves;
  form.OnMouseMove = [&](TShiftState, int32_t x, int32_t y) { moves.push_back({x, y}); };

  app.Step(device, timer, form);
  moves.clear();
  app.MoveMouse(device, TPoint{120, 450});
  app.MoveMouse(device, TPoint{130, 440});
  app.Step(device, timer, form);
  EXPECT_TRUE(moves.empty()) << "the pointer's own moves are not the player's";

  // The player's mouse, even at a point the pointer was put on before.
  ASSERT_TRUE(input.MouseMove(300, 200));
  ASSERT_TRUE(input.MouseMove(130, 440));
  app.Step(device, timer, form);
  EXPECT_EQ(moves, (std::vector<TPoint>{{300, 200}, {130, 440}}));
}

}  // namespace
