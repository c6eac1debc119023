// The frame timer driven by a hand-set counter, and the message loop that runs it.
#include "platform/power_timer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/audio.h"
#include "platform/error_report.h"
#include "platform/power_draw.h"
#include "platform/window_loop.h"
#include "tests/test_support.h"

namespace {

constexpr uint64_t kFrequency = 3'000'000;  // counts per second, divisible by every rate below

// A timer on a manual counter that logs its events as letters: R render, P process, T real time.
struct TimerRig {
  TPowerTimer timer;
  uint64_t now = 5'000'000'000ull;
  std::string log;
  int renders = 0, processes = 0;

  TimerRig() {
    timer.Counter = [this] { return now; };
    timer.Frequency = kFrequency;
    timer.MayRender = true;
    timer.MayProcess = true;
    timer.OnRender = [this] {
      log += 'R';
      ++renders;
    };
    timer.OnProcess = [this] {
      log += 'P';
      ++processes;
    };
    timer.OnRealTime = [this] { log += 'T'; };
  }
  // One pass `counts` after the previous one; returns what it raised.
  std::string PassAfter(uint64_t counts) {
    log.clear();
    now += counts;
    timer.Pass();
    return log;
  }
};

TEST(PowerTimer, ProcessesAtFpsWhateverThePassRate) {
  for (uint64_t passesPerSecond : {60, 100, 150, 1000, 3000}) {
    TimerRig rig;
    rig.PassAfter(0);  // sets the measuring point
    rig.processes = rig.renders = 0;
    for (uint64_t i = 0; i < 10 * passesPerSecond; ++i) rig.PassAfter(kFrequency / passesPerSecond);
    // 150 a second for ten seconds; summing fractions may leave the last one just short.
    EXPECT_GE(rig.processes, 1499) << passesPerSecond << " passes/s";
    EXPECT_LE(rig.processes, 1500) << passesPerSecond << " passes/s";
    EXPECT_EQ(rig.renders, int(10 * passesPerSecond));
  }
}

TEST(PowerTimer, RenderComesFirstAndTicksKeepTheirFraction) {
  TimerRig rig;
  EXPECT_EQ(rig.PassAfter(0), "R") << "the first pass renders and measures nothing";
  // 60 passes a second: 2.5 ticks a pass, alternating 2 and 3.
  EXPECT_EQ(rig.PassAfter(kFrequency / 60), "RPP");
  EXPECT_NEAR(rig.timer.Accumulator(), 0.5, 1e-6);
  EXPECT_EQ(rig.PassAfter(kFrequency / 60), "RPPP");
  rig.timer.MayRealTime = true;
  EXPECT_EQ(rig.PassAfter(kFrequency / 60), "RPPT");
}

TEST(PowerTimer, StallsRunAtMostEightTicksAndLongStallsExactlyOne) {
  TimerRig rig;
  rig.PassAfter(0);
  EXPECT_EQ(rig.PassAfter(kFrequency), "RPPPPPPPP") << "one second due 150, capped at 8";
  EXPECT_DOUBLE_EQ(rig.timer.Accumulator(), 0.0);
  EXPECT_EQ(rig.PassAfter(kFrequency / 10), "RPPPPPPPP") << "R = 10: 15 due, capped";
  // Leave a fraction behind, then stall for more than two seconds (R rounds to 0): the
  // accumulator becomes 1, the fraction is not added.
  rig.PassAfter(kFrequency / 60);
  ASSERT_DOUBLE_EQ(rig.timer.Accumulator(), 0.5);
  EXPECT_EQ(rig.PassAfter(kFrequency * 5 / 2), "RP");
  EXPECT_DOUBLE_EQ(rig.timer.Accumulator(), 0.0);
  EXPECT_EQ(rig.PassAfter(kFrequency * 1000), "RP");
  // Just under two seconds: R = round(0.5x) = 1 is still a rate: 150 due, capped.
  EXPECT_EQ(rig.PassAfter(kFrequency * 2 - 10), "RPPPPPPPP");
  // No time at all: the largest rate, practically nothing due.
  EXPECT_EQ(rig.PassAfter(0), "R");
}

TEST(PowerTimer, InactiveHoldsRendersBackButNotTicks) {
  TimerRig rig;
  int activations = 0, deactivations = 0;
  rig.timer.OnAppActivate = [&] { ++activations; };
  rig.timer.OnAppDeactivate = [&] { ++deactivations; };
  rig.PassAfter(0);
  rig.timer.AppDeactivated();
  EXPECT_FALSE(rig.timer.AppActive());
  EXPECT_EQ(deactivations, 1);
  EXPECT_EQ(rig.PassAfter(kFrequency / 60), "PP");
  rig.timer.AppActivated();
  EXPECT_EQ(activations, 1);
  EXPECT_EQ(rig.PassAfter(kFrequency / 60), "RPPP");
}

TEST(PowerTimer, SwitchesGateEachEvent) {
  TimerRig rig;
  rig.PassAfter(0);
  rig.timer.MayRender = false;
  EXPECT_EQ(rig.PassAfter(kFrequency / 60), "PP");
  rig.timer.MayRender = true;
  rig.timer.MayProcess = false;
  EXPECT_EQ(rig.PassAfter(kFrequency / 60), "R");
  // Units due while processing was off are gone, not saved up.
  rig.timer.MayProcess = true;
  EXPECT_EQ(rig.PassAfter(kFrequency / 60), "RPP");
  // All off: the pass does nothing, not even read the counter.
  rig.timer.MayRender = rig.timer.MayProcess = false;
  int reads = 0;
  rig.timer.Counter = [&] {
    ++reads;
    return rig.now;
  };
  EXPECT_EQ(rig.PassAfter(kFrequency), "");
  EXPECT_EQ(reads, 0);
}

// A frame cap limits the renders only: with passes every millisecond, each cap gives exactly its
// frames a second and the ticks stay at 150; passes slower than the cap render every time.
TEST(PowerTimer, FrameCapLimitsRendersNotTicks) {
  struct Case {
    int32_t cap;
    uint64_t passesPerSecond;
    int renders;  // in ten seconds
  } cases[] = {{60, 1000, 600},  {120, 1000, 1200}, {144, 1000, 1440}, {0, 1000, 10000},
               {144, 100, 1000}, {60, 3000, 600},   {60, 150, 600}};
  for (const Case& c : cases) {
    TimerRig rig;
    rig.timer.MaxFps = c.cap;
    rig.PassAfter(0);
    rig.processes = rig.renders = 0;
    for (uint64_t i = 0; i < 10 * c.passesPerSecond; ++i) rig.PassAfter(kFrequency / c.passesPerSecond);
    const std::string what =
        "cap " + std::to_string(c.cap) + ", " + std::to_string(c.passesPerSecond) + " passes/s";
    EXPECT_EQ(rig.renders, c.renders) << what;
    EXPECT_GE(rig.processes, 1499) << what;
    EXPECT_LE(rig.processes, 1500) << what;
  }
}

TEST(PowerTimer, FrameCapSpacesFramesAndCanChangeAtOnce) {
  TimerRig rig;
  rig.timer.MaxFps = 60;
  EXPECT_EQ(rig.PassAfter(0), "R") << "the first pass renders";
  // 4 ms passes: a frame every 16.67 ms, so at 20 ms, then 36, 52 (the 0.67s add up).
  std::string frames;
  for (int i = 0; i < 15; ++i)
    frames += rig.PassAfter(kFrequency / 250).find('R') != std::string::npos ? 'R' : '.';
  EXPECT_EQ(frames, "....R...R...R..");
  // A stall: one frame, no burst after it.
  EXPECT_EQ(rig.PassAfter(kFrequency * 3).substr(0, 2), "RP");
  EXPECT_EQ(rig.PassAfter(kFrequency / 250), "R") << "the late frame made up once";
  EXPECT_EQ(rig.PassAfter(kFrequency / 250).find('R'), std::string::npos);
  // The cap lifted: every pass renders again; set again, it starts with a frame.
  rig.timer.MaxFps = 0;
  EXPECT_EQ(rig.PassAfter(kFrequency / 1000), "R");
  EXPECT_EQ(rig.PassAfter(kFrequency / 1000), "R");
  rig.timer.MaxFps = 144;
  EXPECT_EQ(rig.PassAfter(kFrequency / 1000), "R");
  EXPECT_EQ(rig.PassAfter(kFrequency / 1000), "");
}

// The message loop, driven by hand on the offscreen device.
struct LoopRig {
  std::unique_ptr<TPowerDraw> device = MakeOffscreenDevice();
  TimerRig timerRig;
  TApplication app;
  TFormEvents form;
  std::string calls;

  LoopRig() {
    form.OnCloseQuery = [this](bool& canClose) {
      calls += "Q";
      canClose = allowClose;
    };
    form.OnClose = [this] { calls += "C"; };
  }
  bool allowClose = true;
  bool Step() {
    timerRig.now += kFrequency / 60;
    return app.Step(*device, timerRig.timer, form);
  }
};

TEST(MessageLoop, TerminateBeforeRunEndsAtFirstTurnWithoutAPass) {
  LoopRig rig;
  ASSERT_NE(rig.device, nullptr);
  rig.app.Terminate();
  rig.app.Run(*rig.device, rig.timerRig.timer, rig.form);
  EXPECT_EQ(rig.timerRig.renders, 0);
  EXPECT_EQ(rig.timerRig.processes, 0);
  EXPECT_EQ(rig.calls, "");
}

TEST(MessageLoop, CloseRunsQueryThenCloseOnce) {
  LoopRig rig;
  ASSERT_NE(rig.device, nullptr);
  EXPECT_TRUE(rig.Step());
  EXPECT_EQ(rig.timerRig.renders, 1);

  // A refused close keeps the loop going.
  rig.allowClose = false;
  rig.app.CloseForm();
  EXPECT_TRUE(rig.Step());
  EXPECT_EQ(rig.calls, "Q");
  EXPECT_EQ(rig.timerRig.renders, 2);

  rig.allowClose = true;
  rig.app.CloseForm();
  rig.app.CloseForm();
  EXPECT_FALSE(rig.Step());
  EXPECT_EQ(rig.calls, "QQC");
  EXPECT_TRUE(rig.app.Terminated());
  EXPECT_EQ(rig.timerRig.renders, 2) << "no pass once closed";
  rig.app.CloseForm();
  EXPECT_FALSE(rig.Step());
  EXPECT_EQ(rig.calls, "QQC");
}

TEST(MessageLoop, RunEndsAfterACloseAskedFromATick) {
  LoopRig rig;
  ASSERT_NE(rig.device, nullptr);
  // The quit scene's tick asks the form to close; the ticks left in that pass still run,
  // and the close follows at the next turn.
  rig.timerRig.timer.OnProcess = [&] {
    ++rig.timerRig.processes;
    rig.timerRig.now += kFrequency / 60;
    if (rig.timerRig.processes == 20) rig.app.CloseForm();
  };
  rig.timerRig.timer.OnRender = [&] {
    ++rig.timerRig.renders;
    rig.timerRig.now += kFrequency / 60;
  };
  rig.app.Run(*rig.device, rig.timerRig.timer, rig.form);
  EXPECT_EQ(rig.calls, "QC");
  EXPECT_GE(rig.timerRig.processes, 20);
  EXPECT_LE(rig.timerRig.processes, 20 + 7);
}

// The loop never spins on nothing: with the timer off, or out of focus where no frame is drawn
// and no tick does anything, it waits for input between turns.
TEST(MessageLoop, WaitsBetweenTurnsOnlyWhenNothingIsDrawn) {
  TPowerTimer timer;
  timer.FPS = 150;
  EXPECT_EQ(TApplication::IdleWait(timer), 10u) << "timer off";
  timer.MayRender = timer.MayProcess = true;
  EXPECT_EQ(TApplication::IdleWait(timer), 0u) << "playing";
  timer.AppDeactivated();
  EXPECT_EQ(TApplication::IdleWait(timer), 6u) << "out of focus: until the next tick";
  timer.AppActivated();
  EXPECT_EQ(TApplication::IdleWait(timer), 0u) << "back in focus";
}

// Under a frame cap the loop sleeps between turns until the next frame or tick is due.
TEST(MessageLoop, WaitsForTheNextFrameOrTickUnderAFrameCap) {
  TimerRig rig;
  rig.timer.MaxFps = 60;
  rig.timer.MayProcess = false;
  rig.PassAfter(0);
  EXPECT_EQ(TApplication::IdleWait(rig.timer), 17u) << "16.67 ms to the next frame";
  rig.now += kFrequency / 100;
  EXPECT_EQ(TApplication::IdleWait(rig.timer), 7u) << "10 ms of them gone";
  rig.now += kFrequency / 100;
  EXPECT_EQ(TApplication::IdleWait(rig.timer), 0u) << "overdue";
  EXPECT_EQ(rig.PassAfter(0), "R");
  // Ticks come every 6.67 ms, sooner than frames.
  rig.timer.MayProcess = true;
  EXPECT_EQ(rig.PassAfter(kFrequency / 1000), "");
  EXPECT_EQ(TApplication::IdleWait(rig.timer), 6u) << "a tick due in 5.67 ms";
  // Out of focus no frame is drawn: the wait is the tick's; uncapped there is none.
  rig.timer.MayProcess = false;
  rig.timer.AppDeactivated();
  EXPECT_EQ(TApplication::IdleWait(rig.timer), 6u);
  rig.timer.AppActivated();
  rig.timer.MaxFps = 0;
  EXPECT_EQ(TApplication::IdleWait(rig.timer), 0u);
}

TEST(MessageLoop, VirtualKeyCodes) {
  struct Case {
    int32_t sdl;
    uint16_t vk;
  } cases[] = {
      {SDLK_a, 65},        {SDLK_p, 80},      {SDLK_r, 82},        {SDLK_z, 90},      {SDLK_0, 48},
      {SDLK_9, 57},        {SDLK_F1, 112},    {SDLK_F2, 113},      {SDLK_F3, 114},    {SDLK_F12, 123},
      {SDLK_ESCAPE, 27},   {SDLK_RETURN, 13}, {SDLK_KP_ENTER, 13}, {SDLK_SPACE, 32},  {SDLK_TAB, 9},
      {SDLK_BACKSPACE, 8}, {SDLK_LEFT, 37},   {SDLK_UP, 38},       {SDLK_RIGHT, 39},  {SDLK_DOWN, 40},
      {SDLK_LSHIFT, 16},   {SDLK_RSHIFT, 16}, {SDLK_LCTRL, 17},    {SDLK_RALT, 18},   {SDLK_DELETE, 46},
      {SDLK_KP_0, 96},     {SDLK_KP_9, 105},  {SDLK_MINUS, 189},   {SDLK_UNKNOWN, 0}, {SDLK_MUTE, 0},
      {SDLK_F24 + 1, 0},   {-1, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(VirtualKeyFromSdl(c.sdl), c.vk) << "SDL key " << c.sdl;
}

// SDL's event queue works without a display: synthetic events go through the same
// translation as real ones.
TEST(MessageLoop, TranslatesSdlEventsIntoFormEvents) {
  LoopRig rig;
  ASSERT_NE(rig.device, nullptr);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  std::string got;
  rig.form.OnMouseMove = [&](TShiftState s, int32_t x, int32_t y) {
    got += "move " + std::to_string(s) + " " + std::to_string(x) + "," + std::to_string(y) + ";";
  };
  rig.form.OnMouseDown = [&](int32_t b, TShiftState s, int32_t x, int32_t y) {
    got += "down " + std::to_string(b) + " " + std::to_string(s) + " " + std::to_string(x) + "," +
           std::to_string(y) + ";";
  };
  rig.form.OnMouseUp = [&](int32_t b, TShiftState s, int32_t, int32_t) {
    got += "up " + std::to_string(b) + " " + std::to_string(s) + ";";
  };
  rig.form.OnKeyDown = [&](uint16_t& key, TShiftState s) {
    got += "key " + std::to_string(key) + " " + std::to_string(s) + ";";
  };
  rig.form.OnActivate = [&] { got += "activate;"; };
  rig.form.OnDeactivate = [&] { got += "deactivate;"; };

  auto push = [](SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); };
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = 120;
  e.motion.y = 450;
  e.motion.state = SDL_BUTTON_RMASK;
  push(e);
  e = {};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 7;
  e.button.y = 9;
  push(e);
  e.button.button = SDL_BUTTON_X1;  // no such button on the form
  push(e);
  e.type = SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_LEFT;
  push(e);
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_MIDDLE;
  push(e);
  e = {};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_F2;
  e.key.keysym.mod = KMOD_LSHIFT | KMOD_RCTRL;
  push(e);
  e.key.repeat = 1;  // held keys repeat as key downs
  push(e);
  e.key.keysym.sym = SDLK_MUTE;  // no virtual key: delivered as 0, which only the pause heeds
  push(e);
  e = {};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  push(e);
  e.window.event = SDL_WINDOWEVENT_MINIMIZED;  // already inactive: reported once
  push(e);
  e.window.event = SDL_WINDOWEVENT_RESTORED;
  push(e);

  EXPECT_TRUE(rig.Step());
  EXPECT_EQ(got,
            "move 16 120,450;"
            "down 0 24 7,9;"  // ssLeft joins the held right button
            "up 0 16;"
            "down 2 48 7,9;"
            "key 113 5;key 113 5;key 0 5;"
            "deactivate;activate;");
  EXPECT_TRUE(rig.timerRig.timer.AppActive());

  e = {};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_CLOSE;
  push(e);
  EXPECT_FALSE(rig.Step());
  EXPECT_EQ(rig.calls, "QC");

  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

// Key releases, and repeats told apart from presses for a form that asks. An Alt held back
// until its release is pressed, then let go; the Alt of Alt+Enter, never pressed for the form,
// is not let go either; a key pressed before the game had the focus is let go all the same.
TEST(MessageLoop, KeysAreLetGoOnceForEachPressAndRepeatApart) {
  LoopRig rig;
  ASSERT_NE(rig.device, nullptr);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  std::string got;
  const auto note = [&](const char* what) {
    return [&got, what](uint16_t& key, TShiftState s) {
      got += std::string(what) + " " + std::to_string(key) + ((s & ssAlt) != 0 ? " alt;" : ";");
    };
  };
  rig.form.OnKeyDown = note("down");
  rig.form.OnKeyRepeat = note("repeat");
  rig.form.OnKeyUp = note("up");
  const auto key = [](Uint32 type, SDL_Keycode sym, Uint16 mod = KMOD_NONE, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  };
  key(SDL_KEYDOWN, SDLK_f);
  key(SDL_KEYDOWN, SDLK_f, KMOD_NONE, true);
  key(SDL_KEYDOWN, SDLK_f, KMOD_NONE, true);
  key(SDL_KEYUP, SDLK_f);
  key(SDL_KEYDOWN, SDLK_LALT, KMOD_LALT);  // alone
  key(SDL_KEYDOWN, SDLK_LALT, KMOD_LALT, true);
  key(SDL_KEYUP, SDLK_LALT);
  key(SDL_KEYDOWN, SDLK_LALT, KMOD_LALT);  // into Alt+Enter
  key(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT);
  key(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT, true);
  key(SDL_KEYUP, SDLK_RETURN, KMOD_LALT);
  key(SDL_KEYUP, SDLK_LALT);
  key(SDL_KEYUP, SDLK_g);  // pressed before the game had the focus
  EXPECT_TRUE(rig.Step());
  EXPECT_EQ(got,
            "down 70;repeat 70;repeat 70;up 70;"
            "down 18 alt;up 18;"
            "down 13 alt;up 13 alt;"
            "up 71;");

  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

// A headset pulled out and put back: the loop closes the lost device and opens the default one
// when a device comes back, with a log line each; a microphone and another program's device
// change nothing.
TEST(MessageLoop, FollowsTheSoundDeviceGoingAndComing) {
  LoopRig rig;
  ASSERT_NE(rig.device, nullptr);
  TTempDir dir;
  SetEnv("SDL_AUDIODRIVER", "disk");
  SetEnv("SDL_DISKAUDIOFILE", (dir.Str() + "out.raw").c_str());
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
  ASSERT_EQ(Audio::Open({}), "");
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  std::string log;
  rig.form.OnSoundDeviceChange = [&](const std::string& line) { log += line + ";"; };
  auto push = [](Uint32 type, Uint32 which, bool capture) {
    SDL_Event e{};
    e.type = type;
    e.adevice.which = which;
    e.adevice.iscapture = capture;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  };
  const uint32_t ours = Audio::DeviceId();
  ASSERT_NE(ours, 0u);
  push(SDL_AUDIODEVICEADDED, 0, false);  // ours is there: nothing to do
  push(SDL_AUDIODEVICEREMOVED, ours + 1, false);
  push(SDL_AUDIODEVICEREMOVED, ours, true);  // a microphone with the same number
  EXPECT_TRUE(rig.Step());
  EXPECT_EQ(log, "");
  EXPECT_EQ(Audio::DeviceId(), ours);

  push(SDL_AUDIODEVICEREMOVED, ours, false);
  push(SDL_AUDIODEVICEADDED, 0, true);  // a microphone is no way out
  EXPECT_TRUE(rig.Step());
  EXPECT_EQ(log, "Sound is off: the audio device was removed;");
  EXPECT_EQ(Audio::DeviceId(), 0u);
  EXPECT_TRUE(Audio::IsOpen()) << "the mixer waits for a device";

  push(SDL_AUDIODEVICEADDED, 0, false);
  push(SDL_AUDIODEVICEADDED, 1, false);  // already taken care of
  EXPECT_TRUE(rig.Step());
  EXPECT_EQ(log, "Sound is off: the audio device was removed;Sound is on again: an audio device was added;");
  EXPECT_NE(Audio::DeviceId(), 0u);

  Audio::Close();
  UnsetEnv("SDL_AUDIODRIVER");
  UnsetEnv("SDL_DISKAUDIOFILE");
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

}  // namespace

namespace {

// The default error reporter used when an input handler fails: one line on stderr, and no
// message box without a window (none is open here).
TEST(MessageLoop, ReportErrorWritesOneLineToStderr) {
  SetErrorBoxesEnabled(true);
  testing::internal::CaptureStderr();
  ReportError("Stream read error");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Vorlix: Stream read error\n");
  SetErrorBoxesEnabled(false);
}

}  // namespace
