// The records screen: the games played, newest first or fastest win first, with the best
// winning time at each difficulty above them; a game can be watched, kept (out of reach of the
// rule that lets the oldest go), deleted (asked twice) or shown where its file lies. Opened over
// the main menu; watching opens over it and comes back to it. Its controls are the options
// screen's fixed ones: Up and Down choose the game, Left and Right the button, Enter presses,
// Escape goes back; the mouse chooses and presses.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gui/scene.h"
#include "platform/types.h"
#include "records/record_list.h"

class TAGFImage;
class TCanvFont;
class TWatchScene;
struct TShellResources;

class TRecordsScene : public TScene {
 public:
  // folder: where the games are recorded (empty when they are not).
  TRecordsScene(TShellResources& shell, TWatchScene& watch, std::function<std::string()> folder);
  ~TRecordsScene() override;

  TSceneId Id() const override { return TSceneId::Records; }
  TInputContext Context() const override { return TInputContext::Options; }
  void Start() override;
  void Stop() override;
  void Enter() override;  // reads the folder again
  void Render() override;
  TSceneRequest Act(const TAction& action) override;
  std::optional<TPoint> Cursor() const override { return cursor_; }

  enum class TButton : uint8_t { Watch, Keep, Delete, ShowFile, Sort, Back };
  static constexpr size_t kButtonCount = 6;
  static constexpr int32_t kVisibleRows = 13;

  const std::vector<TRecordEntry>& Entries() const { return entries_; }
  size_t Focus() const { return focus_; }
  TButton FocusedButton() const { return button_; }
  TRecordSort Sort() const { return sort_; }
  const std::string& Status() const { return status_; }

 private:
  TSceneRequest Press(TButton button);
  void FocusRow(size_t row);
  // The rows and the best times as drawn, made again whenever the list changes.
  void Listed();
  const TRecordEntry* Focused() const { return focus_ < entries_.size() ? &entries_[focus_] : nullptr; }

  TShellResources& shell_;
  TWatchScene& watch_;
  std::function<std::string()> folder_;
  std::unique_ptr<TCanvFont> font_;
  std::unique_ptr<TAGFImage> title_;
  std::vector<TRecordEntry> entries_;
  std::vector<TRecordRow> rows_;  // beside entries_
  std::string bestLine_;
  size_t focus_ = 0;
  size_t first_ = 0;  // the first row shown
  TButton button_ = TButton::Watch;
  TRecordSort sort_ = TRecordSort::Date;
  bool deleteAsked_ = false;
  std::string status_;
  std::optional<TPoint> cursor_;
};
