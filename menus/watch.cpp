/*
 * Plays a recording through the game scene it shares by reference, and draws a control bar over
 * the picture. Show stores the recording, Enter builds the playback from it, Process steps it at
 * the chosen speed and Leave drops it. Both stepping and seeking end in AfterStep, which sets the
 * notice and pauses at the end or at a mismatch. Act turns keys and clicks into bar buttons or
 * speed changes.
 */
#include "menus/watch.h"

#include <algorithm>
#include <array>

#include "game/game_scene.h"
#include "game/game_sounds.h"
#include "gfx/canv_font.h"
#include "game/sprites.h"
#include "gui/shell_resources.h"
#include "menus/menu_pictures.h"
#include "platform/canvas.h"
#include "platform/power_draw.h"
#include "records/playback.h"

namespace {

constexpr uint32_t kBarFill = 0xC0140F0A;  // $AABBGGRR
constexpr uint32_t kBarBorder = 0xFF4A4038;
constexpr uint32_t kButtonFill = 0x30FFFFFF;
constexpr uint32_t kChosenFill = 0x90E0C090;
constexpr uint32_t kText = 0xFFCDDCCD;
constexpr uint32_t kNoticeColor = 0xFF4040FF;  // red
constexpr int32_t kScale = 160;
constexpr int32_t kBarHeight = TWatchScene::kBarBottom - TWatchScene::kBarTop;
// The viewer's own pointer shows near the bar; over the picture, the recorded game's aim is
// the cursor.
constexpr int32_t kCursorShownBelowBar = 40;

// The play button names what a press will do, not the present state, so it reads PLAY while
// paused.
const char* Label(TWatchScene::TButton b, bool paused) {
  using enum TWatchScene::TButton;
  switch (b) {
    case Restart:
      return "RESTART";
    case Back:
      return "-10 s";
    case PlayPause:
      return paused ? "PLAY" : "PAUSE";
    case Forward:
      return "+10 s";
    case Speed0:
      return "0.5x";
    case Speed1:
      return "1x";
    case Speed2:
      return "2x";
    case Speed3:
      return "4x";
    case Speed4:
      return "16x";
    case Leave:
      return "LEAVE";
  }
  return "";
}

std::string EndText(const TRecording& r) {
  if (!r.End) return "The recording ends here: the game was cut short";
  return std::string("The end of the recording: ") + GameEndWords(r.End).Long;
}

}  // namespace

// Left and Right are both edges, not a position and a width. The gap from 488 to 722 is where
// Render writes the time.
std::span<const TWatchScene::TButtonPlace> TWatchScene::Buttons() {
  using enum TButton;
  static constexpr TButtonPlace kPlaces[] = {
      {Restart, 6, 82},   {Back, 88, 140},    {PlayPause, 146, 210}, {Forward, 216, 268}, {Speed0, 286, 328},
      {Speed1, 332, 366}, {Speed2, 370, 404}, {Speed3, 408, 442},    {Speed4, 446, 488},  {Leave, 722, 794}};
  return kPlaces;
}

TWatchScene::TWatchScene(TShellResources& shell, TGameScene& game) : shell_(shell), game_(game) {}

TWatchScene::~TWatchScene() = default;

void TWatchScene::Start() {
  font_ = LoadScreenFont(shell_);
}

void TWatchScene::Stop() {
  ReleaseFont(font_);
}

uint64_t TWatchScene::Tick() const {
  return playback_ ? playback_->Tick() : 0;
}

uint64_t TWatchScene::Ticks() const {
  return playback_ ? playback_->Ticks() : 0;
}

void TWatchScene::Enter() {
  speed_ = 1;
  halves_ = 0;
  paused_ = false;
  notice_.clear();
  cursor_.reset();
  // With no recording no playback is made, and Process, SeekTo and Tick each check for that.
  if (!recording_) return;
  playback_ = std::make_unique<TPlayback>(recording_, game_);
  // Run once before the first step, so a recording that is already at its end shows its notice at
  // once. It uses playback_ unchecked and so has to follow its creation.
  AfterStep();
  game_.Enter();
}

void TWatchScene::Leave() {
  game_.Leave();
  // The game scene is used outside this one too, so a silence set for 4x or 16x must not stay
  // behind. recording_ is kept: entering again replays it.
  game_.SetQuiet(false);
  playback_.reset();
}

void TWatchScene::AfterStep() {
  // Tested before the end, so a playback that is both finished and mismatched reports the
  // mismatch.
  if (playback_->MismatchFrom()) {
    notice_ = playback_->MismatchMessage();
    notice_[0] = 'T';  // it begins a line here
    paused_ = true;
  } else if (playback_->Finished()) {
    notice_ = EndText(*recording_);
    paused_ = true;
  } else {
    notice_.clear();
  }
}

TSceneRequest TWatchScene::Process() {
  if (!playback_ || paused_) return TSceneRequest::None();
  // Speed is counted in half ticks, and a tick costs two. At 0.5x each call adds 1, so every
  // second call steps; at 16x it adds 32 and takes 16 steps.
  halves_ += kSpeedHalves[speed_];
  // AfterStep may pause in the middle of a burst: with 5 ticks left at 16x the loop stops after 5
  // steps. The halves left over are cleared by the next SetSpeed, which SeekTo calls as well.
  while (halves_ >= 2 && !paused_) {
    halves_ -= 2;
    playback_->Step();
    AfterStep();
  }
  return TSceneRequest::None();
}

void TWatchScene::SetSpeed(size_t index) {
  // An index past the end is clamped, so the key for faster may pass speed_ + 1 at the top speed.
  speed_ = std::min(index, std::size(kSpeedHalves) - 1);
  halves_ = 0;
  // Past twice the game's own speed the sounds would run into each other.
  game_.SetQuiet(kSpeedHalves[speed_] > 4);
}

void TWatchScene::SeekTo(uint64_t tick) {
  if (!playback_) return;
  // Silences the ticks run through on the way to the target; SetSpeed below puts the sound back to
  // what the current speed calls for.
  game_.SetQuiet(true);
  // A target past the end becomes the end, where AfterStep then shows the end notice and pauses.
  playback_->SeekTo(std::min(tick, playback_->Ticks()));
  SetSpeed(speed_);
  AfterStep();
  // Skipping back from the end plays on again.
  if (!playback_->Finished() && !playback_->MismatchFrom() && notice_.empty()) paused_ = paused_ && tick < Tick();
}

TSceneRequest TWatchScene::Press(TButton button) {
  PlayInterfaceSound(TSound::ButtonPress);
  using enum TButton;
  switch (button) {
    case Restart:
      SeekTo(0);
      paused_ = false;
      break;
    case Back:
      // Tick counts are unsigned, so less than a full skip from the start goes to 0 instead of
      // wrapping.
      SeekTo(Tick() > kSkipTicks ? Tick() - kSkipTicks : 0);
      break;
    case PlayPause:
      // At a mismatch before the end the button does nothing: playing on would no longer show the
      // recorded game.
      if (playback_ && (playback_->Finished() || playback_->MismatchFrom())) {
        // At the end, play starts the recording again.
        if (playback_->Finished()) {
          SeekTo(0);
          paused_ = false;
        }
      } else {
        paused_ = !paused_;
      }
      break;
    case Forward:
      SeekTo(Tick() + kSkipTicks);
      break;
    case Speed0:
    case Speed1:
    case Speed2:
    case Speed3:
    case Speed4:
      // Relies on Speed0 to Speed4 standing together in the order of kSpeedHalves: Speed3 gives
      // index 3, 8 halves, which is 4x.
      SetSpeed(static_cast<size_t>(button) - static_cast<size_t>(Speed0));
      break;
    case Leave:
      return overAnother_ ? TSceneRequest::CloseThis() : TSceneRequest::Switch(TSceneId::MainMenu);
  }
  return TSceneRequest::None();
}

TSceneRequest TWatchScene::Act(const TAction& action) {
  using enum TActionKind;
  switch (action.Kind) {
    case Point:
      cursor_ = action.At;
      break;
    case Select:
      cursor_ = action.At;
      // Clicks outside the bar's height are dropped here, and those in the gaps between buttons
      // match no entry below.
      if (action.At.Y < kBarTop || action.At.Y >= kBarBottom) break;
      for (const TButtonPlace& p : Buttons())
        if (action.At.X >= p.Left && action.At.X < p.Right) return Press(p.Button);
      break;
    case MenuPress:
      return Press(TButton::PlayPause);
    case MenuLeft:
      return Press(TButton::Back);
    case MenuRight:
      return Press(TButton::Forward);
    case MenuNext:  // down: slower
      // The speed keys call SetSpeed directly, so unlike the buttons they make no press sound.
      if (speed_ > 0) SetSpeed(speed_ - 1);
      break;
    case MenuPrevious:  // up: faster
      SetSpeed(speed_ + 1);
      break;
    case MenuBack:
      return Press(TButton::Leave);
    default:
      break;
  }
  return TSceneRequest::None();
}

void TWatchScene::Render() {
  game_.Render();
  TPowerDraw& device = shell_.PDraw();
  device.FillRectBorder(0, kBarTop, 800, kBarHeight, kBarFill, kBarBorder, kBlendTexelAlpha);
  if (!font_) return;
  for (const TButtonPlace& p : Buttons()) {
    // For buttons before Speed0 the unsigned difference wraps to a huge number, and for Leave it
    // is 5, so neither can equal speed_, which is at most 4.
    const bool chosen = static_cast<size_t>(p.Button) - static_cast<size_t>(TButton::Speed0) == speed_;
    device.FillRectBorder(p.Left, kBarTop + 6, p.Right - p.Left, kBarHeight - 12, chosen ? kChosenFill : kButtonFill,
                          kBarBorder, kBlendTexelAlpha);
    const char* label = Label(p.Button, paused_);
    font_->TextOut(label, (p.Left + p.Right - font_->TextWidth(label, kScale)) / 2,
                   kBarTop + (kBarHeight - font_->TextHeight(label, kScale)) / 2, kScale, kText, 0, 0);
  }
  const std::string time = PlayClock(Tick()) + " / " + PlayClock(Ticks());
  font_->TextOut(time, 506, kBarTop + (kBarHeight - font_->TextHeight(time, kScale)) / 2, kScale, kText, 0, 0);
  if (!notice_.empty()) {
    const int32_t w = font_->TextWidth(notice_, kScale);
    // The box is 10 pixels wider than the text on either side: a text 300 wide starts at 250, its
    // box at 240 with a width of 320.
    device.FillRectBorder((800 - w) / 2 - 10, kBarBottom + 6, w + 20, 24, kBarFill, kBarBorder, kBlendTexelAlpha);
    font_->TextOut(notice_, (800 - w) / 2, kBarBottom + 10, kScale, kNoticeColor, 0, 0);
  }
  if (cursor_ && cursor_->Y < kBarBottom + kCursorShownBelowBar) DrawMenuCursor(device, shell_.GuiTexture, *cursor_);
}
