/*
 * Drives the main menu scene on an offscreen device and judges it by the pixels it draws and the
 * scene requests it gives back. The fixture builds its own flat-coloured textures, so a pixel's
 * colour tells which picture covers it and with what tint. Mouse input goes through the default
 * binding table to become a menu action, and a manual clock decides when the background may step.
 * A change made by a move or by the clock shows in the pixels only after the next rendered frame.
 * The tests at the end do without the fixture, to start the scene with no picture and with the
 * built ones.
 */
#include "menus/main_menu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "settings/bindings.h"
#include "gui/shell_resources.h"
#include "platform/agf_image.h"
#include "platform/bitmap_ex.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/power_draw.h"
#include "tests/test_support.h"

namespace fs = std::filesystem;

namespace {

// Colours here read 0xBBGGRR, so kRed, 0x1E1EEE, is blue 30, green 30, red 238.
constexpr uint32_t kBackgroundStart = 0x323200;  // red 0, green 50, blue 50 (0xBBGGRR)
constexpr uint32_t kGrey204 = 0xCCCCCC;
constexpr uint32_t kGrey221 = 0xDDDDDD;
constexpr uint32_t kRed = 0x1E1EEE;
constexpr uint32_t kTitle = 0xCDDCCD;
constexpr uint32_t kCursor = 0x00FF00;

void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
  // Binary mode matters on Windows, where text mode would turn a pixel byte of 0x0A into two bytes
  // and shift the rest of the image.
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A menu picture whose three rows of pictures are plain opaque white and the rest clear,
// so each picture shows on screen in exactly its tint.
TBitmapEx PlainMenuPicture() {
  TBitmapEx picture(256, 256, 0x00000000);
  // The bands are 75 rows tall for the first and 35 for the others, the same heights the probes
  // below find on screen: 100 to 174 for the title, 185 to 219 for the first entry. Bottom is
  // exclusive.
  for (auto [top, bottom] : {std::pair{15, 90}, std::pair{100, 135}, std::pair{145, 180}, std::pair{205, 240}})
    for (int32_t y = top; y < bottom; ++y)
      for (int32_t x = 0; x < 256; ++x) {
        uint8_t* p = picture.At(x, y);
        p[0] = p[1] = p[2] = p[3] = 255;
      }
  return picture;
}

// Members are constructed in the order declared and destroyed in reverse, so the clock and the
// device outlive the texture and the scene that depend on them.
class MainMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    device = MakeOffscreenDevice();
    ASSERT_NE(device, nullptr);
    device->Antialias = false;  // exact texels at the pictures' edges
    // The scene was constructed while the shell was still empty, so the device, folder and
    // interface texture must be filled in before Start.
    shell.Device = device.get();
    fs::create_directories(dir.Path() / "img");
    WriteFile(dir.Path() / "img" / "tex1.tga", EncodeTga32(PlainMenuPicture(), true));
    shell.AppDir = dir.Str();

    // The interface texture: green where the cursor is cut from, magenta elsewhere.
    TBitmapEx gui(256, 256, 0xFFFF00FF);
    // The cursor is cut from columns 242 to 255 and rows 0 to 19, 14 x 20 pixels. Alpha stays at
    // the 255 of the fill; the magenta around it becomes the transparent colour below.
    for (int32_t y = 0; y < 20; ++y)
      for (int32_t x = 242; x < 256; ++x) {
        uint8_t* p = gui.At(x, y);
        p[0] = 0, p[1] = 255, p[2] = 0;
      }
    guiTexture = std::make_unique<TAGFImage>(device.get());
    ASSERT_EQ(guiTexture->LoadFromPicture(gui, 0, 0, 256, 256, D3DFMT_A8R8G8B8), 0);
    guiTexture->SetTransparentColor(255, 0, 255);
    shell.GuiTexture = guiTexture.get();

    menu.Start();
  }
  // Runs even when an assertion in SetUp has failed, so Stop can be called on a scene that was
  // never started. The texture goes before the device it was made from.
  void TearDown() override {
    menu.Stop();
    guiTexture.reset();
  }

  void Frame() {
    device->BeginScene();
    device->Clear(0);
    menu.Render();
    device->EndScene();
  }
  // The mask drops the top byte, leaving 0xBBGGRR to compare with the constants.
  uint32_t Rgb(int32_t x, int32_t y) { return device->PixelAt(x, y) & 0xFFFFFF; }
  // The mouse as the shell hands it on: through the binding table to whatever action it
  // means in the menu, if any.
  TSceneRequest Mouse(TInputKind kind, int32_t button, int32_t x, int32_t y) {
    const auto action = DefaultBindings().Find(menu.Context(), TInput{kind, button});
    return action ? menu.Act(PointAction(*action, TPoint{x, y})) : TSceneRequest::None();
  }
  void Move(int32_t x, int32_t y) { Mouse(TInputKind::MouseMove, 0, x, y); }
  // What the press and the release asked for, if either did.
  TSceneRequest Click(int32_t button, int32_t downX, int32_t downY, int32_t upX, int32_t upY) {
    const TSceneRequest down = Mouse(TInputKind::MouseDown, button, downX, downY);
    const TSceneRequest up = Mouse(TInputKind::MouseUp, button, upX, upY);
    // The release's request wins; the press's is returned only when the release asked for nothing.
    // A result of None therefore means that neither of them asked.
    return up == TSceneRequest::None() ? down : up;
  }

  TManualClock clock{10000};
  TTempDir dir;
  std::unique_ptr<TPowerDraw> device;
  std::unique_ptr<TAGFImage> guiTexture;
  TShellResources shell;
  TMainMenuScene menu{shell};
};

TEST_F(MainMenuTest, FirstFrameShowsThePicturesWhereTheyBelongInGrey) {
  Frame();
  struct TProbe {
    int32_t x, y;
    uint32_t rgb;
  };
  // Pairs of probes sit on either side of an edge. The title covers x 272 to 527 and y 100 to 174,
  // so 527 is title and 528 background.
  const TProbe probes[] = {
      {272, 100, kTitle},
      {527, 174, kTitle},
      {400, 137, kTitle},
      {271, 137, kBackgroundStart},
      {528, 137, kBackgroundStart},
      {400, 99, kBackgroundStart},
      {400, 175, kBackgroundStart},
      {272, 185, kGrey204},
      {527, 219, kGrey204},
      {400, 220, kBackgroundStart},
      {400, 184, kBackgroundStart},
      {272, 237, kGrey204},
      {527, 271, kGrey204},
      {400, 236, kBackgroundStart},
      {400, 272, kBackgroundStart},
      {272, 290, kGrey204},
      {527, 324, kGrey204},
      {400, 325, kBackgroundStart},
      {400, 289, kBackgroundStart},
      {700, 500, kBackgroundStart},
      // The cursor at (0, 0), 14 x 20, until the first move.
      {0, 0, kCursor},
      {13, 19, kCursor},
      {14, 10, kBackgroundStart},
      {5, 20, kBackgroundStart},
  };
  for (const TProbe& p : probes) {
    SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
    EXPECT_EQ(Rgb(p.x, p.y), p.rgb);
  }
}

TEST_F(MainMenuTest, HoverUsesHalfOpenRectanglesAndMovesTheCursor) {
  struct TCase {
    int32_t x, y;
    uint32_t entry1, entry2;
  };
  // The first entry reacts in x 335 to 464 and y 185 to 217, the second in x 373 to 427 and y 293
  // to 327; 465 and 218 are already outside. Once the mouse has moved, an entry not hovered is
  // red, no longer the grey of the first frame.
  const TCase cases[] = {
      {400, 200, kGrey221, kRed}, {335, 185, kGrey221, kRed}, {464, 217, kGrey221, kRed},
      {465, 200, kRed, kRed},     {400, 218, kRed, kRed},     {334, 200, kRed, kRed},
      {280, 200, kRed, kRed},     {373, 293, kRed, kGrey221}, {427, 327, kRed, kGrey221},
      {428, 310, kRed, kRed},     {400, 328, kRed, kRed},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    Move(c.x, c.y);
    Frame();
    // Both probes lie on the entries' pictures but left of their hover rectangles and clear of the
    // cursor, so they show that the whole picture changes tint.
    EXPECT_EQ(Rgb(300, 190), c.entry1);
    EXPECT_EQ(Rgb(300, 300), c.entry2);
    EXPECT_EQ(Rgb(c.x + 1, c.y + 1), kCursor);
  }
  Move(600, 400);
  Frame();
  EXPECT_EQ(Rgb(0, 0), kBackgroundStart);
  // The cursor's far corner: 600 + 13 and 400 + 19.
  EXPECT_EQ(Rgb(613, 419), kCursor);
}

TEST_F(MainMenuTest, ClicksFollowTheButtonsWithTheirEdges) {
  struct TCase {
    const char* name;
    int32_t button, downX, downY, upX, upY;
    TSceneRequest request;
  };
  const TSceneRequest newGame = TSceneRequest::Switch(TSceneId::NewGame);
  const TSceneRequest quit = TSceneRequest::QuitProgram();
  const TSceneRequest options = TSceneRequest::Open(TSceneId::Options);
  const TSceneRequest records = TSceneRequest::Open(TSceneId::Records);
  const TSceneRequest stay = TSceneRequest::None();
  // Clicks count the right and bottom edges as inside, unlike hovering: x 465 starts a new game
  // though the entry is red there. Press and release must fall on the same button. The cases share
  // one scene, so a press must not linger into the next case.
  const TCase cases[] = {
      {"new game", mbLeft, 400, 200, 400, 200, newGame},
      {"new game on its right edge, red by the hover test", mbLeft, 465, 200, 465, 200, newGame},
      {"quit", mbLeft, 400, 310, 400, 310, quit},
      {"options", mbLeft, 330, 255, 330, 255, options},
      {"options on its top-left corner", mbLeft, 274, 239, 274, 239, options},
      {"above options", mbLeft, 330, 238, 330, 238, stay},
      {"records", mbLeft, 470, 255, 470, 255, records},
      {"records on its bottom-right corner", mbLeft, 523, 272, 523, 272, records},
      {"between options and records", mbLeft, 400, 255, 400, 255, stay},
      {"press on options, release on records", mbLeft, 330, 255, 470, 255, stay},
      {"quit on its bottom-right corner", mbLeft, 428, 328, 428, 328, quit},
      {"press on new game, release on quit", mbLeft, 400, 200, 400, 310, stay},
      {"press on quit, release on new game", mbLeft, 400, 310, 400, 200, stay},
      {"right button", mbRight, 400, 200, 400, 200, stay},
      {"middle button", mbMiddle, 400, 310, 400, 310, stay},
      {"picture outside the button", mbLeft, 280, 200, 280, 200, stay},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Move(c.downX, c.downY);
    EXPECT_EQ(Click(c.button, c.downX, c.downY, c.upX, c.upY), c.request);
  }
}

TEST_F(MainMenuTest, OnlyLeftButtonEventsReachTheButtons) {
  // A right release must not cancel a left press: the buttons never see it.
  Mouse(TInputKind::MouseDown, mbLeft, 400, 200);
  Mouse(TInputKind::MouseUp, mbRight, 10, 10);
  EXPECT_EQ(Mouse(TInputKind::MouseUp, mbLeft, 400, 200), TSceneRequest::Switch(TSceneId::NewGame));
}

TEST_F(MainMenuTest, BackgroundStepsAtMostOncePerRenderEveryTwentyMilliseconds) {
  // Twenty frames within 19 ms (10010 .. 10029) step once, at 10020.
  for (uint32_t t = 10010; t < 10030; ++t) {
    clock.Set(t);
    Frame();
    // One step takes 1 from blue and green and adds 1 to red: 0x323200 becomes 0x313101. The pixel
    // is clear of the pictures and the cursor.
    EXPECT_EQ(Rgb(700, 500), t < 10020 ? kBackgroundStart : 0x313101u) << t;
  }
  // A long pause still makes a single step.
  clock.Set(15000);
  Frame();
  EXPECT_EQ(Rgb(700, 500), 0x303002u);
  // The step at 15000 restarts the wait from that moment; the missed intervals are not made up, so
  // 15019 is still too early and 15020 is due.
  clock.Advance(19);
  Frame();
  EXPECT_EQ(Rgb(700, 500), 0x303002u);
  // The steps count from the last step, not from the frame before.
  clock.Advance(1);
  Frame();
  EXPECT_EQ(Rgb(700, 500), 0x2F2F03u);
}

TEST_F(MainMenuTest, WithReducedFlashingTheBackgroundHoldsItsColour) {
  menu.HoldPulse(true);
  for (int i = 0; i < 30; ++i) {
    clock.Advance(20);
    Frame();
    ASSERT_EQ(Rgb(700, 500), kBackgroundStart) << i;
  }
  menu.HoldPulse(false);
  clock.Advance(20);
  Frame();
  // One step from the start colour, not thirty-one: the pulse did not run on unseen while held.
  EXPECT_EQ(Rgb(700, 500), 0x313101u);
}

TEST_F(MainMenuTest, BackgroundBouncesBetweenTealAndRedEveryFiftySteps) {
  auto step = [&] {
    clock.Advance(20);
    Frame();
    return Rgb(700, 500);
  };
  // Forty-nine steps here, so the checked call is the fiftieth: red has gone from 0 to 50, green
  // and blue from 50 to 0.
  for (int i = 1; i < 50; ++i) step();
  EXPECT_EQ(step(), 0x000032u);  // (50, 0, 0)
  EXPECT_EQ(step(), 0x010131u);  // turns back
  for (int i = 52; i < 100; ++i) step();
  EXPECT_EQ(step(), kBackgroundStart);  // a full period of 100 steps
  EXPECT_EQ(step(), 0x313101u);
}

TEST(MainMenuStartUp, AMissingMenuPictureIsAnError) {
  auto device = MakeOffscreenDevice();
  ASSERT_NE(device, nullptr);
  TShellResources shell;
  shell.Device = device.get();
  TTempDir dir;
  shell.AppDir = dir.Str();
  TMainMenuScene menu{shell};
  EXPECT_THROW(menu.Start(), EFileError);
  // Stop has to cope with a scene whose Start threw halfway.
  menu.Stop();
}

TEST(MainMenuStartUp, TheBuildsMenuPictureDrawsTheTitleAndEntries) {
  if (!FileExists(ImgPath("tex1.tga")) || !FileExists(ImgPath("tex0.tga"))) GTEST_SKIP() << "img/ not built";
  auto device = MakeOffscreenDevice();
  ASSERT_NE(device, nullptr);
  TShellResources shell;
  shell.Device = device.get();
  // For a folder path ending in a slash, the first parent_path only strips the slash and the
  // second leaves the folder itself. The slash is put back because AppDir is expected to end in
  // one.
  shell.AppDir = fs::path(ImgPath("")).parent_path().parent_path().string() + "/";
  TAGFImage gui(device.get());
  gui.LoadFromFile(ImgPath("tex0.tga"), 0, 0, 256, 256, D3DFMT_A8R8G8B8);
  gui.SetTransparentColor(255, 0, 255);
  shell.GuiTexture = &gui;
  // The clock never advances, so the background is still at its start colour, which the count
  // below compares against.
  TManualClock clock(500);
  TMainMenuScene menu{shell};
  menu.Start();
  device->BeginScene();
  device->Clear(0);
  menu.Render();
  device->EndScene();

  // Pixels that differ from the background, counted per screen region.
  auto lit = [&](int32_t left, int32_t top, int32_t right, int32_t bottom) {
    int32_t count = 0;
    for (int32_t y = top; y < bottom; ++y)
      for (int32_t x = left; x < right; ++x) count += (device->PixelAt(x, y) & 0xFFFFFF) != kBackgroundStart;
    return count;
  };
  // The lower bounds show that something was drawn in each place without tying the test to the
  // artwork; the two zero counts show that nothing strays below or to the right of the menu.
  EXPECT_GT(lit(272, 100, 528, 175), 200);
  EXPECT_GT(lit(272, 185, 528, 220), 100);
  EXPECT_GT(lit(272, 290, 528, 325), 50);
  EXPECT_GT(lit(0, 0, 14, 20), 20);  // the cursor
  EXPECT_EQ(lit(0, 400, 800, 600), 0);
  EXPECT_EQ(lit(560, 0, 800, 400), 0);

  menu.Stop();
}

}  // namespace
