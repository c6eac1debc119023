// The options screen, opened over the main menu or the pause: the page tabs, the page's rows
// (a value with arrows either side, or an action's keys and buttons in two columns), the line
// that says what the focused row means or what the last change did, and BACK. Mouse, keyboard
// and gamepad all move the same focus. Waiting for a new binding, it takes the next press raw.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "gui/scene.h"
#include "menus/options_menu.h"
#include "platform/types.h"

class TCanvFont;
class TAGFImage;
struct TShellResources;

// Where the screen's parts lie on the 800 x 600 picture, for drawing and for the mouse alike.
struct TOptionsLayout {
  static constexpr int32_t kTabsTop = 78, kTabsHeight = 30, kTabsLeft = 60, kTabWidth = 136;
  static constexpr int32_t kListTop = 150, kRowHeight = 26, kVisibleRows = 13;
  static constexpr int32_t kLabelLeft = 70, kValueLeft = 370, kValueRight = 740, kArrowWidth = 26;
  static constexpr int32_t kColumnSplit = 560;  // keyboard and mouse left of it, gamepad right
  static constexpr int32_t kStatusTop = 500;
  static constexpr int32_t kBackLeft = 340, kBackTop = 540, kBackWidth = 120, kBackHeight = 34;
};

class TOptionsScene : public TScene {
 public:
  // `changed` runs after every change the player makes, with what it touched; `closed` when
  // the screen closes, to keep the settings.
  TOptionsScene(TShellResources& shell, TSettings& settings, TOptionsEnvironment environment,
                std::function<void(TOptionsChange)> changed, std::function<void()> closed);
  ~TOptionsScene() override;

  TSceneId Id() const override { return TSceneId::Options; }
  TInputContext Context() const override { return TInputContext::Options; }
  void Start() override;
  void Stop() override;
  void Enter() override;
  void Leave() override;
  void Render() override;
  TSceneRequest Act(const TAction& action) override;
  bool TakesRawInput() const override { return menu_.Capturing(); }
  TSceneRequest RawInput(const TInput& input) override;
  std::optional<TPoint> Cursor() const override { return cursor_; }

  const TOptionsMenu& Menu() const { return menu_; }
  // The row and its part under a picture point: the tab's number on the tabs; -1, 0 or 1 on a
  // setting (left arrow, value, right arrow); the column on a control. None off the rows.
  std::optional<std::pair<int32_t, int32_t>> HitTest(TPoint at) const;
  // The first row of the page that the list shows (the list scrolls to keep the focus in sight).
  int32_t FirstShown() const { return first_; }

 private:
  void Changed(TOptionsChange change);
  void KeepFocusInSight();
  void DrawTabs(TCanvFont& font) const;
  void DrawRows(TCanvFont& font) const;
  void DrawRow(TCanvFont& font, const TOptionRow& row, int32_t top, bool focused) const;
  void DrawBack(TCanvFont& font) const;

  TShellResources& shell_;
  TOptionsMenu menu_;
  std::function<void(TOptionsChange)> changed_;
  std::function<void()> closed_;
  std::unique_ptr<TCanvFont> font_;
  std::unique_ptr<TAGFImage> title_;
  TPoint cursor_{400, 300};
  std::optional<std::pair<int32_t, int32_t>> pressed_;  // where a click began
  int32_t first_ = 1;
};
