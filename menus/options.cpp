/*
 * Runs the options screen around menu_, which holds the page, rows and focus, while this code adds
 * scrolling, hit testing, sounds and drawing. Input becomes a call on menu_, and a change it
 * returns goes through Changed, which tells the owner and then brings the focus into sight. Row
 * numbers are shared throughout: 0 is the tab strip, the last is BACK, and the list between them
 * scrolls from first_. Start loads what Render draws with, Enter resets the state for a visit, and
 * Leave ends a capture before reporting the close.
 */
#include "menus/options.h"

#include "menus/menu_pictures.h"

#include <algorithm>

#include "game/game_sounds.h"
#include "game/sprites.h"
#include "gfx/canv_font.h"
#include "gui/shell_resources.h"
#include "platform/agf_image.h"
#include "platform/power_draw.h"

namespace {

using L = TOptionsLayout;

constexpr uint32_t kBackground = 0xFF1C1812;  // $AABBGGRR: a dark blue-grey
constexpr uint32_t kText = 0xFFCDDCCD;
constexpr uint32_t kDim = 0xFF8A948A;
constexpr uint32_t kFocusFill = 0x50E0C090;
constexpr uint32_t kFocusBorder = 0xFFE0C090;
constexpr uint32_t kTabFill = 0x40FFFFFF;
constexpr uint32_t kWaitFill = 0x6040A0E0;
// Zero alpha, passed where a rectangle should have no fill or no border.
constexpr uint32_t kNone = 0;
constexpr int32_t kTextScale = 192;
constexpr int32_t kSmallScale = 160;

// The right and bottom edges are left out, so a point on the border of two neighbouring areas
// belongs to one of them only.
bool Inside(TPoint p, int32_t left, int32_t top, int32_t width, int32_t height) {
  return p.X >= left && p.X < left + width && p.Y >= top && p.Y < top + height;
}

// BACK is the last row, so this is both its number and the exclusive end of the scrolling list.
int32_t LastRow(const TOptionsMenu& menu) {
  return static_cast<int32_t>(menu.Rows().size()) - 1;
}

// The gamepad's column says "Pad" once, in its heading.
std::string WithoutPad(std::string text) {
  // The search resumes where the text was cut, since the rest has moved up to that place: "Pad A +
  // Pad B" becomes "A + B".
  for (size_t at = text.find("Pad "); at != std::string::npos; at = text.find("Pad ", at)) text.erase(at, 4);
  return text;
}

// Text cut to fit a width, with an ellipsis where it was cut.
std::string Fitted(const TCanvFont& font, const std::string& text, int32_t width, int32_t scale) {
  if (font.TextWidth(text, scale) <= width) return text;
  // Characters go from the end until the text fits with its dots; if nothing fits, the dots alone
  // are returned, even when wider than the width.
  std::string cut = text;
  while (!cut.empty() && font.TextWidth(cut + "...", scale) > width) cut.pop_back();
  return cut + "...";
}

}  // namespace

TOptionsScene::TOptionsScene(TShellResources& shell, TSettings& settings, TOptionsEnvironment environment,
                             std::function<void(TOptionsChange)> changed, std::function<void()> closed)
    : shell_(shell),
      menu_(settings, std::move(environment)),
      changed_(std::move(changed)),
      closed_(std::move(closed)) {}

TOptionsScene::~TOptionsScene() = default;

void TOptionsScene::Start() {
  font_ = LoadScreenFont(shell_);
  title_ = LoadMenuPicture(shell_);
}

void TOptionsScene::Stop() {
  ReleaseFont(font_);
  ReleasePicture(title_);
}

void TOptionsScene::Enter() {
  menu_.Reset();
  // Row 0 is the tab strip, drawn apart, so the list starts at row 1.
  first_ = 1;
  pressed_.reset();
}

void TOptionsScene::Leave() {
  menu_.CancelCapture();
  if (closed_) closed_();
}

// The owner hears of the change first, so the refresh after a mute reads the state the owner's
// handler left. The scroll is checked even for None.
void TOptionsScene::Changed(TOptionsChange change) {
  if (change != TOptionsChange::None && changed_) changed_(change);
  if (change == TOptionsChange::Mute) menu_.Refresh();
  KeepFocusInSight();
}

void TOptionsScene::KeepFocusInSight() {
  const int32_t focus = menu_.Focus();
  const int32_t listEnd = LastRow(menu_);  // the list runs from row 1 up to BACK
  // The tabs and BACK stand outside the list, so focusing them leaves the scroll where it was.
  if (focus < 1 || focus >= listEnd) return;
  if (focus < first_) first_ = focus;
  // With 10 visible rows and first_ at 1, focus on row 12 gives 12 - 10 + 1 = 3, so rows 3 to 12
  // show and the focus is the lowest.
  if (focus >= first_ + L::kVisibleRows) first_ = focus - L::kVisibleRows + 1;
  // The upper bound lets the last list row sit at the bottom with no gap below. The inner max
  // keeps the bounds in order when the list is shorter than the window, as clamp requires.
  first_ = std::clamp(first_, 1, std::max(1, listEnd - L::kVisibleRows));
  // A heading just above the first row shown comes into sight with it.
  if (first_ > 1 && menu_.Rows()[static_cast<size_t>(first_ - 1)].Kind == TOptionRow::Heading && focus == first_)
    --first_;
}

// Gives the row and the part of it under the point: the page number for tabs, -1, 0 or 1 for a
// setting's left arrow, middle or right arrow, and the column for a control. Act compares these
// pairs and passes them to menu_.Click.
std::optional<std::pair<int32_t, int32_t>> TOptionsScene::HitTest(TPoint at) const {
  if (Inside(at, L::kTabsLeft, L::kTabsTop, L::kTabWidth * kOptionsPageCount, L::kTabsHeight))
    return std::pair(0, (at.X - L::kTabsLeft) / L::kTabWidth);
  if (Inside(at, L::kBackLeft, L::kBackTop, L::kBackWidth, L::kBackHeight)) return std::pair(LastRow(menu_), 0);
  // The test for points above the list must come before the division: it rounds toward zero, so a
  // point just above would otherwise count as the first row.
  if (at.Y < L::kListTop || at.X < L::kLabelLeft - 10 || at.X >= L::kValueRight) return std::nullopt;
  const int32_t row = first_ + (at.Y - L::kListTop) / L::kRowHeight;
  if (row < 1 || row >= LastRow(menu_) || row >= first_ + L::kVisibleRows) return std::nullopt;
  switch (menu_.Rows()[static_cast<size_t>(row)].Kind) {
    case TOptionRow::Setting:
      if (at.X >= L::kValueLeft && at.X < L::kValueLeft + L::kArrowWidth) return std::pair(row, -1);
      if (at.X >= L::kValueRight - L::kArrowWidth) return std::pair(row, 1);
      return std::pair(row, 0);
    case TOptionRow::Control:
      return std::pair(row, at.X >= L::kColumnSplit ? 1 : 0);
    default:
      return std::pair(row, 0);
  }
}

TSceneRequest TOptionsScene::Act(const TAction& action) {
  if (menu_.Capturing()) return TSceneRequest::None();  // the press comes raw
  const int32_t before = menu_.Focus();
  TSceneRequest request = TSceneRequest::None();
  switch (action.Kind) {
    case TActionKind::Point:
      cursor_ = action.At;
      // A point that hits nothing leaves the focus where it is, so keys and pad carry on from the
      // last row.
      if (const auto hit = HitTest(action.At)) menu_.FocusRow(hit->first);
      break;
    case TActionKind::Select:
      cursor_ = action.At;
      pressed_ = HitTest(action.At);
      if (pressed_) PlayInterfaceSound(TSound::ButtonPress);
      break;
    case TActionKind::SelectEnd: {
      const auto hit = HitTest(action.At);
      // Row and part must both match: a press on a setting's left arrow released on its right
      // arrow does nothing.
      const bool same = hit && pressed_ && *hit == *pressed_;
      pressed_.reset();
      if (!same) break;
      // BACK closes the screen here and never reaches menu_.Click.
      if (hit->first == LastRow(menu_)) return TSceneRequest::CloseThis();
      Changed(menu_.Click(hit->first, hit->second));
      break;
    }
    case TActionKind::MenuPrevious:
    case TActionKind::MenuNext:
      menu_.FocusStep(action.Kind == TActionKind::MenuNext ? 1 : -1);
      break;
    case TActionKind::MenuLeft:
    case TActionKind::MenuRight:
      Changed(menu_.Step(action.Kind == TActionKind::MenuRight ? 1 : -1));
      break;
    case TActionKind::MenuPress:
      PlayInterfaceSound(TSound::ButtonPress);
      if (menu_.BackFocused()) return TSceneRequest::CloseThis();
      Changed(menu_.Press());
      break;
    case TActionKind::MenuBack:
      request = TSceneRequest::CloseThis();
      break;
    default:
      break;
  }
  // One check covers each way the focus can move. Pointing and stepping do not go through Changed,
  // so the scroll is brought up to date here for them.
  if (menu_.Focus() != before) {
    PlayInterfaceSound(TSound::ButtonHover);
    KeepFocusInSight();
  }
  return request;
}

TSceneRequest TOptionsScene::RawInput(const TInput& input) {
  // A captured binding is reported the same way as a click, and the screen stays open whatever the
  // input was.
  Changed(menu_.Capture(input));
  return TSceneRequest::None();
}

void TOptionsScene::Render() {
  TPowerDraw& device = shell_.PDraw();
  device.Clear(kBackground);
  if (title_) {
    device.TextureMap(title_.get(), pRect4(336, 18, kOptionsPictureRight, 35), cColor4(0xFFCDDCCD),
                      PictureArea(0, kOptionsPictureTop, kOptionsPictureRight, kOptionsPictureBottom),
                      kBlendTexelAlpha);
  }
  // Must come before the rows are drawn, so that this frame shows the current mute state.
  menu_.FollowMute();  // the mute key works here too
  if (font_) {
    DrawTabs(*font_);
    DrawRows(*font_);
    DrawBack(*font_);
  }
  DrawMenuCursor(device, shell_.GuiTexture, cursor_);
}

void TOptionsScene::DrawTabs(TCanvFont& font) const {
  TPowerDraw& device = shell_.PDraw();
  const bool focused = menu_.Focus() == 0;
  for (int32_t i = 0; i < kOptionsPageCount; ++i) {
    const int32_t left = L::kTabsLeft + i * L::kTabWidth;
    const bool shown = static_cast<int32_t>(menu_.Page()) == i;
    // The focus border marks the shown page while the tab strip has the focus; otherwise that page
    // has a plain border, and the other pages have none.
    const uint32_t border = shown && focused ? kFocusBorder : shown ? kText : kNone;
    // Two pixels are taken off each side, which leaves a gap of four between neighbouring tabs.
    device.FillRectBorder(left + 2, L::kTabsTop, L::kTabWidth - 4, L::kTabsHeight, shown ? kTabFill : kNone,
                          border, kBlendTexelAlpha);
    const std::string name = PageName(static_cast<TOptionsPage>(i));
    const int32_t w = font.TextWidth(name, kTextScale);
    const int32_t h = font.TextHeight(name, kTextScale);
    font.TextOut(name, left + (L::kTabWidth - w) / 2, L::kTabsTop + (L::kTabsHeight - h) / 2, kTextScale,
                 shown ? kText : kDim, shown ? 1 : 0, 0);
  }
  if (menu_.Page() == TOptionsPage::Controls) {
    font.TextOut("Keyboard and mouse", L::kValueLeft, L::kListTop - 26, kSmallScale, kDim, 0, 0);
    font.TextOut("Gamepad", L::kColumnSplit + 6, L::kListTop - 26, kSmallScale, kDim, 0, 0);
  }
}

void TOptionsScene::DrawRows(TCanvFont& font) const {
  const auto& rows = menu_.Rows();
  // Stops before BACK, which DrawBack draws at its own fixed place.
  const int32_t end = std::min<int32_t>(first_ + L::kVisibleRows, LastRow(menu_));
  for (int32_t i = first_; i < end; ++i)
    DrawRow(font, rows[static_cast<size_t>(i)], L::kListTop + (i - first_) * L::kRowHeight, i == menu_.Focus());
  // Arrows where the list goes on beyond what it shows.
  if (first_ > 1) font.TextOut("^ more", L::kValueRight - 60, L::kListTop - 26, kSmallScale, kDim, 0, 0);
  if (end < LastRow(menu_))
    font.TextOut("v more", L::kValueRight - 60, L::kListTop + L::kVisibleRows * L::kRowHeight, kSmallScale, kDim, 0,
                 0);
  // Cut to 700 first, then centred on the 800 wide picture: a status 300 wide starts at (800 -
  // 300) / 2 = 250.
  const std::string status = Fitted(font, menu_.Status(), 700, kSmallScale);
  font.TextOut(status, (800 - font.TextWidth(status, kSmallScale)) / 2, L::kStatusTop, kSmallScale, kText, 0, 0);
}

void TOptionsScene::DrawRow(TCanvFont& font, const TOptionRow& row, int32_t top, bool focused) const {
  TPowerDraw& device = shell_.PDraw();
  // A fixed sample with a tall letter and a descender gives each row the same text height,
  // whatever its label.
  const int32_t h = font.TextHeight("Ag", kTextScale);
  const int32_t textTop = top + (L::kRowHeight - h) / 2;
  // A heading returns before the highlight, so it has no focus frame, value or columns.
  if (row.Kind == TOptionRow::Heading) {
    font.TextOut(row.Label, L::kLabelLeft - 10, textTop, kTextScale, kDim, 1, 0);
    return;
  }
  // The frame starts 10 left of the label, so the extra 20 carries it 10 past the value's right
  // edge.
  const int32_t width = L::kValueRight - L::kLabelLeft + 20;
  if (focused) device.FillRectBorder(L::kLabelLeft - 10, top, width, L::kRowHeight - 2, kFocusFill, kFocusBorder,
                                     kBlendTexelAlpha);
  const uint32_t color = row.Enabled ? kText : kDim;
  font.TextOut(row.Label, L::kLabelLeft, textTop, kTextScale, color, 0, 0);
  if (row.Kind == TOptionRow::Setting) {
    font.TextOut("<", L::kValueLeft + 8, textTop, kTextScale, color, 1, 0);
    font.TextOut(">", L::kValueRight - 18, textTop, kTextScale, color, 1, 0);
    const int32_t middle = (L::kValueLeft + L::kValueRight) / 2;
    font.TextOut(row.Value, middle - font.TextWidth(row.Value, kTextScale) / 2, textTop, kTextScale, color, 0, 0);
  } else if (row.Kind == TOptionRow::Control) {
    // The second column starts at the same offset as the "Gamepad" heading in DrawTabs; the two
    // must move together.
    const int32_t lefts[2] = {L::kValueLeft, L::kColumnSplit + 6};
    const int32_t widths[2] = {L::kColumnSplit - L::kValueLeft - 10, L::kValueRight - L::kColumnSplit - 10};
    for (size_t c = 0; c < 2; ++c) {
      const bool chosen = focused && static_cast<size_t>(menu_.Column()) == c;
      if (chosen)
        device.FillRectBorder(lefts[c] - 4, top + 2, widths[c] + 6, L::kRowHeight - 6,
                              menu_.Capturing() ? kWaitFill : kNone, kText, kBlendTexelAlpha);
      // Only the chosen cell of the focused row shows the prompt while a capture waits; the other
      // cell keeps its binding.
      const std::string text = chosen && menu_.Capturing() ? "press..." : c == 1 ? WithoutPad(row.Columns[c]) : row.Columns[c];
      font.TextOut(Fitted(font, text, widths[c], kSmallScale), lefts[c], textTop + 2, kSmallScale, color, 0, 0);
    }
  }
}

void TOptionsScene::DrawBack(TCanvFont& font) const {
  // BACK keeps a plain border without the focus, so it still reads as a button.
  const bool focused = menu_.BackFocused();
  shell_.PDraw().FillRectBorder(L::kBackLeft, L::kBackTop, L::kBackWidth, L::kBackHeight,
                                focused ? kFocusFill : kNone, focused ? kFocusBorder : kText, kBlendTexelAlpha);
  const std::string label = "BACK";
  font.TextOut(label, L::kBackLeft + (L::kBackWidth - font.TextWidth(label, kTextScale)) / 2,
               L::kBackTop + (L::kBackHeight - font.TextHeight(label, kTextScale)) / 2, kTextScale, kText, 1, 0);
}
