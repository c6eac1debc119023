// The window's modes: the letterbox arithmetic, switching between full screen and the window
// (Alt+Enter through the message loop), resizing, the mouse held in full screen, and mouse
// positions arriving in picture coordinates at every size. The window is a real SDL window on
// the dummy video driver, which behaves as X11 does without a window manager.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/agf_image.h"
#include "platform/letterbox.h"
#include "platform/power_draw.h"
#include "platform/power_timer.h"
#include "platform/window_loop.h"

namespace {

std::string Str(const TRect& r) {
  return std::to_string(r.Left) + "," + std::to_string(r.Top) + "-" + std::to_string(r.Right) + "," +
         std::to_string(r.Bottom);
}

// Sizes from the common displays and windows, a tall one, and a tiny one that shrinks the picture.
TEST(Letterbox, LargestFitCentredWithBars) {
  struct Case {
    int32_t w, h;
    float scale;
    TLetterbox box;
    TRect inWindow;  // the same rectangle in window coordinates, for holding the mouse
  } cases[] = {
      {800, 600, 1.0f, {0, 0, 800, 600}, {0, 0, 800, 600}},
      {1200, 900, 1.5f, {0, 0, 1200, 900}, {0, 0, 1200, 900}},
      {1000, 600, 1.0f, {100, 0, 800, 600}, {100, 0, 900, 600}},
      {800, 1000, 1.0f, {0, 200, 800, 600}, {0, 200, 800, 800}},
      {1366, 768, 1.28f, {171, 0, 1024, 768}, {171, 0, 1195, 768}},
      {1920, 1080, 1.8f, {240, 0, 1440, 1080}, {240, 0, 1680, 1080}},
      {1100, 700, 700.0f / 600, {83, 0, 933, 700}, {83, 0, 1016, 700}},
      {1280, 720, 1.2f, {160, 0, 960, 720}, {160, 0, 1120, 720}},
      {100, 100, 0.125f, {0, 12, 100, 75}, {0, 12, 100, 87}},
  };
  for (const Case& c : cases) {
    const TLetterbox b = Letterbox(c.w, c.h);
    const std::string what = std::to_string(c.w) + "x" + std::to_string(c.h);
    EXPECT_FLOAT_EQ(b.scale, c.scale) << what;
    EXPECT_EQ(Str({b.x, b.y, b.x + b.w, b.y + b.h}),
              Str({c.box.x, c.box.y, c.box.x + c.box.w, c.box.y + c.box.h}))
        << what;
    EXPECT_EQ(Str(PictureInWindow(b)), Str(c.inWindow)) << what;
  }
  // Nothing to fit into, or nothing to fit.
  EXPECT_EQ(Letterbox(0, 600).w, 0);
  EXPECT_EQ(Letterbox(800, -1).h, 0);
  EXPECT_EQ(Letterbox(800, 600, 0, 600).w, 0);
}

const char* Name(TScaling s) {
  return s == TScaling::Smooth ? "smooth" : s == TScaling::Sharp ? "sharp" : "fill";
}

// Each scaling on outputs of many shapes: a window smaller than the picture, odd sizes, the
// picture's own shape, wide and tall screens, and a high-density output (2200 x 1400 pixels
// for a 1100 x 700 point window).
TEST(Letterbox, EachScalingPlacesThePicture) {
  using enum TScaling;
  struct Case {
    TScaling scaling;
    int32_t w, h;
    float scale;
    TLetterbox box;
    TRect inWindow;
  } cases[] = {
      // Smooth is the largest fit, as it always was.
      {Smooth, 1000, 600, 1.0f, {100, 0, 800, 600}, {100, 0, 900, 600}},
      {Smooth, 2200, 1400, 1400.0f / 600, {167, 0, 1866, 1400}, {167, 0, 2033, 1400}},
      // Sharp: the largest whole multiple, bars all round.
      {Sharp, 800, 600, 1.0f, {0, 0, 800, 600}, {0, 0, 800, 600}},
      {Sharp, 1000, 600, 1.0f, {100, 0, 800, 600}, {100, 0, 900, 600}},
      {Sharp, 1200, 900, 1.0f, {200, 150, 800, 600}, {200, 150, 1000, 750}},
      {Sharp, 1700, 1250, 2.0f, {50, 25, 1600, 1200}, {50, 25, 1650, 1225}},
      {Sharp, 1920, 1080, 1.0f, {560, 240, 800, 600}, {560, 240, 1360, 840}},
      {Sharp, 2560, 1440, 2.0f, {480, 120, 1600, 1200}, {480, 120, 2080, 1320}},
      {Sharp, 1601, 1201, 2.0f, {0, 0, 1600, 1200}, {0, 0, 1600, 1200}},
      {Sharp, 2200, 1400, 2.0f, {300, 100, 1600, 1200}, {300, 100, 1900, 1300}},
      {Sharp, 2401, 1799, 2.0f, {400, 299, 1600, 1200}, {400, 299, 2000, 1499}},
      // Smaller than the picture on either side: the smooth fit, not a cut picture.
      {Sharp, 700, 700, 0.875f, {0, 87, 700, 525}, {0, 87, 700, 612}},
      {Sharp, 799, 601, 799.0f / 800, {0, 1, 799, 599}, {0, 1, 799, 600}},
      {Sharp, 1000, 599, 599.0f / 600, {101, 0, 798, 599}, {101, 0, 899, 599}},
      // Fill: the picture covers the output, the overhang cut off; the mouse is held on the
      // whole output.
      {Fill, 1920, 1080, 2.4f, {0, -180, 1920, 1440}, {0, 0, 1920, 1080}},
      {Fill, 1000, 600, 1.25f, {0, -75, 1000, 750}, {0, 0, 1000, 600}},
      {Fill, 700, 700, 700.0f / 600, {-116, 0, 933, 700}, {0, 0, 700, 700}},
      {Fill, 800, 1000, 1000.0f / 600, {-266, 0, 1333, 1000}, {0, 0, 800, 1000}},
      {Fill, 1200, 900, 1.5f, {0, 0, 1200, 900}, {0, 0, 1200, 900}},
      {Fill, 801, 600, 801.0f / 800, {0, 0, 801, 600}, {0, 0, 801, 600}},
      {Fill, 100, 100, 100.0f / 600, {-16, 0, 133, 100}, {0, 0, 100, 100}},
      {Fill, 2200, 1400, 2.75f, {0, -125, 2200, 1650}, {0, 0, 2200, 1400}},
  };
  for (const Case& c : cases) {
    const TLetterbox b = Letterbox(c.w, c.h, 800, 600, c.scaling);
    const std::string what =
        std::string(Name(c.scaling)) + " " + std::to_string(c.w) + "x" + std::to_string(c.h);
    EXPECT_FLOAT_EQ(b.scale, c.scale) << what;
    EXPECT_EQ(Str({b.x, b.y, b.x + b.w, b.y + b.h}),
              Str({c.box.x, c.box.y, c.box.x + c.box.w, c.box.y + c.box.h}))
        << what;
    EXPECT_EQ(Str(PictureInWindow(b)), Str(c.inWindow)) << what;
    EXPECT_EQ(WholeScale(b), c.scale >= 1 && c.scale == std::floor(c.scale)) << what;
  }
  // The high-density window holds the mouse in points.
  EXPECT_EQ(
      Str(PictureInWindow(Letterbox(2200, 1400, 800, 600, Sharp), PointsPerPixel(1100, 700, 2200, 1400))),
      Str({150, 50, 950, 650}));
  EXPECT_EQ(
      Str(PictureInWindow(Letterbox(2200, 1400, 800, 600, Fill), PointsPerPixel(1100, 700, 2200, 1400))),
      Str({0, 0, 1100, 700}));
  for (TScaling s : {Smooth, Sharp, Fill}) EXPECT_EQ(Letterbox(0, 600, 800, 600, s).w, 0) << Name(s);
}

// Window points in the sharp and filled pictures; a filled screen's edges are inside the
// picture, away from its own edges.
TEST(Letterbox, WindowPointsToPicturePointsInEachScaling) {
  using enum TScaling;
  struct Case {
    TScaling scaling;
    int32_t w, h, x, y;
    TPoint picture;
  } cases[] = {
      {Sharp, 1700, 1250, 50, 25, {0, 0}},       {Sharp, 1700, 1250, 51, 26, {0, 0}},
      {Sharp, 1700, 1250, 52, 27, {1, 1}},       {Sharp, 1700, 1250, 1649, 1224, {799, 599}},
      {Sharp, 1700, 1250, 47, 1227, {-1, 601}},  // bars
      {Sharp, 1920, 1080, 960, 540, {400, 300}}, {Fill, 1920, 1080, 0, 0, {0, 75}},
      {Fill, 1920, 1080, 961, 541, {400, 300}},  {Fill, 1920, 1080, 1919, 1079, {799, 524}},
      {Fill, 700, 700, 0, 350, {99, 300}},       {Fill, 700, 700, 699, 0, {698, 0}},
  };
  for (const Case& c : cases) {
    const TPoint p = WindowToPicture(c.x, c.y, Letterbox(c.w, c.h, 800, 600, c.scaling));
    EXPECT_EQ(p, c.picture) << Name(c.scaling) << " " << c.w << "x" << c.h << " at " << c.x << "," << c.y
                            << " gave " << p.X << "," << p.Y;
  }
}

TEST(Letterbox, WindowPointsToPicturePoints) {
  struct Case {
    int32_t w, h;  // window (and output) size
    int32_t x, y;  // window point
    TPoint picture;
  } cases[] = {
      {800, 600, 0, 0, {0, 0}},
      {800, 600, 799, 599, {799, 599}},
      {1200, 900, 600, 300, {400, 200}},
      {1200, 900, 1199, 899, {799, 599}},
      {1200, 900, 601, 301, {400, 200}},   // both window pixels of one picture pixel
      {1100, 700, 550, 234, {400, 200}},   // NEW GAME's point at 1.1667
      {1100, 700, 83, 0, {0, 0}},          // the picture's first column
      {1100, 700, 1015, 699, {798, 599}},  // the last column starts inside picture pixel 798
      {1100, 700, 10, 350, {-62, 300}},    // in the left bar
      {1100, 700, 1090, 350, {863, 300}},  // in the right bar
      {1000, 600, 99, 10, {-1, 10}},
      {800, 1000, 400, 100, {400, -100}},  // in the top bar
      {1920, 1080, 240 + 720, 540, {400, 300}},
      {100, 100, 50, 50, {400, 304}},  // one window pixel covers eight picture pixels
  };
  for (const Case& c : cases) {
    const TPoint p = WindowToPicture(c.x, c.y, Letterbox(c.w, c.h));
    EXPECT_EQ(p, c.picture) << c.w << "x" << c.h << " at " << c.x << "," << c.y << " gave " << p.X << ","
                            << p.Y;
  }
}

// The way back, for putting the pointer on a picture point: the first window point SDL maps to
// it; a picture shown smaller than 1:1 skips points, which get a neighbour.
TEST(Letterbox, PicturePointsToWindowPointsAndBack) {
  const struct {
    int32_t w, h;
    TWindowScale pointsPerPixel;
    TScaling scaling = TScaling::Smooth;
  } sizes[] = {{800, 600, {}},
               {1200, 900, {}},
               {1100, 700, {}},
               {1366, 768, {}},
               {1920, 1080, {}},
               {1000, 600, {}},
               {1600, 1200, {0.5f, 0.5f}},
               {400, 300, {}},
               {100, 100, {}},
               {1700, 1250, {}, TScaling::Sharp},
               {2200, 1400, {0.5f, 0.5f}, TScaling::Sharp},
               {700, 700, {}, TScaling::Sharp},
               {1920, 1080, {}, TScaling::Fill},
               {700, 700, {}, TScaling::Fill},
               {2200, 1400, {0.5f, 0.5f}, TScaling::Fill}};
  for (const auto& size : sizes) {
    const TLetterbox box = Letterbox(size.w, size.h, 800, 600, size.scaling);
    const float perX = box.scale * size.pointsPerPixel.x, perY = box.scale * size.pointsPerPixel.y;
    for (int32_t x = 0; x < 800; x += 13) {
      for (int32_t y = 0; y < 600; y += 11) {
        for (const TPoint p : {TPoint{x, y}, TPoint{799, y}, TPoint{x, 599}}) {
          const TPoint w = PictureToWindow(p, box, size.pointsPerPixel);
          const TPoint back = WindowToPicture(w.X, w.Y, box, size.pointsPerPixel);
          const std::string what = std::string(Name(size.scaling)) + " " + std::to_string(size.w) + "x" +
                                   std::to_string(size.h) + " at " + std::to_string(p.X) + "," +
                                   std::to_string(p.Y);
          if (perX >= 1 && perY >= 1) {
            ASSERT_EQ(back, p) << what;
            const TPoint before = WindowToPicture(w.X - 1, w.Y - 1, box, size.pointsPerPixel);
            EXPECT_TRUE((p.X == 0 || before.X != p.X) && (p.Y == 0 || before.Y != p.Y)) << what;
          } else {
            EXPECT_LE(std::abs(back.X - p.X), static_cast<int32_t>(std::ceil(1 / perX))) << what;
            EXPECT_LE(std::abs(back.Y - p.Y), static_cast<int32_t>(std::ceil(1 / perY))) << what;
          }
        }
      }
    }
  }
}

// On a high-density display window coordinates are points and the output is in pixels.
TEST(Letterbox, HighDensityWindowMapsPointsNotPixels) {
  const TWindowScale half = PointsPerPixel(1100, 700, 2200, 1400);
  EXPECT_FLOAT_EQ(half.x, 0.5f);
  const TLetterbox box = Letterbox(2200, 1400);
  EXPECT_EQ(box.x, 167);
  EXPECT_EQ(box.w, 1866);
  EXPECT_EQ(WindowToPicture(550, 234, box, half), (TPoint{400, 200}));
  EXPECT_EQ(WindowToPicture(84, 0, box, half), (TPoint{0, 0}));
  // Held on the picture, rounded inwards so the pointer never reaches a bar.
  EXPECT_EQ(Str(PictureInWindow(box, half)), Str({84, 0, 1016, 700}));
  EXPECT_EQ(Str(PictureInWindow(Letterbox(1600, 1200), PointsPerPixel(800, 600, 1600, 1200))),
            Str({0, 0, 800, 600}));
}

TEST(Letterbox, ClampKeepsPointsOnThePicture) {
  EXPECT_EQ(ClampToPicture({-62, 300}), (TPoint{0, 300}));
  EXPECT_EQ(ClampToPicture({863, -5}), (TPoint{799, 0}));
  EXPECT_EQ(ClampToPicture({400, 600}), (TPoint{400, 599}));
  EXPECT_EQ(ClampToPicture({0, 599}), (TPoint{0, 599}));
}

constexpr uint32_t kRed = 0xFF0000FF;  // $AABBGGRR
constexpr uint32_t kBlue = 0xFFFF0000;

// A device with a window on the dummy driver (whose one display is 1024 x 768), driven through
// the message loop with made-up input.
struct WindowRig {
  TPowerDraw device;
  TPowerTimer timer;
  TApplication app;
  TFormEvents form;
  std::string keys;
  std::vector<TPoint> clicks;
  std::unique_ptr<TAGFImage> red;

  explicit WindowRig(bool windowed) {
    device.DummyVideo = true;
    device.Windowed = windowed;
    device.VSync = false;
    timer.Counter = [] { return uint64_t{0}; };
    form.OnKeyDown = [this](uint16_t& key, TShiftState shift) {
      keys += std::to_string(key) + (shift & ssAlt ? "a" : "") + ";";
    };
    form.OnMouseDown = [this](int32_t, TShiftState, int32_t x, int32_t y) { clicks.push_back({x, y}); };
  }
  bool Up() {
    if (device.Initialize() != 0 || device.SetVideoMode() != 0) return false;
    red = std::make_unique<TAGFImage>(&device);
    return red->LoadFromPicture(TBitmapEx(8, 8, kRed), 0, 0, 8, 8, D3DFMT_A8R8G8B8) == 0;
  }
  void Step() { app.Step(device, timer, form); }
  // A frame with the texture at the picture's corners; true when it shows where it was drawn.
  bool TextureDraws() {
    if (device.BeginScene() != 0 || device.Clear(kBlue) != 0) return false;
    if (device.TextureMap(red.get(), pRect4(0, 0, 16, 16), cColor4(0xFFFFFFFF), tPattern(0), 0) != 0 ||
        device.TextureMap(red.get(), pRotate4c(760, 560, 40, 40, 30), cColor4(0xFFFFFFFF), tPattern(0), 4) !=
            0)
      return false;
    device.EndScene();
    const bool ok = (device.PixelAt(8, 8) & 0xFFFFFF) == (kRed & 0xFFFFFF) &&
                    (device.PixelAt(760, 560) & 0xFFFFFF) == (kRed & 0xFFFFFF) &&
                    (device.PixelAt(400, 300) & 0xFFFFFF) == (kBlue & 0xFFFFFF);
    device.Present();
    return ok;
  }
  std::string OutputSize() {
    int32_t w = 0, h = 0;
    device.ReadPixels(&w, &h);
    return std::to_string(w) + "x" + std::to_string(h);
  }
};

TEST(WindowMode, ToggleKeepsTexturesAndGivesTheWindowBack) {
  WindowRig rig(true);
  ASSERT_TRUE(rig.Up());
  const TRect window = rig.device.WindowRect();
  EXPECT_EQ(window.Right - window.Left, 800);
  EXPECT_EQ(window.Bottom - window.Top, 600);
  EXPECT_FALSE(rig.device.FullScreen());
  EXPECT_EQ(Str(rig.device.MouseConfinement()), Str({}));
  ASSERT_TRUE(rig.TextureDraws());

  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(rig.device.ToggleFullScreen(), 0);
    EXPECT_TRUE(rig.device.FullScreen());
    EXPECT_FALSE(rig.device.Windowed);
    EXPECT_TRUE(rig.device.Ready());
    EXPECT_EQ(Str(rig.device.WindowRect()), Str({0, 0, 1024, 768}));
    EXPECT_EQ(rig.OutputSize(), "1024x768");
    EXPECT_TRUE(rig.TextureDraws()) << "full screen, round " << round;
    EXPECT_EQ(Str(rig.device.MouseConfinement()), Str({0, 0, 1024, 768}));

    ASSERT_EQ(rig.device.ToggleFullScreen(), 0);
    EXPECT_FALSE(rig.device.FullScreen());
    EXPECT_TRUE(rig.device.Windowed);
    EXPECT_EQ(Str(rig.device.WindowRect()), Str(window)) << "round " << round;
    EXPECT_EQ(rig.OutputSize(), "800x600");
    EXPECT_TRUE(rig.TextureDraws()) << "window, round " << round;
    EXPECT_EQ(Str(rig.device.MouseConfinement()), Str({}));
  }
}

// A game begun full screen has no earlier window: it gets the usual one.
TEST(WindowMode, BegunFullScreenLeavesForAnUsualWindow) {
  WindowRig rig(false);
  ASSERT_TRUE(rig.Up());
  EXPECT_TRUE(rig.device.FullScreen());
  EXPECT_EQ(rig.OutputSize(), "1024x768");
  EXPECT_EQ(Str(rig.device.MouseConfinement()), Str({0, 0, 1024, 768}));
  ASSERT_EQ(rig.device.ToggleFullScreen(), 0);
  const TRect r = rig.device.WindowRect();
  EXPECT_EQ(Str(r), Str({112, 84, 912, 684})) << "800 x 600, centred on the display";
  EXPECT_TRUE(rig.TextureDraws());
}

// The picture takes the clear colour; the bars stay black whatever the scene clears with.
TEST(WindowMode, ClearLeavesTheBarsBlack) {
  struct Case {
    int32_t w, h;
    std::vector<std::pair<int, int>> bars, picture;  // output pixels
  } cases[] = {
      {1100, 700, {{0, 350}, {82, 0}, {1016, 699}, {1099, 350}}, {{83, 0}, {1015, 699}, {550, 350}}},
      {800, 1000, {{400, 0}, {0, 199}, {799, 800}}, {{0, 200}, {799, 799}}},
      {1200, 900, {}, {{0, 0}, {1199, 899}}},
  };
  for (const Case& c : cases) {
    TPowerDraw device;
    device.Offscreen = true;
    device.OffscreenWidth = c.w;
    device.OffscreenHeight = c.h;
    ASSERT_EQ(device.Initialize(), 0);
    ASSERT_EQ(device.SetVideoMode(), 0);
    ASSERT_EQ(device.Clear(kBlue), 0);
    int32_t w = 0, h = 0;
    const std::vector<uint8_t> rgba = device.ReadPixels(&w, &h);
    ASSERT_EQ(w, c.w);
    auto rgb = [&](int x, int y) {
      const uint8_t* p = &rgba[(size_t(y) * w + x) * 4];
      return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
    };
    for (auto [x, y] : c.bars) EXPECT_EQ(rgb(x, y), 0u) << c.w << "x" << c.h << " bar at " << x << "," << y;
    for (auto [x, y] : c.picture)
      EXPECT_EQ(rgb(x, y), kBlue & 0xFFFFFF) << c.w << "x" << c.h << " picture at " << x << "," << y;
  }
}

TEST(WindowMode, ToggleNeedsAWindow) {
  TPowerDraw cold;
  EXPECT_NE(cold.ToggleFullScreen(), 0);
  TPowerDraw offscreen;
  offscreen.Offscreen = true;
  ASSERT_EQ(offscreen.Initialize(), 0);
  ASSERT_EQ(offscreen.SetVideoMode(), 0);
  EXPECT_NE(offscreen.ToggleFullScreen(), 0);
  EXPECT_FALSE(offscreen.FullScreen());
  EXPECT_EQ(Str(offscreen.MouseConfinement()), Str({}));
}

// Alt+Enter switches in the loop and never reaches the game; Alt itself does, unless it went
// into Alt+Enter, so that the pause (which any key ends) survives the switch.
// Alt+Enter is the form's to act on (the game's bindings switch the screen with it): it arrives
// as one chord, and its Alt is never passed on alone.
TEST(WindowMode, AltEnterArrivesAsOneChordWithoutItsAlt) {
  WindowRig rig(true);
  ASSERT_TRUE(rig.Up());
  TSyntheticInput input;
  const int32_t alt = SdlKeycodeFromVirtualKey(18), enter = SdlKeycodeFromVirtualKey(13);
  ASSERT_NE(alt, 0);
  ASSERT_NE(enter, 0);

  auto altEnter = [&] {
    ASSERT_TRUE(input.KeyDown(alt, ssAlt));
    ASSERT_TRUE(input.KeyDown(enter, ssAlt));
    ASSERT_TRUE(input.KeyUp(enter, ssAlt));
    ASSERT_TRUE(input.KeyUp(alt));
    rig.Step();
  };
  altEnter();
  EXPECT_EQ(rig.keys, "13a;");
  EXPECT_FALSE(rig.device.FullScreen()) << "the loop leaves the screen to the form";
  altEnter();
  EXPECT_EQ(rig.keys, "13a;13a;");
  rig.keys.clear();

  // Enter alone is the game's; Alt alone arrives when let go; Alt with another key arrives first.
  ASSERT_TRUE(input.KeyDown(enter));
  ASSERT_TRUE(input.KeyDown(alt, ssAlt));
  ASSERT_TRUE(input.KeyUp(alt));
  ASSERT_TRUE(input.KeyDown(alt, ssAlt));
  ASSERT_TRUE(input.KeyDown('x', ssAlt));
  rig.Step();
  EXPECT_EQ(rig.keys, "13;18a;18a;88a;");
  EXPECT_FALSE(rig.device.FullScreen());

  // A click while Alt is down: the Alt press comes before it.
  rig.keys.clear();
  ASSERT_TRUE(input.KeyDown(alt, ssAlt));
  ASSERT_TRUE(input.Click(10, 10));
  rig.Step();
  EXPECT_EQ(rig.keys, "18a;");
  EXPECT_EQ(rig.clicks.size(), 1u);
}

// Whatever the window's size, a click arrives at the picture point under it, as the letterbox
// arithmetic says; in the bars it arrives at the picture's edge.
TEST(WindowMode, ClicksArriveInPictureCoordinatesAtEverySize) {
  WindowRig rig(true);
  ASSERT_TRUE(rig.Up());
  TSyntheticInput input;
  struct Case {
    int32_t w, h;
    std::vector<std::pair<TPoint, TPoint>> clicks;  // window point, picture point
  } cases[] = {
      {800, 600, {{{400, 200}, {400, 200}}, {{799, 599}, {799, 599}}}},
      {1200, 900, {{{600, 300}, {400, 200}}, {{1199, 0}, {799, 0}}}},
      {1000, 750, {{{500, 250}, {400, 200}}, {{625, 375}, {500, 300}}}},
      {1100, 700, {{{550, 234}, {400, 200}}, {{10, 350}, {0, 300}}, {{1090, 699}, {799, 599}}}},
      {800, 1000, {{{400, 100}, {400, 0}}, {{400, 500}, {400, 300}}}},
      {1366, 768, {{{171 + 512, 384}, {400, 300}}}},
      {100, 100, {{{50, 50}, {400, 304}}, {{50, 5}, {400, 0}}}},
  };
  for (const Case& c : cases) {
    const std::string what = std::to_string(c.w) + "x" + std::to_string(c.h);
    ASSERT_TRUE(input.ResizeWindow(c.w, c.h)) << what;
    rig.Step();
    EXPECT_EQ(rig.OutputSize(), what);
    EXPECT_TRUE(rig.TextureDraws()) << what;
    EXPECT_EQ(Str(rig.device.MouseConfinement()), Str({})) << what << ": a window leaves the mouse free";
    rig.clicks.clear();
    for (const auto& [window, picture] : c.clicks) ASSERT_TRUE(input.Click(window.X, window.Y));
    rig.Step();
    ASSERT_EQ(rig.clicks.size(), c.clicks.size()) << what;
    for (size_t i = 0; i < c.clicks.size(); ++i) {
      const TPoint window = c.clicks[i].first;
      EXPECT_EQ(rig.clicks[i], c.clicks[i].second)
          << what << " click at " << window.X << "," << window.Y << " arrived at " << rig.clicks[i].X << ","
          << rig.clicks[i].Y;
      // SDL's own mapping and ours agree.
      EXPECT_EQ(rig.clicks[i], ClampToPicture(WindowToPicture(window.X, window.Y, Letterbox(c.w, c.h))))
          << what;
    }
  }
}

// The player picks a scaling while playing: the next frame shows it, and clicks land on the
// picture point drawn under them, in the bars at the picture's edge, and on a filled screen's
// edge at the picture point shown there.
TEST(WindowMode, ScalingTakesEffectAtOnceAndClicksFollowIt) {
  using enum TScaling;
  WindowRig rig(true);
  ASSERT_TRUE(rig.Up());
  TSyntheticInput input;
  struct Case {
    TScaling scaling;
    int32_t w, h;
    std::vector<std::pair<TPoint, TPoint>> clicks;  // window point, picture point
    std::vector<TPoint> bars, picture;              // output pixels
  } cases[] = {
      {Sharp,
       1700,
       1250,
       {{{52, 27}, {1, 1}}, {{49, 25}, {0, 0}}, {{1649, 1224}, {799, 599}}},
       {{49, 600}, {850, 24}},
       {{50, 600}, {850, 25}, {1649, 1224}}},
      {Sharp,
       700,
       700,
       {{{0, 87}, {0, 0}}, {{350, 350}, {400, 300}}},
       {{350, 86}, {0, 612}},
       {{350, 87}, {0, 611}}},
      {Fill, 1000, 600, {{{0, 0}, {0, 60}}, {{999, 599}, {799, 539}}}, {}, {{0, 0}, {999, 599}, {500, 100}}},
      {Fill, 700, 700, {{{0, 350}, {99, 300}}, {{699, 699}, {698, 599}}}, {}, {{0, 0}, {699, 699}}},
      {Smooth,
       1000,
       600,
       {{{99, 10}, {0, 10}}, {{500, 300}, {400, 300}}},
       {{99, 300}, {900, 300}},
       {{100, 300}}},
  };
  for (const Case& c : cases) {
    const std::string what =
        std::string(Name(c.scaling)) + " " + std::to_string(c.w) + "x" + std::to_string(c.h);
    ASSERT_TRUE(input.ResizeWindow(c.w, c.h)) << what;
    rig.Step();
    rig.device.SetScaling(c.scaling);
    EXPECT_EQ(rig.device.Scaling(), c.scaling);
    ASSERT_EQ(rig.device.BeginScene(), 0);
    ASSERT_EQ(rig.device.Clear(kBlue), 0);
    ASSERT_EQ(
        rig.device.TextureMap(rig.red.get(), pRect4(390, 290, 20, 20), cColor4(0xFFFFFFFF), tPattern(0), 0),
        0);
    rig.device.EndScene();
    EXPECT_EQ(rig.device.PixelAt(400, 300) & 0xFFFFFF, kRed & 0xFFFFFF) << what;
    int32_t w = 0, h = 0;
    const std::vector<uint8_t> rgba = rig.device.ReadPixels(&w, &h);
    ASSERT_EQ(w, c.w) << what;
    auto rgb = [&](TPoint p) {
      const uint8_t* q = &rgba[(size_t(p.Y) * w + p.X) * 4];
      return uint32_t(q[0]) | (uint32_t(q[1]) << 8) | (uint32_t(q[2]) << 16);
    };
    for (TPoint p : c.bars) EXPECT_EQ(rgb(p), 0u) << what << " bar at " << p.X << "," << p.Y;
    for (TPoint p : c.picture)
      EXPECT_EQ(rgb(p), kBlue & 0xFFFFFF) << what << " picture at " << p.X << "," << p.Y;
    // The centre of the output shows the picture's centre in every mode here.
    EXPECT_EQ(rgb({c.w / 2, c.h / 2}), kRed & 0xFFFFFF) << what;
    rig.device.Present();

    rig.clicks.clear();
    for (const auto& [window, picture] : c.clicks) ASSERT_TRUE(input.Click(window.X, window.Y));
    rig.Step();
    ASSERT_EQ(rig.clicks.size(), c.clicks.size()) << what;
    for (size_t i = 0; i < c.clicks.size(); ++i) {
      const TPoint window = c.clicks[i].first;
      EXPECT_EQ(rig.clicks[i], c.clicks[i].second)
          << what << " click at " << window.X << "," << window.Y << " arrived at " << rig.clicks[i].X << ","
          << rig.clicks[i].Y;
      EXPECT_EQ(rig.clicks[i],
                ClampToPicture(WindowToPicture(window.X, window.Y, Letterbox(c.w, c.h, 800, 600, c.scaling))))
          << what;
    }
  }
}

// The one window open and its renderer, to see what the device asked of them.
SDL_Window* TheWindow() {
  for (Uint32 id = 1; id < 1000; ++id)
    if (SDL_Window* window = SDL_GetWindowFromID(id)) return window;
  return nullptr;
}
SDL_Renderer* TheRenderer() {
  SDL_Window* window = TheWindow();
  return window ? SDL_GetRenderer(window) : nullptr;
}

// SDL puts its own fit back whenever it reads that the window's size changed, even to the size
// the frame was already fitted to, and maps the mouse events read after it through that fit: a
// filled screen stays filled, and the click that follows lands where it shows.
TEST(WindowMode, FillSurvivesSdlRefittingOnResize) {
  WindowRig rig(true);
  ASSERT_TRUE(rig.Up());
  TSyntheticInput input;
  rig.device.SetScaling(TScaling::Fill);
  ASSERT_TRUE(input.ResizeWindow(1000, 600));
  rig.Step();
  // A frame fitted to the size, then the window system's word of it (an X server sends its
  // own after SDL's): SDL refits as it reads it.
  ASSERT_EQ(rig.device.BeginScene(), 0);
  rig.device.Present();
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = SDL_GetWindowID(TheWindow());
  e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  e.window.data1 = 1000;
  e.window.data2 = 600;
  ASSERT_EQ(SDL_PushEvent(&e), 1);
  rig.clicks.clear();
  ASSERT_TRUE(input.Click(0, 0));
  rig.Step();
  ASSERT_EQ(rig.clicks.size(), 1u);
  EXPECT_EQ(rig.clicks[0], (TPoint{0, 60}));
  EXPECT_EQ(rig.device.PixelAt(400, 20), 0u) << "cut off";
  // Picture row 60 is the output's first.
  ASSERT_EQ(rig.device.BeginScene(), 0);
  ASSERT_EQ(rig.device.Clear(kBlue), 0);
  ASSERT_EQ(rig.device.FillRectBorder(0, 60, 800, 1, kRed, kRed, 0), 0);
  rig.device.EndScene();
  int32_t w = 0, h = 0;
  const std::vector<uint8_t> rgba = rig.device.ReadPixels(&w, &h);
  ASSERT_EQ(w, 1000);
  EXPECT_EQ(rgba[500 * 4], 0xFF) << "red";
  EXPECT_EQ(rgba[500 * 4 + 2], 0x00) << "not blue";
}

// Full screen on the dummy display (1024 x 768): sharp shows the picture at 1 with bars all
// round, and the mouse is held inside them.
TEST(WindowMode, FullScreenHoldsTheMouseOnTheSharpPicture) {
  WindowRig rig(false);
  ASSERT_TRUE(rig.Up());
  EXPECT_EQ(Str(rig.device.MouseConfinement()), Str({0, 0, 1024, 768}));
  rig.device.SetScaling(TScaling::Sharp);
  EXPECT_EQ(Str(rig.device.MouseConfinement()), Str({112, 84, 912, 684}));
  ASSERT_TRUE(rig.TextureDraws());
  rig.device.SetScaling(TScaling::Smooth);
  EXPECT_EQ(Str(rig.device.MouseConfinement()), Str({0, 0, 1024, 768}));
}

// Vsync switches on the running renderer, and the device draws on either way; the offscreen
// device has no display to wait for and says so.
TEST(WindowMode, VSyncSwitchesOnTheRunningRenderer) {
  WindowRig rig(true);
  EXPECT_TRUE(rig.device.SetVSync(true)) << "before the renderer: kept for it";
  EXPECT_TRUE(rig.device.VSync);
  ASSERT_TRUE(rig.Up());
  SDL_Renderer* renderer = TheRenderer();
  ASSERT_NE(renderer, nullptr);
  auto rendererVSync = [&] {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  };
  EXPECT_TRUE(rendererVSync()) << "made with vsync";
  for (bool on : {false, true, false}) {
    EXPECT_TRUE(rig.device.SetVSync(on)) << on;
    EXPECT_EQ(rig.device.VSync, on);
    EXPECT_EQ(rendererVSync(), on);
    EXPECT_TRUE(rig.TextureDraws()) << on;
  }
  TPowerDraw offscreen;
  offscreen.Offscreen = true;
  offscreen.VSync = false;
  ASSERT_EQ(offscreen.Initialize(), 0);
  ASSERT_EQ(offscreen.SetVideoMode(), 0);
  EXPECT_FALSE(offscreen.SetVSync(true));
  EXPECT_FALSE(offscreen.VSync);
  EXPECT_EQ(offscreen.Clear(kBlue), 0);
  EXPECT_EQ(offscreen.PixelAt(0, 0) & 0xFFFFFF, kBlue & 0xFFFFFF);
}

// In full screen the mouse is held on the picture while the game has the focus.
TEST(WindowMode, FullScreenHoldsTheMouseOnlyWithFocus) {
  WindowRig rig(true);
  ASSERT_TRUE(rig.Up());
  TSyntheticInput input;
  ASSERT_EQ(rig.device.ToggleFullScreen(), 0);
  const std::string held = Str({0, 0, 1024, 768});
  EXPECT_EQ(Str(rig.device.MouseConfinement()), held);
  auto focus = [&](bool gained) {
    ASSERT_TRUE(input.WindowFocus(gained));
    rig.Step();
  };
  focus(false);
  EXPECT_EQ(Str(rig.device.MouseConfinement()), Str({}));
  focus(true);
  EXPECT_EQ(Str(rig.device.MouseConfinement()), held);
  // Full screen entered without the focus holds nothing until the focus returns.
  focus(false);
  ASSERT_EQ(rig.device.ToggleFullScreen(), 0);
  EXPECT_EQ(Str(rig.device.MouseConfinement()), Str({}));
  ASSERT_EQ(rig.device.ToggleFullScreen(), 0);
  EXPECT_EQ(Str(rig.device.MouseConfinement()), Str({}));
  focus(true);
  EXPECT_EQ(Str(rig.device.MouseConfinement()), held);
}

}  // namespace
