/*
 * Turns the settings into rows of text and the player's moves into changed settings. Each page has
 * a list of items that know how to show and step one value; Build makes rows from them, and
 * ChangeSetting finds the item again by the row's place, so items and rows must keep the same
 * order. A change is written to the shared settings first, then the rows are rebuilt, then the
 * status line is set, since that line reads the rows. A press on a control starts a capture, which
 * blocks focus moves, steps and presses until Capture or CancelCapture ends it, or Reset or
 * ShowPage drops it.
 */
#include "menus/options_menu.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "settings/input_names.h"
#include "platform/types.h"

namespace {

// One setting as a row: its label, its value as text, and a step of it.
struct TSettingItem {
  const char* Label;
  std::function<std::string(const TSettings&)> Value;
  // Steps the value by `step` (-1 or +1); `wrap` goes round from the last value to the first,
  // as a press does, where left and right stop at the ends.
  std::function<void(TSettings&, int32_t step, bool wrap)> Change;
  TOptionsChange Touches;
  bool NeedsRumble = false;
};

// A step past an end lands on that end, or on the opposite one when wrapping. With a range of 0 to
// 100 and a step of 10, 95 going up becomes 100, or 0 with wrap; it does not stop at 100 first.
void StepNumber(int& value, int low, int high, int step, int32_t direction, bool wrap) {
  const int next = value + direction * step;
  if (next > high)
    value = wrap ? low : high;
  else if (next < low)
    value = wrap ? high : low;
  else
    value = next;
}

// Steps through a fixed list by moving an index with StepNumber. A value that is not in the list
// counts as the first choice, so a step up from it gives the second.
template <typename T, size_t N>
void StepChoice(T& value, const std::array<T, N>& choices, int32_t direction, bool wrap) {
  const auto at = std::find(choices.begin(), choices.end(), value);
  int index = at == choices.end() ? 0 : static_cast<int>(at - choices.begin());
  StepNumber(index, 0, static_cast<int>(N) - 1, 1, direction, wrap);
  value = choices[static_cast<size_t>(index)];
}

// The direction and the wrap do not matter with two values: either arrow and a press all flip it.
void Toggle(bool& value, int32_t, bool) {
  value = !value;
}

std::string OnOff(bool on) {
  return on ? "On" : "Off";
}
std::string Percent(int value) {
  return std::to_string(value) + " %";
}

const std::array<TDifficulty, 3> kDifficulties = {TDifficulty::Easy, TDifficulty::Normal, TDifficulty::Hard};
const std::array<TScaling, 3> kScalings = {TScaling::Smooth, TScaling::Sharp, TScaling::Fill};
// Copied into a std::array because StepChoice takes its choices, and their number, from that type.
const std::array<int, 4> kCaps = {kFrameCaps[0], kFrameCaps[1], kFrameCaps[2], kFrameCaps[3]};

std::string DifficultyName(TDifficulty d) {
  return DifficultyRules(d).Name;
}
std::string ScalingName(TScaling s) {
  return s == TScaling::Sharp ? "Sharp (whole steps, bars)" : s == TScaling::Fill ? "Fill (edges cut)" : "Smooth";
}
std::string CapName(int cap) {
  return cap == 0 ? "None" : std::to_string(cap) + " a second";
}

// A pointer to the settings field lets one lambda build all three rows. The mute is not here, as
// it is no field of the settings: Build adds its row after these.
std::vector<TSettingItem> SoundItems() {
  const auto volume = [](const char* label, int TSettings::*field, TOptionsChange touches) {
    return TSettingItem{label, [field](const TSettings& s) { return Percent(s.*field); },
                        [field](TSettings& s, int32_t step, bool wrap) {
                          StepNumber(s.*field, 0, 100, kVolumeStep, step, wrap);
                        },
                        touches};
  };
  return {volume("Master volume", &TSettings::MasterVolume, TOptionsChange::MasterVolume),
          volume("Effects volume", &TSettings::EffectsVolume, TOptionsChange::EffectsVolume),
          volume("Ambience volume", &TSettings::AmbienceVolume, TOptionsChange::AmbienceVolume)};
}

// Makes a row for any bool field. `text` is a plain function pointer, so a caller may pass a
// lambda for other words than On and Off, but one that captures nothing.
TSettingItem Switch(const char* label, bool TSettings::*field, TOptionsChange touches,
                    std::string (*text)(bool) = OnOff) {
  return TSettingItem{label, [field, text](const TSettings& s) { return text(s.*field); },
                      [field](TSettings& s, int32_t step, bool wrap) { Toggle(s.*field, step, wrap); }, touches};
}

std::vector<TSettingItem> DisplayItems() {
  return {
      Switch("Full screen", &TSettings::FullScreen, TOptionsChange::FullScreen),
      Switch("Vertical sync", &TSettings::VSync, TOptionsChange::VSync),
      {"Frame cap", [](const TSettings& s) { return CapName(s.FrameCap); },
       [](TSettings& s, int32_t step, bool wrap) { StepChoice(s.FrameCap, kCaps, step, wrap); },
       TOptionsChange::Display},
      {"Scaling", [](const TSettings& s) { return ScalingName(s.Scaling); },
       [](TSettings& s, int32_t step, bool wrap) { StepChoice(s.Scaling, kScalings, step, wrap); },
       TOptionsChange::Display},
      Switch("FPS counter", &TSettings::ShowFps, TOptionsChange::Display,
             [](bool on) { return std::string(on ? "Shown" : "Hidden"); }),
  };
}

std::vector<TSettingItem> GameItems() {
  return {
      {"Difficulty (next new game)", [](const TSettings& s) { return DifficultyName(s.Difficulty); },
       [](TSettings& s, int32_t step, bool wrap) { StepChoice(s.Difficulty, kDifficulties, step, wrap); },
       TOptionsChange::Game},
      Switch("Reduced flashing", &TSettings::ReducedFlashing, TOptionsChange::Game),
      Switch("Hold to fire", &TSettings::HoldToFire, TOptionsChange::Game),
      Switch("Minimap shapes", &TSettings::MinimapShapes, TOptionsChange::Game),
      Switch("Pause when focus is lost", &TSettings::PauseOnFocusLoss, TOptionsChange::Game),
  };
}

// Both rumble rows are marked as needing a controller that can rumble; Build reads the mark and
// disables them without one. The dead zone and the aim distance stay open to change either way.
std::vector<TSettingItem> GamepadItems() {
  TSettingItem rumble = Switch("Rumble", &TSettings::Rumble, TOptionsChange::Gamepad);
  rumble.NeedsRumble = true;
  TSettingItem strength{"Rumble strength", [](const TSettings& s) { return Percent(s.RumbleStrength); },
                        [](TSettings& s, int32_t step, bool wrap) {
                          StepNumber(s.RumbleStrength, kRumbleStrengthMin, kRumbleStrengthMax, kRumbleStrengthStep, step, wrap);
                        },
                        TOptionsChange::Gamepad, true};
  return {
      {"Stick dead zone", [](const TSettings& s) { return Percent(s.StickDeadZone); },
       [](TSettings& s, int32_t step, bool wrap) {
         StepNumber(s.StickDeadZone, kDeadZoneMin, kDeadZoneMax, kDeadZoneStep, step, wrap);
       },
       TOptionsChange::Gamepad},
      {"Aim distance", [](const TSettings& s) { return std::to_string(s.AimDistance) + " px"; },
       [](TSettings& s, int32_t step, bool wrap) {
         StepNumber(s.AimDistance, kAimDistanceMin, kAimDistanceMax, kAimDistanceStep, step, wrap);
       },
       TOptionsChange::Gamepad},
      rumble,
      strength,
  };
}

// The order of the items is the order of the rows: item 0 is row 1, under the tabs. The controls
// page has no items, because its rows come from the rebindable actions.
std::vector<TSettingItem> ItemsOf(TOptionsPage page) {
  switch (page) {
    case TOptionsPage::Sound:
      return SoundItems();
    case TOptionsPage::Display:
      return DisplayItems();
    case TOptionsPage::Game:
      return GameItems();
    case TOptionsPage::Gamepad:
      return GamepadItems();
    case TOptionsPage::Controls:
      break;
  }
  return {};
}

std::string ContextHeading(TInputContext context) {
  switch (context) {
    case TInputContext::Game:
      return "In the game";
    case TInputContext::Menu:
      return "In the main menu";
    case TInputContext::Pause:
      return "In the pause";
    default:
      return "";
  }
}

TOptionRow Row(TOptionRow::TKind kind, std::string label, std::string value = "") {
  TOptionRow row;
  row.Kind = kind;
  row.Label = std::move(label);
  row.Value = std::move(value);
  return row;
}

constexpr const char* kMuteLabel = "Mute (M on every screen)";
// Press tells the reset button from BACK by this text, so the row must be built from the same
// constant.
constexpr const char* kResetLabel = "Reset the controls to their defaults";
constexpr const char* kBackLabel = "BACK";

}  // namespace

// The names stand in the order of TOptionsPage, whose value is the index here; a new page needs
// its name at the same place and a higher kOptionsPageCount.
std::string PageName(TOptionsPage page) {
  static constexpr const char* kNames[kOptionsPageCount] = {"SOUND", "DISPLAY", "GAME", "GAMEPAD", "CONTROLS"};
  return kNames[static_cast<size_t>(page)];
}

// Keeps a reference to the settings, so they must outlive the menu. The environment is stored
// before Reset runs, since Build already asks it for the mute and the display.
TOptionsMenu::TOptionsMenu(TSettings& settings, TOptionsEnvironment environment)
    : settings_(settings), environment_(std::move(environment)) {
  Reset();
}

void TOptionsMenu::Reset() {
  page_ = TOptionsPage::Sound;
  focus_ = 0;
  column_ = TBindingColumn::KeyboardMouse;
  capture_.reset();
  Build();
  DescribeFocus();
}

// Without this a switch could seem dead. If the settings say windowed but the run is full screen,
// flipping the stored value would ask for full screen again; taking the live value first makes the
// flip give windowed.
void TOptionsMenu::TakeLiveDisplay(TOptionsChange which) {
  if (which == TOptionsChange::FullScreen && environment_.FullScreenNow)
    settings_.FullScreen = environment_.FullScreenNow();
  if (which == TOptionsChange::VSync && environment_.VSyncNow) settings_.VSync = environment_.VSyncNow();
}

// Makes all rows of the page anew, which ends every reference into rows_. It leaves status_ alone,
// so a caller can set a message before or after it.
void TOptionsMenu::Build() {
  rows_.clear();
  rows_.push_back(Row(TOptionRow::Tabs, PageName(page_)));
  // With no function to ask, the rumble counts as present and its rows stay enabled.
  const bool rumble = !environment_.HasRumble || environment_.HasRumble();
  // The live display values go into a copy, so that showing a page does not change the stored
  // settings.
  TSettings shown = settings_;
  if (environment_.FullScreenNow) shown.FullScreen = environment_.FullScreenNow();
  if (environment_.VSyncNow) shown.VSync = environment_.VSyncNow();
  for (const TSettingItem& item : ItemsOf(page_)) {
    TOptionRow row = Row(TOptionRow::Setting, item.Label, item.Value(shown));
    row.Enabled = !item.NeedsRumble || rumble;
    if (!row.Enabled) row.Value = "no controller with rumble";
    rows_.push_back(row);
  }
  if (page_ == TOptionsPage::Sound) {
    const bool muted = environment_.Muted && environment_.Muted();
    // Remembered so that FollowMute can tell when the row has gone stale.
    shownMuted_ = muted;
    rows_.push_back(Row(TOptionRow::Setting, kMuteLabel, OnOff(muted)));
  }
  if (page_ == TOptionsPage::Controls) {
    // A heading is added whenever the context differs from the action before, so actions of one
    // context must stand together in the list or their heading would repeat.
    TInputContext context = TInputContext::None;
    for (const TRebindable& c : RebindableActions()) {
      if (c.Context != context) {
        context = c.Context;
        rows_.push_back(Row(TOptionRow::Heading, ContextHeading(context)));
      }
      TOptionRow row = Row(TOptionRow::Control, ActionLabel(c.Action));
      row.Target = c;
      for (const TBindingColumn column : {TBindingColumn::KeyboardMouse, TBindingColumn::Gamepad}) {
        const std::string inputs = InputsLabel(ColumnInputs(settings_.Bindings, c, column));
        // A column that cannot be rebound shows the left stick in place of its bindings.
        row.Columns[static_cast<size_t>(column)] = ColumnRebindable(c.Action, column) ? inputs : "Pad Left Stick";
      }
      rows_.push_back(row);
    }
    rows_.push_back(Row(TOptionRow::Button, kResetLabel));
  }
  rows_.push_back(Row(TOptionRow::Button, kBackLabel));
  // The focus is kept by number, not by row, and must fit the new page. The sound page has 6 rows,
  // so a focus of 9 becomes 5, its BACK.
  focus_ = std::clamp(focus_, 0, static_cast<int32_t>(rows_.size()) - 1);
}

void TOptionsMenu::Refresh() {
  Build();
}

void TOptionsMenu::FollowMute() {
  if (page_ == TOptionsPage::Sound && environment_.Muted && environment_.Muted() != shownMuted_) Build();
}

// Overwrites the status line, so code that reports a result there must not call this afterwards.
// Most settings get an empty line; the difficulty is known by its label, which must match the one
// in GameItems.
void TOptionsMenu::DescribeFocus() {
  const TOptionRow& row = rows_[static_cast<size_t>(focus_)];
  switch (row.Kind) {
    case TOptionRow::Tabs:
      status_ = "Left and right turn the page";
      break;
    case TOptionRow::Control: {
      const bool pad = column_ == TBindingColumn::Gamepad;
      status_ = row.Label + (pad ? " on the gamepad: " : ": ") + row.Columns[static_cast<size_t>(column_)];
      if (ColumnRebindable(row.Target.Action, column_)) status_ += pad ? " (press for another button)" : " (press for another)";
      break;
    }
    default:
      status_ = row.Label == std::string("Difficulty (next new game)") ? DifficultyLine(settings_.Difficulty) : "";
      break;
  }
}

// A waiting capture is dropped, as its control's row goes with the old page.
void TOptionsMenu::ShowPage(TOptionsPage page) {
  page_ = page;
  capture_.reset();
  Build();
  DescribeFocus();
}

// Goes round at both ends and skips headings: with 6 rows, -1 from row 0 gives ((0 - 1) % 6 + 6) %
// 6 = 5. The loop ends because the tabs' row is never a heading.
void TOptionsMenu::FocusStep(int32_t step) {
  if (capture_) return;
  const int32_t count = static_cast<int32_t>(rows_.size());
  int32_t at = focus_;
  do at = ((at + step) % count + count) % count;
  while (rows_[static_cast<size_t>(at)].Kind == TOptionRow::Heading);
  focus_ = at;
  DescribeFocus();
}

void TOptionsMenu::FocusRow(int32_t row) {
  if (capture_ || row < 0 || row >= static_cast<int32_t>(rows_.size())) return;
  if (rows_[static_cast<size_t>(row)].Kind == TOptionRow::Heading) return;
  // Focusing the same row again leaves the status line as it is, so the result of the last change
  // stays readable.
  if (row == focus_) return;
  focus_ = row;
  DescribeFocus();
}

// Relies on Build adding BACK last on every page.
bool TOptionsMenu::BackFocused() const {
  return focus_ == static_cast<int32_t>(rows_.size()) - 1;
}

// `index` counts from the first setting, not from the tabs. The items are made again on each call
// and act on settings_ directly.
TOptionsChange TOptionsMenu::ChangeSetting(int32_t index, int32_t step, bool wrap) {
  const std::vector<TSettingItem> items = ItemsOf(page_);
  if (index < static_cast<int32_t>(items.size())) {
    const TSettingItem& item = items[static_cast<size_t>(index)];
    TakeLiveDisplay(item.Touches);
    item.Change(settings_, step, wrap);
    return item.Touches;
  }
  // Nothing is written here: the caller gets Mute back and has to do the muting.
  return TOptionsChange::Mute;  // the sound page's last setting
}

// `row` must be the focused row, because the item is looked up through focus_. It refers into
// rows_, so it must not be read once Build has run.
TOptionsChange TOptionsMenu::Change(const TOptionRow& row, int32_t step, bool wrap) {
  if (!row.Enabled) return TOptionsChange::None;
  const TOptionsChange change = ChangeSetting(focus_ - 1, step, wrap);  // settings follow the tabs' row
  if (change != TOptionsChange::Mute) Build();  // the shell mutes; the rows are rebuilt once it has
  DescribeFocus();
  return change;
}

TOptionsChange TOptionsMenu::Step(int32_t step) {
  if (capture_) return TOptionsChange::None;
  const TOptionRow& row = rows_[static_cast<size_t>(focus_)];
  switch (row.Kind) {
    case TOptionRow::Tabs: {
      int32_t page = static_cast<int32_t>(page_);
      // Adding the count before the second remainder keeps the page from going negative: left from
      // page 0 gives (-1 + 5) % 5 = 4, the controls.
      page = ((page + step) % kOptionsPageCount + kOptionsPageCount) % kOptionsPageCount;
      ShowPage(static_cast<TOptionsPage>(page));
      return TOptionsChange::None;
    }
    case TOptionRow::Setting:
      return Change(row, step, false);
    case TOptionRow::Control:
      // The columns do not wrap: left picks keyboard and mouse and right picks the gamepad,
      // whichever was chosen before.
      column_ = step < 0 ? TBindingColumn::KeyboardMouse : TBindingColumn::Gamepad;
      DescribeFocus();
      return TOptionsChange::None;
    default:
      return TOptionsChange::None;
  }
}

// Differs from a step to the right in that a setting goes round from its last value to the first,
// so one key can reach every choice.
TOptionsChange TOptionsMenu::Press() {
  if (capture_) return TOptionsChange::None;
  const TOptionRow& row = rows_[static_cast<size_t>(focus_)];
  switch (row.Kind) {
    case TOptionRow::Tabs:
      return Step(1);
    case TOptionRow::Setting:
      return Change(row, 1, true);
    case TOptionRow::Control:
      if (!ColumnRebindable(row.Target.Action, column_)) {
        status_ = row.Label + " takes the left stick on the gamepad";
        return TOptionsChange::None;
      }
      // From here on Capturing is true and the next inputs belong to Capture, for the column
      // chosen now.
      capture_ = row.Target;
      status_ = column_ == TBindingColumn::Gamepad
                    ? "Press the gamepad button for " + row.Label + " (Escape cancels)"
                    : "Press the key or mouse button for " + row.Label + " (Escape cancels)";
      return TOptionsChange::None;
    case TOptionRow::Button:
      if (row.Label == kResetLabel) {
        settings_.Bindings = DefaultBindings();
        Build();
        // Set after the change and without DescribeFocus, which would blank it on a button's row.
        status_ = "The controls are back to their defaults";
        return TOptionsChange::Controls;
      }
      return TOptionsChange::None;  // BACK: the screen closes itself
    default:
      return TOptionsChange::None;
  }
}

// FocusRow refuses headings, rows out of range and any move during a capture; the check after it
// then drops the click, so the row acted on is the focused one.
TOptionsChange TOptionsMenu::Click(int32_t row, int32_t part) {
  FocusRow(row);
  if (capture_ || row != focus_) return TOptionsChange::None;
  const TOptionRow& r = rows_[static_cast<size_t>(row)];
  switch (r.Kind) {
    case TOptionRow::Tabs:
      ShowPage(static_cast<TOptionsPage>(std::clamp(part, 0, kOptionsPageCount - 1)));
      return TOptionsChange::None;
    case TOptionRow::Setting:
      // Part -1 steps down and part 1 steps up, both stopping at the ends; part 0, the value
      // itself, steps up and wraps as a press does.
      return Change(r, part < 0 ? -1 : 1, part == 0);
    case TOptionRow::Control:
      column_ = part > 0 ? TBindingColumn::Gamepad : TBindingColumn::KeyboardMouse;
      return Press();
    default:
      return Press();
  }
}

TOptionsChange TOptionsMenu::Capture(const TInput& input) {
  if (!capture_) return TOptionsChange::None;
  // Escape with Alt held is not a cancel and goes on to the test below like other inputs.
  if (input.Kind == TInputKind::Key && input.Code == VK_ESCAPE && !input.Alt) {
    CancelCapture();
    return TOptionsChange::None;
  }
  if (!Accepts(capture_->Action, column_, input)) return TOptionsChange::None;
  // Copied out first, because the reset empties capture_ while Rebind still needs the control.
  const TRebindable control = *capture_;
  capture_.reset();
  // Rebind changes the bindings and returns the line to show; the rows are rebuilt after it so
  // that they list the new inputs.
  status_ = Rebind(settings_.Bindings, control, column_, input);
  Build();
  return TOptionsChange::Controls;
}

void TOptionsMenu::CancelCapture() {
  // With nothing waiting the status line must keep its text, so this returns before touching it.
  if (!capture_) return;
  capture_.reset();
  status_ = "Nothing changed";
}
