#include "menus/pause.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "settings/bindings.h"
#include "gfx/canv_font.h"
#include "gui/shell_resources.h"
#include "platform/canvas.h"
#include "platform/power_draw.h"
#include "tests/test_support.h"

namespace {

class PauseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    device = MakeOffscreenDevice();
    ASSERT_NE(device, nullptr);
    shell.Device = device.get();
    pause.Start();
  }
  void TearDown() override {
    pause.Stop();
  }
  // Input as the shell hands it on: through the binding table to whatever action it means in
  // the pause, if any.
  TSceneRequest Input(TInputKind kind, int32_t code, TPoint at = {}) {
    const auto action = DefaultBindings().Find(pause.Context(), TInput{kind, code});
    return action ? pause.Act(PointAction(*action, at)) : TSceneRequest::None();
  }
  std::unique_ptr<TPowerDraw> device;
  TShellResources shell;
  TGamePauseScene pause{shell};
};

TEST_F(PauseTest, TicksTurnSmoothingOffAndAnyKeyResumesWithItOn) {
  EXPECT_TRUE(device->Antialias);
  EXPECT_EQ(pause.Process(), TSceneRequest::None());
  EXPECT_FALSE(device->Antialias);
  EXPECT_EQ(pause.Process(), TSceneRequest::None());
  EXPECT_FALSE(device->Antialias);

  // Escape resumes too: the pause never leads back to the menu. Modifiers count as keys.
  for (uint16_t key : {uint16_t(27), uint16_t('P'), uint16_t(16), uint16_t(113), uint16_t(0)}) {
    SCOPED_TRACE(key);
    device->Antialias = false;
    EXPECT_EQ(Input(TInputKind::Key, key), TSceneRequest::CloseThis());
    EXPECT_TRUE(device->Antialias);
  }
  // Resuming sets smoothing on whatever it was.
  device->Antialias = true;
  Input(TInputKind::Key, 'A');
  EXPECT_TRUE(device->Antialias);
}

// The mouse only points at OPTIONS and clicks it: a press and a release on it open the options,
// anything else does nothing.
TEST_F(PauseTest, TheMouseOnlyClicksOptions) {
  device->Antialias = false;
  const struct {
    TInputKind kind;
    int32_t button;
    TPoint at;
  } inputs[] = {
      {TInputKind::MouseMove, 0, {400, 300}},  {TInputKind::MouseDown, mbLeft, {400, 300}},
      {TInputKind::MouseUp, mbLeft, {400, 300}}, {TInputKind::MouseDown, mbRight, {0, 0}},
      {TInputKind::MouseUp, mbRight, {0, 0}},
  };
  for (const auto& input : inputs) EXPECT_EQ(Input(input.kind, input.button, input.at), TSceneRequest::None());
  // Nor would a pointing action resume, whatever input the table might bind to it.
  for (TActionKind kind : {TActionKind::Point, TActionKind::Aim, TActionKind::WalkTo, TActionKind::Fire,
                           TActionKind::Select, TActionKind::SelectEnd})
    EXPECT_EQ(pause.Act(PointAction(kind, TPoint{400, 300})), TSceneRequest::None());
  EXPECT_FALSE(device->Antialias);

  const TGuiRect r = TGamePauseScene::OptionsRect();
  const TPoint on{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  EXPECT_EQ(Input(TInputKind::MouseDown, mbLeft, on), TSceneRequest::None());
  EXPECT_EQ(Input(TInputKind::MouseUp, mbLeft, {r.Right + 5, on.Y}), TSceneRequest::None()) << "released off it";
  EXPECT_EQ(Input(TInputKind::MouseDown, mbLeft, on), TSceneRequest::None());
  EXPECT_EQ(Input(TInputKind::MouseUp, mbLeft, on), TSceneRequest::Open(TSceneId::Options));
  EXPECT_EQ(Input(TInputKind::Key, VK_O), TSceneRequest::Open(TSceneId::Options));
}

// Above OPTIONS, the pause frame is exactly the two texts in the pause font: drawn again from
// the words themselves, the frame matches pixel for pixel, while a near miss does not.
TEST_F(PauseTest, SaysPauseAndPressAnyKeyToContinue) {
  auto frame = [&](const std::function<void()>& draw) {
    device->BeginScene();
    device->Clear(0);
    draw();
    device->EndScene();
    int32_t w = 0, h = 0;
    std::vector<uint8_t> rows = device->ReadPixels(&w, &h);
    rows.resize(size_t(TGamePauseScene::kOptionsTop) * 800 * 4);
    return rows;
  };
  TCanvFont font(device.get());
  font.Font().Name = "System";
  font.Font().Size = 12;
  font.BuildFromFont();
  auto texts = [&](const std::string& title, const std::string& hint) {
    return frame([&] {
      const int32_t titleY = (600 - font.TextHeight(title, 512)) / 2;
      font.TextOut(title, (800 - font.TextWidth(title, 512)) / 2, titleY, 512, 0xFFCDDCCD, 1, 0);
      font.TextOut(hint, (800 - font.TextWidth(hint, 256)) / 2, titleY + font.TextHeight("P", 512), 256,
                   0xFFCDDCCD, 0, 0);
    });
  };

  const std::vector<uint8_t> shown = frame([&] { pause.Render(); });
  EXPECT_TRUE(shown == texts("Pause", "Press any key to continue"));
  const std::pair<const char*, const char*> nearMisses[] = {
      {"Pause", "Press any key to contine"},
      {"Pause", "Press any key to continue."},
      {"Pause", "press any key to continue"},
      {"Paused", "Press any key to continue"},
  };
  for (const auto& [title, hint] : nearMisses)
    EXPECT_FALSE(shown == texts(title, hint)) << title << " / " << hint;
  font.Release();
}

struct TBox {
  int32_t left = 800, top = 600, right = -1, bottom = -1;  // inclusive
  bool Empty() const { return right < 0; }
};

// The lit pixels of rows top .. bottom - 1 (and columns left .. right - 1).
TBox LitBox(const std::vector<uint8_t>& rgba, int32_t top, int32_t bottom, int32_t left = 0,
            int32_t right = 800) {
  TBox box;
  for (int32_t y = top; y < bottom; ++y)
    for (int32_t x = left; x < right; ++x) {
      const uint8_t* p = &rgba[(size_t(y) * 800 + x) * 4];
      if (p[0] + p[1] + p[2] < 60) continue;
      box.left = std::min(box.left, x);
      box.right = std::max(box.right, x);
      box.top = std::min(box.top, y);
      box.bottom = std::max(box.bottom, y);
    }
  return box;
}

TEST_F(PauseTest, TextsAreCentredOnTheScreen) {
  device->BeginScene();
  device->Clear(0);
  pause.Render();
  device->EndScene();
  int32_t w = 0, h = 0;
  const auto rgba = device->ReadPixels(&w, &h);
  ASSERT_EQ(w, 800);
  ASSERT_EQ(h, 600);

  // The big "Pause" fills the middle band; the hint line starts one big "P" lower. Rows
  // from the pixels alone: the first lit row belongs to "Pause", the first gap after it
  // separates the two lines.
  const int32_t texts = TGamePauseScene::kOptionsTop;  // OPTIONS and its keys lie below
  const TBox all = LitBox(rgba, 0, texts);
  ASSERT_FALSE(all.Empty());
  int32_t gap = all.top;
  while (gap <= all.bottom && !LitBox(rgba, gap, gap + 1).Empty()) ++gap;
  const TBox title = LitBox(rgba, 0, gap);
  const TBox hint = LitBox(rgba, gap, texts);
  ASSERT_FALSE(hint.Empty());

  // Centred horizontally within the glyphs' side bearings.
  EXPECT_NEAR((title.left + title.right) / 2.0, 399.5, 6);
  EXPECT_NEAR((hint.left + hint.right) / 2.0, 399.5, 6);
  // "Pause" at twice the size is wider and taller than the hint.
  EXPECT_GT(title.right - title.left, 60);
  EXPECT_LT(hint.right - hint.left, 400);
#ifdef _WIN32
  // "System" is whichever outline face the machine substitutes, and how tall its capitals are
  // beside its ascenders and descenders is its own. Both lines begin with a "P", whose stem
  // is the capitals' height: the title's is twice the hint's.
  const TBox titleStem = LitBox(rgba, title.top, title.bottom + 1, title.left, title.left + 2);
  const TBox hintStem = LitBox(rgba, hint.top, hint.bottom + 1, hint.left, hint.left + 1);
  ASSERT_FALSE(titleStem.Empty());
  ASSERT_FALSE(hintStem.Empty());
  EXPECT_NEAR(titleStem.bottom - titleStem.top + 1, 2 * (hintStem.bottom - hintStem.top + 1), 2);
  EXPECT_GT(title.bottom - title.top, hint.bottom - hint.top);
#else
  EXPECT_GT(title.bottom - title.top, 2 * (hint.bottom - hint.top) - 4);
#endif
  // Vertically around the screen's middle, the hint below it.
  EXPECT_LT(title.top, 300);
  EXPECT_GT(title.bottom, 300 - 10);
  EXPECT_GT(hint.top, title.bottom);
  EXPECT_LT(hint.bottom, 400);

  // The text colour, 205, 220, 205: the brightest texel of "Pause" is that pale green-grey
  // (edge smoothing keeps it a little under full strength).
  const uint8_t* brightest = nullptr;
  for (int32_t y = title.top; y <= title.bottom; ++y)
    for (int32_t x = title.left; x <= title.right; ++x) {
      const uint8_t* p = &rgba[(size_t(y) * 800 + x) * 4];
      if (brightest == nullptr || p[1] > brightest[1]) brightest = p;
    }
  ASSERT_NE(brightest, nullptr);
  EXPECT_GE(brightest[1], 200);
  EXPECT_LE(brightest[1], 220);
  EXPECT_NEAR(brightest[0], brightest[1] * 205.0 / 220.0, 3);
  EXPECT_NEAR(brightest[2], brightest[1] * 205.0 / 220.0, 3);
  // Inside the places the font's own measures give: "Pause" centred on the screen, the hint
  // one large "P" below the top of "Pause".
  TCanvFont font(device.get());
  font.Font().Name = "System";
  font.Font().Size = 12;
  font.BuildFromFont();
  const std::string hintText = "Press any key to continue";
  const int32_t titleW = font.TextWidth("Pause", 512), titleH = font.TextHeight("Pause", 512);
  const int32_t titleX = (800 - titleW) / 2, titleY = (600 - titleH) / 2;
  const int32_t hintW = font.TextWidth(hintText, 256), hintH = font.TextHeight(hintText, 256);
  const int32_t hintX = (800 - hintW) / 2, hintY = titleY + font.TextHeight("P", 512);
  EXPECT_GE(title.left, titleX);
  EXPECT_LE(title.right, titleX + titleW + 2);  // bold adds a column
  EXPECT_GE(title.top, titleY);
  // A measured height stops three pixels short of the drawn glyph cell.
  EXPECT_LT(title.bottom, titleY + titleH + 3);
  EXPECT_GE(hint.left, hintX);
  EXPECT_LE(hint.right, hintX + hintW);
  EXPECT_GE(hint.top, hintY);
  EXPECT_LT(hint.bottom, hintY + hintH + 3);
  EXPECT_LT(hint.top, hintY + hintH / 2);
  font.Release();

  // OPTIONS centred under them; no cursor before the mouse moves, nothing in the corners.
  const TBox options = LitBox(rgba, texts, 500);
  ASSERT_FALSE(options.Empty());
  EXPECT_NEAR((options.left + options.right) / 2.0, 399.5, 6);
  EXPECT_TRUE(LitBox(rgba, 0, 100).Empty());
  EXPECT_TRUE(LitBox(rgba, 500, 600).Empty());
}

}  // namespace
