// The pause scene, opened over the game: "Pause" over a black frame, textures unsmoothed; any
// key or gamepad button resumes.
#pragma once

#include <memory>

#include "gui/scene.h"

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
  TSceneRequest Process() override;
  void Render() override;
  TSceneRequest Act(const TAction& action) override;

 private:
  TShellResources& shell_;
  std::unique_ptr<TCanvFont> font_;
};
