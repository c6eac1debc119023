/*
 * Shows the recorded games as rows of text with a bar of buttons below, and carries out what is
 * asked of the focused game. Enter reads the folder and sorts the entries; Listed then builds the
 * drawn rows, which match the entries by index, so a sort or a removal has to be followed by
 * Listed before the next Render. Act takes the input and either moves the row focus through
 * FocusRow or runs a button through Press. Render changes nothing and draws the state these leave
 * behind.
 */
#include "menus/records.h"

#include <algorithm>

#include "game/game_sounds.h"
#include "game/sprites.h"
#include "gfx/canv_font.h"
#include "gui/shell_resources.h"
#include "menus/menu_pictures.h"
#include "menus/watch.h"
#include "platform/agf_image.h"
#include "platform/canvas.h"
#include "platform/files.h"
#include "platform/power_draw.h"
#include "records/playback.h"
#include "records/recording_reader.h"

namespace {

constexpr uint32_t kBackground = 0xFF1C1812;  // $AABBGGRR, as the options screen's
constexpr uint32_t kText = 0xFFCDDCCD;
constexpr uint32_t kDim = 0xFF8A948A;
constexpr uint32_t kWon = 0xFF90E0A0;
constexpr uint32_t kFocusFill = 0x50E0C090;
constexpr uint32_t kFocusBorder = 0xFFE0C090;
constexpr uint32_t kButtonFill = 0x30FFFFFF;
constexpr uint32_t kNone = 0;
constexpr int32_t kScale = 160;

constexpr int32_t kBestTop = 66;
constexpr int32_t kHeaderTop = 98;
constexpr int32_t kListTop = 122;
constexpr int32_t kRowHeight = 26;
// Ten pixels under the last row: 122 + 13 * 26 + 10 = 470, which leaves room for two lines of text
// above the buttons at 540.
constexpr int32_t kStatusTop = kListTop + TRecordsScene::kVisibleRows * kRowHeight + 10;
constexpr int32_t kButtonsTop = 540;
constexpr int32_t kButtonsHeight = 32;

// One column of the table. The member pointer picks the text out of a row, so a heading and the
// cells under it share one Left.
struct TColumn {
  const char* Title;
  int32_t Left;
  std::string TRecordRow::*Text;
};
const TColumn kColumns[] = {
    {"Date", 24, &TRecordRow::Date},         {"Result", 186, &TRecordRow::Result},
    {"Time", 276, &TRecordRow::PlayTime},    {"Kills", 346, &TRecordRow::Kills},
    {"Hurt", 406, &TRecordRow::HitsTaken},   {"Shots", 460, &TRecordRow::Shots},
    {"Aim", 524, &TRecordRow::Accuracy},     {"Map", 590, &TRecordRow::Map},
    {"Level", 648, &TRecordRow::Difficulty},
};
constexpr int32_t kKeptLeft = 726;

struct TButtonPlace {
  TRecordsScene::TButton Button;
  int32_t Left, Width;
};
// Kept in the order of the enum: MenuLeft and MenuRight step through the enum's values, and the
// focus should move along the bar as it is seen.
const TButtonPlace kButtons[TRecordsScene::kButtonCount] = {
    {TRecordsScene::TButton::Watch, 24, 100},   {TRecordsScene::TButton::Keep, 134, 100},
    {TRecordsScene::TButton::Delete, 244, 100}, {TRecordsScene::TButton::ShowFile, 354, 120},
    {TRecordsScene::TButton::Sort, 484, 160},   {TRecordsScene::TButton::Back, 676, 100},
};

// The right and bottom edges lie outside, so a point on the border of two touching areas belongs
// to one of them only.
bool Inside(int32_t left, int32_t top, int32_t width, int32_t height, TPoint p) {
  return p.X >= left && p.X < left + width && p.Y >= top && p.Y < top + height;
}

}  // namespace

TRecordsScene::TRecordsScene(TShellResources& shell, TWatchScene& watch, std::function<std::string()> folder)
    : shell_(shell), watch_(watch), folder_(std::move(folder)) {}

TRecordsScene::~TRecordsScene() = default;

void TRecordsScene::Start() {
  font_ = LoadScreenFont(shell_);
  title_ = LoadMenuPicture(shell_);
}

void TRecordsScene::Stop() {
  ReleaseFont(font_);
  ReleasePicture(title_);
}

void TRecordsScene::Enter() {
  entries_ = ListRecordings(folder_());
  // sort_ is not reset on entering, so the order chosen before still holds. Sorting comes before
  // Listed because the rows are built in the order of the entries.
  SortRecords(entries_, sort_);
  Listed();
  focus_ = 0;
  first_ = 0;
  button_ = TButton::Watch;
  deleteAsked_ = false;
  // The first half of a sentence; Render adds the second half on the line below while the list is
  // empty.
  status_ = entries_.empty() ? "No games recorded yet: every game played from NEW GAME is" : "";
  cursor_.reset();
}

void TRecordsScene::Listed() {
  rows_.clear();
  for (const TRecordEntry& e : entries_) rows_.push_back(RecordRow(e));
  const auto best = BestWinningTicks(entries_);
  bestLine_ = "Best winning time";
  for (TDifficulty d : {TDifficulty::Easy, TDifficulty::Normal, TDifficulty::Hard}) {
    // The best times are indexed by the difficulty's enum value; a difficulty without a winning
    // time shows a dash.
    const auto& b = best[static_cast<size_t>(d)];
    bestLine_ += std::string("     ") + DifficultyRules(d).Name + "  " + (b ? PlayClock(*b) : "-");
  }
}

// Moves the focus and scrolls just far enough to show it. A row past the end becomes the last one,
// so callers may pass focus_ + 1 or a stale index. An empty list returns early and leaves the
// status line as it is. A move also withdraws a pending delete question, which was about the row
// focused before.
void TRecordsScene::FocusRow(size_t row) {
  if (entries_.empty()) return;
  focus_ = std::min(row, entries_.size() - 1);
  if (focus_ < first_) first_ = focus_;
  // With 13 rows visible from row 0, focusing row 13 gives first_ = 13 + 1 - 13 = 1, so the
  // focused row becomes the lowest one shown.
  if (focus_ >= first_ + kVisibleRows) first_ = focus_ + 1 - kVisibleRows;
  deleteAsked_ = false;
  status_.clear();
}

// Runs a button, whether clicked or pressed by key. BACK and SORT come first because they work
// without a focused game; the others need an entry and do nothing on an empty list.
TSceneRequest TRecordsScene::Press(TButton button) {
  button_ = button;
  PlayInterfaceSound(TSound::ButtonPress);
  if (button == TButton::Back) return TSceneRequest::CloseThis();
  if (button == TButton::Sort) {
    sort_ = sort_ == TRecordSort::Date ? TRecordSort::PlayTime : TRecordSort::Date;
    // A copy, since sorting moves the entries: the focus then follows the same game to its new row
    // instead of staying at the old index.
    const std::string name = Focused() ? Focused()->Name : "";
    SortRecords(entries_, sort_);
    Listed();
    const auto at = std::find_if(entries_.begin(), entries_.end(), [&](const TRecordEntry& e) { return e.Name == name; });
    FocusRow(at == entries_.end() ? 0 : static_cast<size_t>(at - entries_.begin()));
    return TSceneRequest::None();
  }
  const TRecordEntry* entry = Focused();
  if (entry == nullptr) return TSceneRequest::None();
  try {
    switch (button) {
      case TButton::Watch:
        // The recording is handed over before the scene opens, because the watch scene's Enter
        // starts whatever Show gave it last. The true makes its LEAVE close back to this screen
        // rather than switch to the main menu.
        watch_.Show(std::make_shared<const TRecording>(ReadRecording(ReadWholeFile(entry->Path))), true);
        return TSceneRequest::Open(TSceneId::Watch);
      case TButton::Keep:
        SetKept(entries_[focus_], folder_(), !entry->Kept);
        // entry points at the same element that SetKept was given, so the message reads the flag
        // as it stands after the call.
        status_ = entry->Kept ? "Kept: it stays until you delete it" : "No longer kept: it goes when it is among the oldest";
        break;
      case TButton::Delete:
        // The first press only asks and leaves the switch; the file and the entry go on the
        // second.
        if (!deleteAsked_) {
          deleteAsked_ = true;
          status_ = "Press DELETE again to delete the game of " + rows_[focus_].Date;
          break;
        }
        // The file goes first: if that throws, the entry is still listed and the message shows
        // why.
        DeleteRecording(*entry);
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(focus_));
        Listed();
        // The index now names the game that followed, or is clamped to the new last row. FocusRow
        // clears the status, so the message is set after it.
        FocusRow(focus_);
        status_ = "Deleted";
        break;
      case TButton::ShowFile:
        status_ = entry->Path;
        break;
      default:
        break;
    }
  } catch (const std::exception& e) {
    // A file that cannot be read, parsed or changed ends up as a line of text, and the screen
    // stays open.
    status_ = e.what();
  }
  return TSceneRequest::None();
}

TSceneRequest TRecordsScene::Act(const TAction& action) {
  using enum TActionKind;
  switch (action.Kind) {
    case Point:
      cursor_ = action.At;
      break;
    case Select:
      cursor_ = action.At;
      for (const TButtonPlace& b : kButtons)
        if (Inside(b.Left, kButtonsTop, b.Width, kButtonsHeight, action.At)) return Press(b.Button);
      // A click at Y 200 gives (200 - 122) / 26 = 3, the fourth row shown. A click below a short
      // list focuses its last game.
      if (Inside(0, kListTop, 800, kVisibleRows * kRowHeight, action.At))
        FocusRow(first_ + static_cast<size_t>((action.At.Y - kListTop) / kRowHeight));
      break;
    case MenuPrevious:
      // The check matters because focus_ is unsigned: 0 - 1 would wrap to a huge index, which
      // FocusRow would clamp to the last row.
      if (focus_ > 0) FocusRow(focus_ - 1);
      break;
    case MenuNext:
      FocusRow(focus_ + 1);
      break;
    case MenuLeft:
      // Adding kButtonCount - 1 steps back without going below zero: from Watch, (0 + 6 - 1) % 6 =
      // 5 is Back.
      button_ = static_cast<TButton>((static_cast<size_t>(button_) + kButtonCount - 1) % kButtonCount);
      break;
    case MenuRight:
      button_ = static_cast<TButton>((static_cast<size_t>(button_) + 1) % kButtonCount);
      break;
    case MenuPress:
      return Press(button_);
    case MenuBack:
      return Press(TButton::Back);
    default:
      break;
  }
  return TSceneRequest::None();
}

void TRecordsScene::Render() {
  TPowerDraw& device = shell_.PDraw();
  device.Clear(kBackground);
  if (title_) {
    device.TextureMap(title_.get(), pRect4(336, 18, 128, 35), cColor4(kText),
                      PictureArea(kRecordsPictureLeft, kOptionsPictureTop, kRecordsPictureLeft + 128, kOptionsPictureBottom),
                      kBlendTexelAlpha);
  }
  if (!font_) return;
  TCanvFont& font = *font_;
  font.TextOut(bestLine_, (800 - font.TextWidth(bestLine_, kScale)) / 2, kBestTop, kScale, kText, 0, 0);
  for (const TColumn& c : kColumns) font.TextOut(c.Title, c.Left, kHeaderTop, kScale, kDim, 0, 0);
  for (size_t i = first_; i < entries_.size() && i < first_ + kVisibleRows; ++i) {
    const int32_t top = kListTop + static_cast<int32_t>(i - first_) * kRowHeight;
    if (i == focus_) device.FillRectBorder(16, top, 768, kRowHeight - 2, kFocusFill, kFocusBorder, kBlendTexelAlpha);
    const TRecordRow& row = rows_[i];
    // A win is green, another game with a summary has the plain text colour, and one without a
    // summary is dim.
    const uint32_t color = row.Result == "won" ? kWon : entries_[i].Summary ? kText : kDim;
    for (const TColumn& c : kColumns) font.TextOut(row.*c.Text, c.Left, top + 4, kScale, color, 0, 0);
    if (entries_[i].Kept) font.TextOut("kept", kKeptLeft, top + 4, kScale, kDim, 0, 0);
  }
  if (first_ > 0) font.TextOut("^ more", 720, kHeaderTop, kScale, kDim, 0, 0);
  if (first_ + kVisibleRows < entries_.size()) font.TextOut("v more", 720, kStatusTop, kScale, kDim, 0, 0);
  std::string status = status_;
  // Messages from Press take precedence; with none, a focused game that has no summary shows its
  // problem.
  if (status.empty() && Focused() && !Focused()->Summary) status = Focused()->Problem;
  if (!status.empty()) font.TextOut(status, 24, kStatusTop, kScale, kText, 0, 0);
  if (entries_.empty()) font.TextOut("recorded here, to watch again.", 24, kStatusTop + 22, kScale, kText, 0, 0);
  for (const TButtonPlace& b : kButtons) {
    const bool focused = b.Button == button_;
    device.FillRectBorder(b.Left, kButtonsTop, b.Width, kButtonsHeight, focused ? kFocusFill : kButtonFill,
                          focused ? kFocusBorder : kNone, kBlendTexelAlpha);
    std::string label;
    switch (b.Button) {
      case TButton::Watch: label = "WATCH"; break;
      case TButton::Keep: label = Focused() && Focused()->Kept ? "UNKEEP" : "KEEP"; break;
      case TButton::Delete: label = "DELETE"; break;
      case TButton::ShowFile: label = "SHOW FILE"; break;
      case TButton::Sort: label = sort_ == TRecordSort::Date ? "SORT: DATE" : "SORT: TIME"; break;
      case TButton::Back: label = "BACK"; break;
    }
    font.TextOut(label, b.Left + (b.Width - font.TextWidth(label, kScale)) / 2,
                 kButtonsTop + (kButtonsHeight - font.TextHeight(label, kScale)) / 2, kScale, kText, 0, 0);
  }
  if (cursor_) DrawMenuCursor(device, shell_.GuiTexture, *cursor_);
}
