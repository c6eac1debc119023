// A recorded game watched as it was played: the game scene draws it with its HUD and sounds,
// fed by a playback, and a control bar along the top (clear of the HUD) pauses it, changes its speed (0.5x to
// 16x), skips 10 s either way, restarts it and leaves. The viewer's input works the bar alone:
// nothing of it reaches the recorded world. Its controls are the options screen's fixed ones:
// Enter or Space pause and go on, Left and Right skip, Up and Down change the speed, Escape
// leaves; the mouse presses the bar's buttons.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <span>

#include "gui/scene.h"
#include "platform/types.h"
#include "records/recording.h"

class TCanvFont;
class TGameScene;
class TPlayback;
struct TShellResources;

inline constexpr uint64_t kSkipTicks = 10 * kTicksPerSecond;

class TWatchScene : public TScene {
 public:
  TWatchScene(TShellResources& shell, TGameScene& game);
  ~TWatchScene() override;

  TSceneId Id() const override { return TSceneId::Watch; }
  TInputContext Context() const override { return TInputContext::Options; }

  void Start() override;
  void Stop() override;
  // The recording to show; the next Enter plays it from its start. Opened over another screen
  // (the records), leaving goes back to it, else to the main menu.
  void Show(std::shared_ptr<const TRecording> recording, bool overAnother = false) {
    recording_ = std::move(recording);
    overAnother_ = overAnother;
  }
  void Enter() override;
  void Leave() override;
  TSceneRequest Process() override;
  void Render() override;
  TSceneRequest Act(const TAction& action) override;
  std::optional<TPoint> Cursor() const override { return cursor_; }

  // The speeds the bar offers, in halves of the game's own (0.5x is 1).
  static constexpr int32_t kSpeedHalves[] = {1, 2, 4, 8, 32};
  double Speed() const { return kSpeedHalves[speed_] / 2.0; }
  bool Paused() const { return paused_; }
  uint64_t Tick() const;
  uint64_t Ticks() const;
  // What the bar says under the picture: the end, or where the recording stopped matching.
  const std::string& Notice() const { return notice_; }

  // The bar's buttons, in the order they stand.
  enum class TButton : uint8_t { Restart, Back, PlayPause, Forward, Speed0, Speed1, Speed2, Speed3, Speed4, Leave };
  struct TButtonPlace {
    TButton Button;
    int32_t Left, Right;
  };
  static std::span<const TButtonPlace> Buttons();
  // Below the frame counter's line.
  static constexpr int32_t kBarTop = 12;
  static constexpr int32_t kBarBottom = 46;

 private:
  TSceneRequest Press(TButton button);
  void SeekTo(uint64_t tick);
  void SetSpeed(size_t index);
  void AfterStep();

  TShellResources& shell_;
  TGameScene& game_;
  std::unique_ptr<TCanvFont> font_;
  std::shared_ptr<const TRecording> recording_;
  std::unique_ptr<TPlayback> playback_;
  size_t speed_ = 1;
  int32_t halves_ = 0;  // of ticks due, carried between the shell's ticks
  bool paused_ = false;
  bool overAnother_ = false;
  std::string notice_;
  std::optional<TPoint> cursor_;
};
