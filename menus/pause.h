// The pause scene, opened over the game: "Pause" over a black frame, textures unsmoothed; any
// key or gamepad button resumes. Under the hint, OPTIONS opens the options screen (clicked, or
// by O or the gamepad's Y), which returns here when it closes.
#pragma once

#include <memory>
#include <optional>

#include "gui/button.h"
#include "gui/scene.h"

class TAGFImage;
class TCanvFont;
struct TShellResources;

class TGamePauseScene : public TScene {
 public:
  explicit TGamePauseScene(TShellResources& shell);
  ~TGamePauseScene() override;

  TSceneId Id() const override { return TSceneId::Pause; }
  TInputContext Context() const override { return TInputContext::Pause; }
  void Start() override;
  void Stop() override;
  void Enter() override;
  TSceneRequest Process() override;
  void Render() override;
  TSceneRequest Act(const TAction& action) override;
  std::optional<TPoint> Cursor() const override { return cursor_; }
  bool Pressed() const { return pressed_; }

  // Where OPTIONS reacts to the mouse; its picture and the line that names its keys lie from
  // kOptionsTop down.
  static TGuiRect OptionsRect();
  static constexpr int32_t kOptionsTop = 380;

 private:
  TShellResources& shell_;
  std::unique_ptr<TCanvFont> font_;
  std::unique_ptr<TAGFImage> texture_;
  TPoint cursor_{400, 300};
  bool cursorShown_ = false;  // the mouse has moved since the pause began: the cursor shows
  bool pressed_ = false;      // a press began on OPTIONS
};
