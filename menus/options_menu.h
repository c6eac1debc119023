// The options screen's content and what the player does with it, apart from drawing: five pages
// (sound, display, game, gamepad, controls), each a list of rows under the page tabs, and a BACK
// button. The focus moves over the rows; left and right change the focused setting, or the page
// on the tabs, or the column on a control's row. Every change goes straight into the settings.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "settings/rebinding.h"
#include "settings/settings.h"

enum class TOptionsPage : uint8_t { Sound, Display, Game, Gamepad, Controls };
inline constexpr int32_t kOptionsPageCount = 5;

// The pieces of the settings a change touched, so the shell applies what changed and the screen
// plays the sample the player wants to hear.
enum class TOptionsChange : uint8_t {
  None,
  MasterVolume,
  EffectsVolume,
  AmbienceVolume,
  Mute,
  FullScreen,
  VSync,
  Display,
  Game,
  Gamepad,
  Controls,
};

struct TOptionRow {
  enum TKind : uint8_t {
    Tabs,     // the page tabs; left and right turn the page
    Heading,  // a line of text the focus passes over
    Setting,  // Label and Value; left and right step the value
    Control,  // an action with its two columns of inputs
    Button,   // Label; a press does it
  };
  TKind Kind = Setting;
  std::string Label;
  std::string Value;
  bool Enabled = true;  // a setting the controller cannot use shows greyed and does not change
  TRebindable Target{};  // on a control's row: the screen and action it rebinds
  std::string Columns[2];  // keyboard and mouse; gamepad
};

// What the options screen needs to know of the machine and the shell.
struct TOptionsEnvironment {
  std::function<bool()> Muted;
  std::function<bool()> HasRumble;  // the connected controller can rumble
  // The display as it is now, which the command line may have set otherwise than the settings
  // for this run: the rows show it, and a change starts from it.
  std::function<bool()> FullScreenNow;
  std::function<bool()> VSyncNow;
};

class TOptionsMenu {
 public:
  TOptionsMenu(TSettings& settings, TOptionsEnvironment environment);

  // Back to the first page with the tabs in focus and nothing waiting: how the screen opens.
  void Reset();

  TOptionsPage Page() const { return page_; }
  const std::vector<TOptionRow>& Rows() const { return rows_; }
  int32_t Focus() const { return focus_; }
  TBindingColumn Column() const { return column_; }
  // The line under the rows: what the focused row means, or what the last change did.
  const std::string& Status() const { return status_; }
  // A control's row waits for the new input.
  bool Capturing() const { return capture_.has_value(); }

  // The player's moves; each returns what changed in the settings.
  void FocusStep(int32_t step);
  void FocusRow(int32_t row);
  TOptionsChange Step(int32_t step);  // left (-1) or right (+1)
  TOptionsChange Press();
  // A click on a row: the column or the arrow it landed on, as left and right would.
  TOptionsChange Click(int32_t row, int32_t part);
  void ShowPage(TOptionsPage page);
  // The row of the BACK button: pressing it is the screen's to act on.
  bool BackFocused() const;

  // While capturing: the new input for the control. Escape cancels; an input the column cannot
  // take leaves the wait as it is.
  TOptionsChange Capture(const TInput& input);
  void CancelCapture();

  // Rebuilds the rows from the settings, keeping the focus (after the mute key, say).
  void Refresh();
  // Refresh, only when the sound page shows a mute that is no longer so: each frame asks, as
  // the M key mutes in the shell without passing through the screen.
  void FollowMute();

 private:
  void Build();
  TOptionsChange Change(const TOptionRow& row, int32_t step, bool wrap);
  TOptionsChange ChangeSetting(int32_t index, int32_t step, bool wrap);
  // Before the full screen or the vsync changes: the setting as the display is now, which the
  // command line may have overridden.
  void TakeLiveDisplay(TOptionsChange which);
  void DescribeFocus();

  TSettings& settings_;
  TOptionsEnvironment environment_;
  TOptionsPage page_ = TOptionsPage::Sound;
  std::vector<TOptionRow> rows_;
  int32_t focus_ = 0;
  TBindingColumn column_ = TBindingColumn::KeyboardMouse;
  std::optional<TRebindable> capture_;
  std::string status_;
  bool shownMuted_ = false;  // as the sound page's mute row was built
};

// The page's name on its tab.
std::string PageName(TOptionsPage page);
