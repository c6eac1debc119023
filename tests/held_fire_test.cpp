// Hold to fire: when the shots of a hold are due (presses, releases, several inputs, the hold
// dropped, an input bound elsewhere while held), and the option through the real main form: a
// held right button, a held fire key with its repeats and a held trigger, with the option on
// and off, and the holds the pause and the lost focus end.
#include "app/held_fire.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "game/game_scene.h"
#include "game/new_game.h"
#include "game/world.h"
#include "platform/clock.h"
#include "platform/draw_reference.h"
#include "platform/error_report.h"
#include "platform/gamepad.h"
#include "platform/random.h"
#include "platform/window_loop.h"
#include "tests/build_paths.h"
#include "tests/test_support.h"

namespace fs = std::filesystem;

namespace {

constexpr TInput kRight{TInputKind::MouseDown, mbRight};
constexpr TInput kLeft{TInputKind::MouseDown, mbLeft};
constexpr TInput kTrigger{TInputKind::PadButton, static_cast<int32_t>(TPadButton::RightTrigger)};
constexpr TInput kShoulder{TInputKind::PadButton, static_cast<int32_t>(TPadButton::RightShoulder)};
constexpr TInput kSpace{TInputKind::Key, 32};

// What happens after a tick (0: before the first one).
struct TStep {
  enum TWhat { Press, Release, Drop, Unbind } What;
  int32_t AfterTick;
  TInput Input{};
  TInputContext Context = TInputContext::Game;
};

TStep Press(int32_t t, TInput input, TInputContext context = TInputContext::Game) {
  return {TStep::Press, t, input, context};
}
TStep Release(int32_t t, TInput input) {
  return {TStep::Release, t, input};
}
TStep Drop(int32_t t) {
  return {TStep::Drop, t};
}
// The options bind the input to nothing.
TStep Unbind(int32_t t, TInput input) {
  return {TStep::Unbind, t, input};
}

TEST(HeldFire, ShotsOfAHoldComeWhenDue) {
  const struct {
    const char* name;
    std::vector<TStep> steps;
    std::vector<int32_t> shots;  // the ticks whose Tick says a shot is due
  } cases[] = {
      {"a hold shoots every 19 ticks after the press's own shot", {Press(0, kRight)}, {20, 39, 58, 77, 96}},
      {"a press later on", {Press(33, kRight)}, {53, 72, 91}},
      {"released after two shots", {Press(0, kRight), Release(45, kRight)}, {20, 39}},
      {"released the tick before its first", {Press(0, kRight), Release(19, kRight)}, {}},
      {"a quick click", {Press(0, kRight), Release(0, kRight)}, {}},
      {"pressed again after a release starts afresh",
       {Press(0, kRight), Release(25, kRight), Press(30, kRight)},
       {20, 50, 69, 88}},
      {"the trigger and the shoulder",
       {Press(0, kTrigger), Release(25, kTrigger), Press(50, kShoulder)},
       {20, 70, 89}},
      {"a rebound key", {Press(0, kSpace)}, {20, 39, 58, 77, 96}},
      // Two inputs together shoot no faster: the second's press shoots and the hold goes on
      // from that shot, whichever of them stays down.
      {"mouse and trigger together",
       {Press(0, kRight), Press(30, kTrigger), Release(60, kRight)},
       {20, 50, 69, 88}},
      {"the second let go first",
       {Press(0, kRight), Press(10, kTrigger), Release(40, kTrigger)},
       {30, 49, 68, 87}},
      {"both let go",
       {Press(0, kRight), Press(10, kTrigger), Release(40, kTrigger), Release(40, kRight)},
       {30}},
      // Two controllers hold the same button: one letting go leaves the other's hold.
      {"one button held twice",
       {Press(0, kShoulder), Press(5, kShoulder), Release(30, kShoulder)},
       {25, 44, 63, 82}},
      {"a release of what was not held",
       {Press(0, kRight), Release(10, kLeft), Release(12, kTrigger)},
       {20, 39, 58, 77, 96}},
      {"dropped (pause, menu, focus)", {Press(0, kRight), Drop(30)}, {20}},
      {"dropped, then released and pressed again",
       {Press(0, kRight), Drop(30), Release(50, kRight), Press(60, kRight)},
       {20, 80, 99}},
      {"bound to nothing while held", {Press(0, kSpace), Unbind(30, kSpace)}, {20}},
      {"the other input holds on when one is bound elsewhere",
       {Press(0, kSpace), Press(0, kRight), Unbind(30, kSpace)},
       {20, 39, 58, 77, 96}},
      {"not bound to Fire", {Press(0, kLeft), Press(0, TInput{TInputKind::Key, 'F'})}, {}},
      {"pressed where it means something else", {Press(0, kTrigger, TInputContext::Pause)}, {}},
      {"pressed in the menu", {Press(0, kRight, TInputContext::Menu)}, {}},
  };
  constexpr int32_t kTicks = 100;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TBindings bindings = DefaultBindings();
    bindings.Items.push_back({TInputContext::Game, kSpace, TActionKind::Fire});
    THeldFire held(bindings);
    std::vector<int32_t> shots;
    // The ticks that carried a shot, the presses' included: no hold's shot comes sooner than
    // kHeldFireTicks after the last one.
    std::optional<int32_t> lastShot;
    for (int32_t tick = 0; tick <= kTicks; ++tick) {
      if (tick > 0 && held.Tick(TInputContext::Game)) {
        shots.push_back(tick);
        if (lastShot) {
          EXPECT_GE(tick - *lastShot, kHeldFireTicks) << "tick " << tick;
        }
        lastShot = tick;
      }
      for (const TStep& s : c.steps) {
        if (s.AfterTick != tick) continue;
        switch (s.What) {
          case TStep::Press:
            if (held.Fires(s.Context, s.Input)) lastShot = tick + 1;  // the click's own shot
            held.Press(s.Context, s.Input);
            break;
          case TStep::Release:
            held.Release(s.Input);
            break;
          case TStep::Drop:
            held.Drop();
            break;
          case TStep::Unbind:
            std::erase_if(bindings.Items, [&](const TBinding& b) { return b.Input == s.Input; });
            break;
        }
      }
    }
    EXPECT_EQ(shots, c.shots);
  }
}

// A key pressed with Alt and let go without it, or the other way round, is the same key.
TEST(HeldFire, AltMakesNoOtherKey) {
  TBindings bindings = DefaultBindings();
  bindings.Items.push_back({TInputContext::Game, kSpace, TActionKind::Fire});
  THeldFire held(bindings);
  held.Press(TInputContext::Game, TInput{TInputKind::Key, 32, true});
  EXPECT_TRUE(held.Holding());
  held.Release(kSpace);
  EXPECT_FALSE(held.Holding());
}

// The tick count and the frame timer's counter follow one recorded clock, held still: the
// loop's turns only deliver input, and each tick is taken by hand.
class TStillTime {
 public:
  TStillTime() {
    SetTickSource([] { return 1000000u; });
    SetCounterSource([] { return uint64_t{0}; });
  }
  ~TStillTime() {
    SetTickSource(nullptr);
    SetCounterSource(nullptr);
  }
};

// The real main form in the game, its player's new bullets counted tick by tick.
class HoldToFireShell : public ::testing::Test {
 protected:
  void SetUp() override {
    SetErrorBoxesEnabled(false);
    fs::copy(fs::path(BinaryDir()) / "img", dir.Path() / "img", fs::copy_options::recursive);
    form.emplace(app, dir.Str(), /*offscreen=*/true);
    form->FormCreate({"vorlix", "nosound"});
    ASSERT_FALSE(app.Terminated());
    events = form->Events();
    SetDrawDryRun(form->PDraw, true);
    form->Game().World = TWorld{};
    RandSeed(7);
    GenerateWorld(form->Game().World);
    form->Scenes().Apply(TSceneRequest::Switch(TSceneId::Game));
    form->Bindings.Items.push_back({TInputContext::Game, kSpace, TActionKind::Fire});
  }
  void TearDown() override {
    pad.reset();
    form.reset();
  }

  // One turn of the message loop: the input queued reaches the form.
  void Turn() { app.Step(form->PDraw, form->PTimer, events); }
  // Game ticks; the ticks whose world has a bullet of the player's fresh from its first step.
  void Ticks(int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      form->PTimerProcess();
      ++tick;
      const TWorld& w = form->Game().World;
      for (int32_t b = 0; b < w.Bullets.Count; ++b) {
        const TMapBullet& bullet = w.Bullets.Items[b];
        if (bullet.Owner == 0 && bullet.Travelled == Abs(bullet.StepX) + Abs(bullet.StepY))
          shots.push_back(tick);
      }
    }
  }
  void RightDown() { form->FormMouseDown(mbRight, ssRight, 400, 100); }
  void RightUp() { form->FormMouseUp(mbRight, 0, 400, 100); }
  void Key(uint16_t key) { form->FormKeyDown(key, 0); }

  TStillTime time;
  TTempDir dir;
  TApplication app;
  std::optional<Tfmain> form;
  TFormEvents events;
  std::optional<TVirtualGamepad> pad;
  int32_t tick = 0;
  std::vector<int32_t> shots;
};

TEST_F(HoldToFireShell, AHeldRightButtonFiresOnWithTheOptionAndOnceWithout) {
  for (const bool option : {false, true}) {
    SCOPED_TRACE(option ? "hold to fire" : "without");
    form->HoldToFire = option;
    tick = 0;
    shots.clear();
    Ticks(10);
    RightDown();
    Ticks(50);
    RightUp();
    Ticks(40);
    EXPECT_EQ(shots, (option ? std::vector<int32_t>{11, 30, 49} : std::vector<int32_t>{11}));
  }
}

TEST_F(HoldToFireShell, ThePauseAndTheLostFocusEndTheHold) {
  form->HoldToFire = true;
  RightDown();
  Ticks(25);
  Key(VK_P);
  ASSERT_EQ(form->CurrentScene(), TSceneId::Pause);
  Ticks(5);
  Key('A');  // any key resumes
  ASSERT_EQ(form->CurrentScene(), TSceneId::Game);
  Ticks(40);
  EXPECT_EQ(shots, (std::vector<int32_t>{1, 20})) << "still held, but paused since";

  RightUp();
  RightDown();
  Ticks(25);
  form->FormDeactivate();
  form->FormActivate();
  Ticks(40);
  EXPECT_EQ(shots, (std::vector<int32_t>{1, 20, 71, 90})) << "still held, but out of focus since";
}

// Through the real keyboard path: the repeats of a held fire key shoot as presses without the
// option, and not at all with it, where the hold shoots instead until the key is let go.
TEST_F(HoldToFireShell, AFireKeysRepeatsArePressesOnlyWithoutTheOption) {
  TSyntheticInput keyboard;
  for (const bool option : {false, true}) {
    SCOPED_TRACE(option ? "hold to fire" : "without");
    form->HoldToFire = option;
    tick = 0;
    shots.clear();
    ASSERT_TRUE(keyboard.KeyDown(SdlKeycodeFromVirtualKey(32)));
    Turn();
    Ticks(30);
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(keyboard.KeyRepeat(SdlKeycodeFromVirtualKey(32)));
      Turn();
      Ticks(2);
    }
    ASSERT_TRUE(keyboard.KeyUp(SdlKeycodeFromVirtualKey(32)));
    Turn();
    Ticks(40);
    EXPECT_EQ(shots, (option ? std::vector<int32_t>{1, 20} : std::vector<int32_t>{1, 31, 33, 35}));
  }
}

// Through the real controller path: the trigger held shoots on, let go it stops.
TEST_F(HoldToFireShell, AHeldTriggerFiresOnUntilLetGo) {
  form->HoldToFire = true;
  ASSERT_EQ(app.Gamepads().Open(""), "");
  pad.emplace();
  Turn();
  pad->Trigger(TPadButton::RightTrigger, 1.0);
  Turn();
  Ticks(45);
  pad->Trigger(TPadButton::RightTrigger, 0.3);
  Turn();
  Ticks(20);
  EXPECT_EQ(shots, (std::vector<int32_t>{1, 20, 39, 58})) << "still pulled a little";
  pad->Trigger(TPadButton::RightTrigger, 0.1);
  Turn();
  Ticks(40);
  EXPECT_EQ(shots, (std::vector<int32_t>{1, 20, 39, 58}));
}

}  // namespace
