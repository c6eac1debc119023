/*
 * Drives TPdr_Gui_Button with mouse presses and releases and checks what it reports and which
 * state it keeps. The callbacks are plain functions with no link to a test, so they append lines
 * to one shared journal, which the tests compare as text, order included. The fixture empties that
 * journal, sets up one button and points a global at it before a test runs. A click takes two
 * calls: a press inside the rectangle sets Pressed, and a later left-button release inside it runs
 * OnClick, then OnMouseUp, and clears the flag.
 */
#include "gui/button.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Plain functions as callbacks, as an owner may give them: they report into a shared journal.
std::vector<std::string> journal;

void RecordClick() {
  journal.push_back("click");
}
// The numbers go in as they come: mbRight with ssCtrl | ssRight at (465, 218) reads "down 1 20
// 465,218".
void RecordDown(int32_t button, TShiftState shift, int32_t x, int32_t y) {
  journal.push_back("down " + std::to_string(button) + " " + std::to_string(shift) + " " + std::to_string(x) +
                    "," + std::to_string(y));
}
void RecordUp(int32_t button, TShiftState shift, int32_t x, int32_t y) {
  journal.push_back("up " + std::to_string(button) + " " + std::to_string(shift) + " " + std::to_string(x) +
                    "," + std::to_string(y));
}

// The callbacks get no sender, so those that look at the button find it here. SetUp points it at
// the fixture's own member, which makes it valid only while a ButtonTest runs.
TPdr_Gui_Button* current = nullptr;
// Shows whether Pressed was still set while the callbacks ran.
void RecordClickWhilePressed() {
  journal.push_back(current->Pressed ? "click pressed" : "click released");
}
void RecordUpWhilePressed(int32_t, TShiftState, int32_t, int32_t) {
  journal.push_back(current->Pressed ? "up pressed" : "up released");
}

class ButtonTest : public ::testing::Test {
 protected:
  // The journal outlives each test, so it is emptied first. OnMouseDown stays unset here: a test
  // that wants presses in the journal sets it itself.
  void SetUp() override {
    journal.clear();
    // The main menu's new-game button: 335, 185, 130 x 33 gives Right 465, Bottom 218.
    button.Init(0, GuiRect(335, 185, 130, 33), 0);
    button.OnClick = RecordClick;
    button.OnMouseUp = RecordUp;
    current = &button;
  }
  TPdr_Gui_Button button;
};

TEST(ButtonConstruction, StartsInactiveAndEmpty) {
  TPdr_Gui_Button b;
  EXPECT_EQ(b.ID, 0);
  EXPECT_FALSE(b.Enabled);
  EXPECT_FALSE(b.Pressed);
  EXPECT_EQ(b.Rect, TGuiRect{});
  EXPECT_EQ(b.Tag, 0);
  EXPECT_EQ(b.OnClick, nullptr);
  EXPECT_EQ(b.OnMouseDown, nullptr);
  EXPECT_EQ(b.OnMouseUp, nullptr);
  // Not enabled: a full click on the zero rectangle's only point does nothing.
  journal.clear();
  b.OnClick = RecordClick;
  b.MouseDown(mbLeft, 0, 0, 0);
  EXPECT_FALSE(b.Pressed);
  b.MouseUp(mbLeft, 0, 0, 0);
  EXPECT_TRUE(journal.empty());
}

TEST(ButtonConstruction, InitStoresValuesAndKeepsAPressInProgress) {
  TPdr_Gui_Button b;
  b.Init(7, GuiRect(10, 20, 30, 40), 9);
  EXPECT_EQ(b.ID, 7);
  // GuiRect takes a width and a height, while TGuiRect holds edges: 10 + 30 = 40 and 20 + 40 = 60.
  EXPECT_EQ(b.Rect, (TGuiRect{10, 20, 40, 60}));
  EXPECT_EQ(b.Tag, 9);
  EXPECT_TRUE(b.Enabled);
  b.MouseDown(mbLeft, 0, 15, 25);
  // The new rectangle no longer holds the press point (15, 25), yet the press stays; Init replaces
  // the values but does not touch Pressed.
  b.Init(8, GuiRect(0, 0, 5, 5), 1);
  EXPECT_TRUE(b.Pressed);
  EXPECT_EQ(b.ID, 8);
}

// Press and release pairs and whether they make a click. Every release an enabled button
// receives runs OnMouseUp and leaves Pressed false.
struct TClickCase {
  const char* name;
  int32_t downButton, downX, downY;
  int32_t upButton, upX, upY;
  // True when the press was inside, with whichever button, and the release was inside with the
  // left one.
  bool clicks;
};

TEST_F(ButtonTest, PressReleaseTable) {
  const TClickCase cases[] = {
      {"inside both", mbLeft, 400, 200, mbLeft, 400, 200, true},
      {"release on right edge", mbLeft, 400, 200, mbLeft, 465, 200, true},
      {"release on bottom edge", mbLeft, 400, 200, mbLeft, 400, 218, true},
      {"press on top-left corner", mbLeft, 335, 185, mbLeft, 465, 218, true},
      {"release one past right", mbLeft, 400, 200, mbLeft, 466, 200, false},
      {"release one past bottom", mbLeft, 400, 200, mbLeft, 400, 219, false},
      {"release one before left", mbLeft, 400, 200, mbLeft, 334, 200, false},
      {"release one above top", mbLeft, 400, 200, mbLeft, 400, 184, false},
      {"press outside, release inside", mbLeft, 100, 100, mbLeft, 400, 200, false},
      {"right press, right release", mbRight, 400, 200, mbRight, 400, 200, false},
      {"right press, left release", mbRight, 400, 200, mbLeft, 400, 200, true},
      {"middle press, left release", mbMiddle, 400, 200, mbLeft, 400, 200, true},
      {"left press, middle release", mbLeft, 400, 200, mbMiddle, 400, 200, false},
  };
  for (const TClickCase& c : cases) {
    SCOPED_TRACE(c.name);
    journal.clear();
    button.MouseDown(c.downButton, 0, c.downX, c.downY);
    // The shift state differs from the press (ssShift is 1, the press had 0), so the expected line
    // proves that the release's own value is passed on.
    button.MouseUp(c.upButton, ssShift, c.upX, c.upY);
    std::vector<std::string> expected;
    if (c.clicks) expected.push_back("click");
    expected.push_back("up " + std::to_string(c.upButton) + " 1 " + std::to_string(c.upX) + "," +
                       std::to_string(c.upY));
    EXPECT_EQ(journal, expected);
    // Also needed by the next case: a flag left over here would turn "press outside, release
    // inside" into a click.
    EXPECT_FALSE(button.Pressed);
  }
}

TEST_F(ButtonTest, LeavingAndComingBackBeforeTheReleaseStillClicks) {
  button.MouseDown(mbLeft, 0, 400, 200);
  // The button does not follow movement; a release outside would cancel, but this one is back in.
  button.MouseUp(mbLeft, 0, 340, 190);
  EXPECT_EQ(journal.front(), "click");
}

TEST_F(ButtonTest, OnMouseDownRunsOnlyForPressesOnTheButtonAndPassesItsArguments) {
  button.OnMouseDown = RecordDown;
  button.MouseDown(mbLeft, 0, 334, 200);  // outside
  EXPECT_TRUE(journal.empty());
  EXPECT_FALSE(button.Pressed);
  button.MouseDown(mbRight, ssCtrl | ssRight, 465, 218);  // the far corner belongs to the button
  EXPECT_EQ(journal, std::vector<std::string>{"down 1 20 465,218"});
  EXPECT_TRUE(button.Pressed);
}

TEST_F(ButtonTest, ClickComesBeforeMouseUpAndBothBeforePressedIsCleared) {
  button.OnClick = RecordClickWhilePressed;
  button.OnMouseUp = RecordUpWhilePressed;
  button.MouseDown(mbLeft, 0, 400, 200);
  button.MouseUp(mbLeft, 0, 400, 200);
  EXPECT_EQ(journal, (std::vector<std::string>{"click pressed", "up pressed"}));
  EXPECT_FALSE(button.Pressed);
}

TEST_F(ButtonTest, EmptyCallbacksAreSkipped) {
  button.OnClick = nullptr;
  button.OnMouseUp = nullptr;
  button.MouseDown(mbLeft, 0, 400, 200);
  EXPECT_TRUE(button.Pressed);
  button.MouseUp(mbLeft, 0, 400, 200);
  EXPECT_FALSE(button.Pressed);
  EXPECT_TRUE(journal.empty());
}

TEST_F(ButtonTest, DeinitIgnoresTheMouseUntilTheNextInit) {
  button.OnMouseDown = RecordDown;
  button.MouseDown(mbLeft, 0, 400, 200);
  // Unlike clearing Enabled by hand, this also drops the press in progress.
  button.Deinit();
  EXPECT_FALSE(button.Enabled);
  EXPECT_FALSE(button.Pressed);
  journal.clear();
  button.MouseDown(mbLeft, 0, 400, 200);
  button.MouseUp(mbLeft, 0, 400, 200);
  EXPECT_TRUE(journal.empty());
  EXPECT_FALSE(button.Pressed);

  // Init is enough to revive the button: the three callbacks set before Deinit are still in place
  // and all report below.
  button.Init(0, GuiRect(335, 185, 130, 33), 0);
  button.MouseDown(mbLeft, 0, 400, 200);
  button.MouseUp(mbLeft, 0, 400, 200);
  EXPECT_EQ(journal, (std::vector<std::string>{"down 0 0 400,200", "click", "up 0 0 400,200"}));
}

TEST_F(ButtonTest, DisabledButtonKeepsItsPressedFlagOnRelease) {
  button.MouseDown(mbLeft, 0, 400, 200);
  button.Enabled = false;
  // A disabled button ignores the release altogether, so the flag from the earlier press is not
  // cleared either.
  button.MouseUp(mbLeft, 0, 400, 200);
  EXPECT_TRUE(button.Pressed);
  EXPECT_TRUE(journal.empty());
}

}  // namespace
