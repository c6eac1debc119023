// The options screen's content apart from its drawing: rebinding with swaps, the rows each page
// offers, stepping values at their ends, and the wait for a new input.
#include <gtest/gtest.h>

#include <algorithm>

#include "settings/bindings.h"
#include "settings/rebinding.h"
#include "menus/options_menu.h"
#include "platform/gamepad.h"
#include "platform/types.h"

namespace {

constexpr uint16_t kF5 = 116;  // the virtual-key code

TInput Key(uint16_t code, bool alt = false) {
  return TInput{TInputKind::Key, code, alt};
}
TInput Pad(TPadButton button) {
  return TInput{TInputKind::PadButton, static_cast<int32_t>(button)};
}
TInput Mouse(int32_t button) {
  return TInput{TInputKind::MouseDown, button};
}
// Rebinding works on a screen and action pair, since the same action can hold different inputs on
// different screens. This fixes the screen to the game's.
constexpr TRebindable kGame(TActionKind action) {
  return TRebindable{TInputContext::Game, action};
}

// An empty result means the input does nothing on that screen. It compares unequal to any action,
// so the tests can check it directly against an action or against std::nullopt.
std::optional<TActionKind> Means(const TBindings& table, TInputContext context, TInput input) {
  return table.Find(context, input);
}

TEST(Rebinding, TheOffersCoverEveryScreensPressesButNotPointingOrTheOptionsOwn) {
  const auto list = RebindableActions();
  // The search compares the whole pair, so an action offered on one screen does not count as
  // offered on another.
  const auto has = [&](TInputContext c, TActionKind a) {
    return std::find(list.begin(), list.end(), TRebindable{c, a}) != list.end();
  };
  EXPECT_TRUE(has(TInputContext::Game, TActionKind::Fire));
  EXPECT_TRUE(has(TInputContext::Game, TActionKind::WalkTo));
  EXPECT_TRUE(has(TInputContext::Game, TActionKind::QuickSave));
  EXPECT_TRUE(has(TInputContext::Menu, TActionKind::MenuNext));
  EXPECT_TRUE(has(TInputContext::Pause, TActionKind::Resume));
  EXPECT_FALSE(has(TInputContext::Game, TActionKind::Aim));
  EXPECT_FALSE(has(TInputContext::Menu, TActionKind::Select));
  EXPECT_FALSE(has(TInputContext::Options, TActionKind::MenuBack));
  EXPECT_FALSE(has(TInputContext::None, TActionKind::FullScreen));
}

// Each row asks whether an input may go into one column for one action. The answer depends on all
// three: the right mouse button suits the walk, a key does not, and a button release is refused
// even where the press would do.
TEST(Rebinding, WhatEachColumnTakes) {
  struct Case {
    TActionKind Action;
    TBindingColumn Column;
    TInput Input;
    bool Accepted;
  };
  using enum TActionKind;
  const auto keys = TBindingColumn::KeyboardMouse;
  const auto pad = TBindingColumn::Gamepad;
  const Case cases[] = {
      {QuickSave, keys, Key(kF5), true},
      {QuickSave, keys, Mouse(mbMiddle), true},
      {QuickSave, keys, Key(VK_ESCAPE), false},  // Escape cancels the wait
      {QuickSave, keys, Pad(TPadButton::X), false},
      {QuickSave, pad, Pad(TPadButton::X), true},  // only by the player's own choice
      {QuickSave, pad, Key(kF5), false},
      {WalkTo, keys, Mouse(mbRight), true},
      {WalkTo, keys, Key(VK_SPACE), false},  // a key has no point to walk to
      {WalkTo, pad, Pad(TPadButton::A), false},  // the walk is the left stick's
      {Fire, keys, TInput{TInputKind::MouseUp, mbRight}, false},
      {Fire, keys, TInput{TInputKind::AnyKey, 0}, false},
  };
  // The message names the action, column and code, because the expectation alone would not tell
  // which row of the table failed.
  for (const Case& c : cases)
    EXPECT_EQ(Accepts(c.Action, c.Column, c.Input), c.Accepted)
        << ActionLabel(c.Action) << " " << static_cast<int>(c.Column) << " " << c.Input.Code;
}

TEST(Rebinding, ANewKeyReplacesTheColumnAndTheOldOneDoesNothing) {
  TBindings table = DefaultBindings();
  // Rebind changes the table in place and returns the line for the player. F5 had no action on the
  // game screen, so the line carries no swap part.
  const std::string line = Rebind(table, kGame(TActionKind::QuickSave), TBindingColumn::KeyboardMouse, Key(kF5));
  EXPECT_EQ(line, "Quick save: F5");
  EXPECT_EQ(Means(table, TInputContext::Game, Key(kF5)), TActionKind::QuickSave);
  // F2 was the old key for the quick save. The new key replaces what the column held instead of
  // joining it, so F2 is left without a meaning here.
  EXPECT_EQ(Means(table, TInputContext::Game, Key(VK_F2)), std::nullopt);
  // The gamepad column and the other screens are untouched.
  EXPECT_EQ(ColumnInputs(table, kGame(TActionKind::QuickSave), TBindingColumn::Gamepad).size(), 0u);
  EXPECT_EQ(Means(table, TInputContext::Menu, Key(VK_M)), TActionKind::Mute);
}

// The steps build on one table, so their order matters. Pause had P and Mute had M. Once Pause
// takes M, Mute receives P, so neither action loses its key. The menu screen has its own binding
// for M, which stays on Mute.
TEST(Rebinding, AKeyAnotherActionHadIsSwappedOnThatScreenOnly) {
  TBindings table = DefaultBindings();
  const std::string line = Rebind(table, kGame(TActionKind::Pause), TBindingColumn::KeyboardMouse, Key(VK_M));
  EXPECT_EQ(line, "Pause: M; M was on Mute, which now has P");
  EXPECT_EQ(Means(table, TInputContext::Game, Key(VK_M)), TActionKind::Pause);
  EXPECT_EQ(Means(table, TInputContext::Game, Key(VK_P)), TActionKind::Mute);
  EXPECT_EQ(Means(table, TInputContext::Menu, Key(VK_M)), TActionKind::Mute);
  // Swapping mouse buttons: the walk takes the right button, the fire the left.
  Rebind(table, kGame(TActionKind::WalkTo), TBindingColumn::KeyboardMouse, Mouse(mbRight));
  EXPECT_EQ(Means(table, TInputContext::Game, Mouse(mbRight)), TActionKind::WalkTo);
  EXPECT_EQ(Means(table, TInputContext::Game, Mouse(mbLeft)), TActionKind::Fire);
  // A key the walk cannot take is not handed to it: with fire on F, fire taking the walk's
  // button leaves the walk without one, and the line says so.
  Rebind(table, kGame(TActionKind::Fire), TBindingColumn::KeyboardMouse, Key('F'));
  // Fire now holds F and the walk holds the right button. A plain swap would give F to the walk,
  // but the walk accepts no keys, so its column ends up empty.
  const std::string line2 = Rebind(table, kGame(TActionKind::Fire), TBindingColumn::KeyboardMouse, Mouse(mbRight));
  EXPECT_EQ(line2, "Fire: Mouse Right; Mouse Right was on Walk, which now has none");
  EXPECT_TRUE(ColumnInputs(table, kGame(TActionKind::WalkTo), TBindingColumn::KeyboardMouse).empty());
  // F goes to neither side: Fire has given it up and the walk has refused it.
  EXPECT_EQ(Means(table, TInputContext::Game, Key('F')), std::nullopt);
}

// Fire starts with two buttons, the right trigger and the right shoulder, and Pause has Start. The
// swap hands over the column's buttons together, so both of Fire's old buttons now pause. The left
// stick is not a button and keeps walking.
TEST(Rebinding, TheGamepadColumnSwapsButtonsAndKeepsTheSticks) {
  TBindings table = DefaultBindings();
  Rebind(table, kGame(TActionKind::Fire), TBindingColumn::Gamepad, Pad(TPadButton::Start));
  EXPECT_EQ(Means(table, TInputContext::Game, Pad(TPadButton::Start)), TActionKind::Fire);
  EXPECT_EQ(Means(table, TInputContext::Game, Pad(TPadButton::RightTrigger)), TActionKind::Pause);
  EXPECT_EQ(Means(table, TInputContext::Game, Pad(TPadButton::RightShoulder)), TActionKind::Pause);
  EXPECT_EQ(Means(table, TInputContext::Game, TInput{TInputKind::PadStick, kLeftStick}), TActionKind::WalkTo);
}

// By default a binding for any key resumes the pause. It sits in the keyboard column, so putting
// Space there removes it and P stops working. Button B is in the gamepad column and still resumes.
TEST(Rebinding, ResumeOnOneKeyStopsAnyOtherKeyResuming) {
  TBindings table = DefaultBindings();
  Rebind(table, TRebindable{TInputContext::Pause, TActionKind::Resume}, TBindingColumn::KeyboardMouse,
         Key(VK_SPACE));
  EXPECT_EQ(Means(table, TInputContext::Pause, Key(VK_SPACE)), TActionKind::Resume);
  EXPECT_EQ(Means(table, TInputContext::Pause, Key(VK_P)), std::nullopt);
  EXPECT_EQ(Means(table, TInputContext::Pause, Pad(TPadButton::B)), TActionKind::Resume);
}

// The menu is built from the settings and the two flags, so it must stay declared after them:
// members are initialised in order of declaration. The callbacks capture this and read the flags
// when called, which lets a test change a flag after the menu exists.
struct OptionsMenuTest : ::testing::Test {
  TSettings settings;
  bool muted = false;
  bool rumble = true;
  TOptionsMenu menu{settings, TOptionsEnvironment{[this] { return muted; }, [this] { return rumble; }, {}, {}}};

  // A missing label is recorded as a failure, but the test runs on with row 0, because a fatal
  // assertion cannot be used in a function that returns a value. Later failures in the same test
  // may stem from that.
  int32_t RowOf(const std::string& label) const {
    const auto& rows = menu.Rows();
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i].Label == label) return static_cast<int32_t>(i);
    ADD_FAILURE() << "no row " << label;
    return 0;
  }
  void FocusOn(const std::string& label) { menu.FocusRow(RowOf(label)); }
  // The label is looked up afresh on each call, so a check made after a step or press sees the row
  // as it is then.
  const TOptionRow& Row(const std::string& label) const { return menu.Rows()[static_cast<size_t>(RowOf(label))]; }
};

// With the focus on the tabs, a step turns the page. One step back from Sound wraps to Controls,
// the next returns to Sound and the third reaches Display. A press moves on like a step to the
// right.
TEST_F(OptionsMenuTest, OpensOnTheSoundTabsAndTurnsPagesRoundBothWays) {
  EXPECT_EQ(menu.Page(), TOptionsPage::Sound);
  EXPECT_EQ(menu.Focus(), 0);
  menu.Step(-1);
  EXPECT_EQ(menu.Page(), TOptionsPage::Controls);
  menu.Step(1);
  menu.Step(1);
  EXPECT_EQ(menu.Page(), TOptionsPage::Display);
  menu.Press();
  EXPECT_EQ(menu.Page(), TOptionsPage::Game);
}

TEST_F(OptionsMenuTest, VolumesStepByTenStopAtTheEndsAndAPressGoesRound) {
  FocusOn("Master volume");
  EXPECT_EQ(menu.Step(1), TOptionsChange::MasterVolume);
  EXPECT_EQ(settings.MasterVolume, 100);
  EXPECT_EQ(menu.Step(-1), TOptionsChange::MasterVolume);
  EXPECT_EQ(settings.MasterVolume, 90);
  EXPECT_EQ(Row("Master volume").Value, "90 %");
  // From 90 the first press gives 100 and the second goes round to 0. The steps to the left that
  // follow stay at 0, since a step stops at the end where a press wraps.
  menu.Press();
  menu.Press();
  EXPECT_EQ(settings.MasterVolume, 0);
  for (int i = 0; i < 12; ++i) menu.Step(-1);
  EXPECT_EQ(settings.MasterVolume, 0);
  FocusOn("Ambience volume");
  EXPECT_EQ(menu.Step(-1), TOptionsChange::AmbienceVolume);
  EXPECT_EQ(settings.AmbienceVolume, 90);
  EXPECT_EQ(settings.EffectsVolume, 100);
}

TEST_F(OptionsMenuTest, MuteIsAskedOfTheShellAndShownAsItStands) {
  FocusOn("Mute (M on every screen)");
  EXPECT_EQ(Row("Mute (M on every screen)").Value, "Off");
  // The press just reports that a mute is wanted. The row's value comes from the callback, so the
  // test must set the flag itself before the row can show On.
  EXPECT_EQ(menu.Press(), TOptionsChange::Mute);
  muted = true;  // as the shell does on that change, or on the M key
  menu.FollowMute();
  EXPECT_EQ(Row("Mute (M on every screen)").Value, "On");
}

TEST_F(OptionsMenuTest, ChoicesGoRoundOnAPressAndTheDifficultySaysWhatItChanges) {
  menu.ShowPage(TOptionsPage::Display);
  FocusOn("Frame cap");
  std::vector<int> caps;
  // The choices form a ring of four, so the fifth press comes back to the first result, 60.
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(menu.Press(), TOptionsChange::Display);
    caps.push_back(settings.FrameCap);
  }
  EXPECT_EQ(caps, (std::vector<int>{60, 120, 144, 0, 60}));
  FocusOn("Scaling");
  menu.Step(-1);
  EXPECT_EQ(settings.Scaling, TScaling::Smooth);  // left stops at the first
  menu.ShowPage(TOptionsPage::Game);
  FocusOn("Difficulty (next new game)");
  // The status line describes the focused row's current choice, so it is right as soon as the row
  // has the focus and changes with the step.
  EXPECT_EQ(menu.Status(), DifficultyLine(TDifficulty::Normal));
  EXPECT_EQ(menu.Step(1), TOptionsChange::Game);
  EXPECT_EQ(settings.Difficulty, TDifficulty::Hard);
  EXPECT_EQ(menu.Status(), DifficultyLine(TDifficulty::Hard));
}

// A greyed row can still take the focus, but a step on it reports no change and leaves the
// strength at 50. The dead zone does not depend on rumble, so it still steps.
TEST_F(OptionsMenuTest, RumbleSettingsAreGreyedWithoutRumbleAndChangeNothing) {
  rumble = false;
  menu.ShowPage(TOptionsPage::Gamepad);
  FocusOn("Rumble strength");
  EXPECT_FALSE(Row("Rumble strength").Enabled);
  EXPECT_EQ(menu.Step(1), TOptionsChange::None);
  EXPECT_EQ(settings.RumbleStrength, 50);
  FocusOn("Stick dead zone");
  EXPECT_EQ(menu.Step(1), TOptionsChange::Gamepad);
  EXPECT_EQ(settings.StickDeadZone, 30);
}

TEST_F(OptionsMenuTest, ACapturedKeyRebindsAndEscapeCancelsTheWait) {
  menu.ShowPage(TOptionsPage::Controls);
  FocusOn("Quick load");
  menu.Press();
  ASSERT_TRUE(menu.Capturing());
  // Moves and presses the column cannot take leave the wait as it is.
  EXPECT_EQ(menu.Capture(TInput{TInputKind::MouseMove, 0}), TOptionsChange::None);
  EXPECT_EQ(menu.Capture(Pad(TPadButton::A)), TOptionsChange::None);
  EXPECT_TRUE(menu.Capturing());
  // F2 belongs to Quick save, so capturing it swaps the two keys: Quick load takes F2 and Quick
  // save gets F3, the key Quick load had.
  EXPECT_EQ(menu.Capture(Key(VK_F2)), TOptionsChange::Controls);
  EXPECT_FALSE(menu.Capturing());
  EXPECT_EQ(menu.Status(), "Quick load: F2; F2 was on Quick save, which now has F3");
  EXPECT_EQ(Row("Quick load").Columns[0], "F2");
  EXPECT_EQ(Row("Quick save").Columns[0], "F3");

  // A copy, not a reference, so that a change made during the cancelled wait would show in the
  // comparison.
  const TBindings before = settings.Bindings;
  FocusOn("Fire");
  menu.Step(1);  // the gamepad column
  menu.Press();
  // Escape ends the wait even for the gamepad column, which takes no keys at all.
  EXPECT_EQ(menu.Capture(Key(VK_ESCAPE)), TOptionsChange::None);
  EXPECT_FALSE(menu.Capturing());
  EXPECT_EQ(settings.Bindings, before);

  FocusOn("Reset the controls to their defaults");
  // The earlier swap still stands in the settings, so they can equal the defaults only if the
  // reset really restored them.
  EXPECT_EQ(menu.Press(), TOptionsChange::Controls);
  EXPECT_EQ(settings.Bindings, DefaultBindings());
}

TEST_F(OptionsMenuTest, TheFocusSkipsHeadingsAndGoesRound) {
  menu.ShowPage(TOptionsPage::Controls);
  const auto& rows = menu.Rows();
  // Headings are passed over, so this many steps is enough to go past the last stop and round to
  // the start again.
  for (size_t i = 0; i < rows.size() + 2; ++i) {
    menu.FocusStep(1);
    EXPECT_NE(rows[static_cast<size_t>(menu.Focus())].Kind, TOptionRow::Heading);
  }
  menu.FocusRow(0);
  // One step back from the first row wraps to Back, the last stop in the ring.
  menu.FocusStep(-1);
  EXPECT_TRUE(menu.BackFocused());
}

}  // namespace

namespace {

// Started with "windowed", the game shows a window while the settings still say full screen:
// the row shows the window, and a press makes it full screen, as the player sees it.
TEST(OptionsMenuDisplay, TheFullScreenRowShowsAndTurnsTheDisplayAsItIsNow) {
  TSettings settings;
  bool fullScreenNow = false;
  // The display callback reads the local flag by reference, so the flag is declared before the
  // menu and outlives it.
  TOptionsMenu menu(settings, TOptionsEnvironment{{}, {}, [&] { return fullScreenNow; }, [] { return true; }});
  menu.ShowPage(TOptionsPage::Display);
  menu.FocusRow(1);
  // The row was focused by its index, so its label is confirmed before the presses count for
  // anything.
  ASSERT_EQ(menu.Rows()[1].Label, "Full screen");
  EXPECT_EQ(menu.Rows()[1].Value, "Off");
  EXPECT_EQ(menu.Press(), TOptionsChange::FullScreen);
  // The press stores the opposite of what the display shows, not of the stored setting: shown off,
  // it stores on. Once the callback reports full screen, the next press stores off.
  EXPECT_TRUE(settings.FullScreen);
  fullScreenNow = true;  // as the shell makes it
  EXPECT_EQ(menu.Press(), TOptionsChange::FullScreen);
  EXPECT_FALSE(settings.FullScreen);
}

}  // namespace
