// The main menu scene: a pulsing background, the title, NEW GAME, OPTIONS and QUIT, and the cursor.
// Without a mouse, the gamepad moves the focus between the buttons; the focus is the cursor
// itself, so a button in focus looks and sounds as under the mouse and a press lands on it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "gui/button.h"
#include "gui/scene.h"
#include "platform/types.h"

class TAGFImage;
struct TShellResources;

class TMainMenuScene : public TScene {
 public:
  explicit TMainMenuScene(TShellResources& shell);
  ~TMainMenuScene() override;

  TSceneId Id() const override { return TSceneId::MainMenu; }
  TInputContext Context() const override { return TInputContext::Menu; }
  void Start() override;
  void Stop() override;
  void Render() override;
  TSceneRequest Act(const TAction& action) override;
  std::optional<TPoint> Cursor() const override { return TPoint{mouseX_, mouseY_}; }
  // With reduced flashing, the background holds its colour instead of pulsing.
  void HoldPulse(bool held) { pulseHeld_ = held; }

  // The buttons, top to bottom: how many there are, the point at the middle of each, and the
  // one the cursor is over by the hover test (-1 for none).
  static int32_t ButtonCount();
  static TPoint ButtonCentre(int32_t index);
  int32_t HoveredButton() const;
  // Where the cursor goes for a step to the previous (-1) or the next (+1) button: from the
  // button it is over, round at either end; from none, to the first button going down and to
  // the last going up.
  TPoint FocusStep(int32_t step) const;

 private:
  // One colour channel of the background: walks between its bounds one step at a time.
  struct TCycleChannel {
    int32_t Value = 0;
    int32_t Low = 0;
    int32_t High = 50;
    bool Rising = true;
    void Step();
  };
  struct TEntry {
    TColor4 Tint{};
    bool Hovered = false;  // for the tick heard when the cursor enters
    std::unique_ptr<TPdr_Gui_Button> Button;
  };

  void MoveCursor(int32_t x, int32_t y);
  void Press(int32_t x, int32_t y);
  void Release(int32_t x, int32_t y);
  uint32_t BackgroundColor() const;

  TShellResources& shell_;
  std::unique_ptr<TAGFImage> texture_;
  std::array<TCycleChannel, 3> background_{};  // red, green, blue
  uint32_t lastStepTick_ = 0;
  int32_t mouseX_ = 0;
  int32_t mouseY_ = 0;
  std::array<TEntry, 4> entries_;
  bool pulseHeld_ = false;
  TSceneRequest request_;  // what a button's click asked for, handed on by Act
};
