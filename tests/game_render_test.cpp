// Real frames of the game scene, rendered offscreen and read back: sprites through their
// texture variables with their tint, the outlines, the HUD texts and the mouse cursor; and
// the scene's start-up and teardown of what it draws with.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "game/game_scene.h"
#include "game/new_game.h"
#include "game/world.h"
#include "gfx/canv_font.h"
#include "gfx/draw_list.h"
#include "gui/shell_resources.h"
#include "platform/agf_image.h"
#include "platform/clock.h"
#include "platform/power_draw.h"
#include "tests/build_paths.h"
#include "tests/test_support.h"
#include "tests/world_fill.h"

namespace {

struct TRgb {
  int R, G, B;
};

// One rendered frame as RGBA bytes of the 800 x 600 picture.
class TFrame {
 public:
  explicit TFrame(TPowerDraw& device) {
    int32_t w = 0, h = 0;
    pixels_ = device.ReadPixels(&w, &h);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
  }
  TRgb At(int x, int y) const {
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * 800 + x) * 4];
    return {p[0], p[1], p[2]};
  }
  // The smallest box holding every pixel of the area that passes the test; empty: Left > Right.
  template <typename Test>
  TRect Ink(const TRect& area, Test test) const {
    TRect box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (int y = area.Top; y < area.Bottom; ++y) {
      for (int x = area.Left; x < area.Right; ++x) {
        if (!test(At(x, y))) continue;
        box = {std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x), std::max(box.Bottom, y)};
      }
    }
    return box;
  }

 private:
  std::vector<uint8_t> pixels_;
};

bool IsBrightRed(TRgb c) {
  return c.R > 180 && c.G < 70 && c.B < 70;
}
bool IsDarkRed(TRgb c) {
  return c.R > 50 && c.R < 160 && c.G < 40 && c.B < 40;
}
bool Near(TRgb a, TRgb b, int tolerance) {
  return std::abs(a.R - b.R) <= tolerance && std::abs(a.G - b.G) <= tolerance &&
         std::abs(a.B - b.B) <= tolerance;
}
std::string Show(TRgb c) {
  return "(" + std::to_string(c.R) + ", " + std::to_string(c.G) + ", " + std::to_string(c.B) + ")";
}

class GameRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    device_ = MakeOffscreenDevice();
    ASSERT_NE(device_, nullptr);
    ASSERT_TRUE(std::filesystem::exists(ImgPath("man.tga"))) << "build the vorlix_img target first";
    shell_.Device = device_.get();
    shell_.AppDir = ImgDir() + "/../";
    shell_.LoadGuiTexture();
    scene_.Start();
    World.PlayerHP = 1136;
    World.MouseX = 700;  // out of the way of what the tests look at
    World.MouseY = 50;
  }
  void TearDown() override {
    scene_.Stop();
    shell_.ReleaseGuiTexture();
  }

  TFrame Render() {
    device_->BeginScene();
    device_->Clear(0xFF000000);
    scene_.Render();
    device_->EndScene();
    return TFrame(*device_);
  }
  void AddSprite(TAGFImage** image, const TPoint4& corners, uint32_t color, int32_t pattern, int32_t effect) {
    scene_.DrawList().Add(MakeDrawItem(10, image, corners, cColor4(color), tPattern(pattern), effect));
  }

  TAGFImage*& Man() { return scene_.Textures().Man; }
  TAGFImage*& Ground() { return scene_.Textures().Ground; }

  std::unique_ptr<TPowerDraw> device_;
  TShellResources shell_;
  TGameScene scene_{shell_};
  TWorld& World = scene_.World;
};

TEST_F(GameRenderTest, TintedSoldierAtTheCentreMultipliesItsTexels) {
  const uint32_t tint = 0xFF4080FF;  // red 255, green 128, blue 64
  const int32_t upperBody = 16;      // pattern n is the n-th 64 x 64 cell, row by row
  const int32_t columns = Man()->Picture().Width / 64;
  ASSERT_GT(columns, 0);
  const int32_t left = upperBody % columns * 64, top = upperBody / columns * 64;
  AddSprite(&Man(), pRect4(368, 268, 64, 64), tint, upperBody, 5);
  const TFrame frame = Render();
  int opaque = 0;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      const uint32_t texel = Man()->GetPixel(0, left + x, top + y);
      const TRgb screen = frame.At(368 + x, 268 + y);
      if ((texel >> 24) == 0) {
        ASSERT_TRUE(Near(screen, {0, 0, 0}, 0)) << x << "," << y << " " << Show(screen);
        continue;
      }
      if ((texel >> 24) != 255) continue;
      ++opaque;
      const TRgb expected{int(texel & 0xFF), int((texel >> 8) & 0xFF) * 128 / 255,
                          int((texel >> 16) & 0xFF) * 64 / 255};
      ASSERT_TRUE(Near(screen, expected, 2))
          << x << "," << y << " " << Show(screen) << " vs " << Show(expected);
    }
  }
  EXPECT_GT(opaque, 100);
}

TEST_F(GameRenderTest, SpriteDrawsWhateverItsTextureVariableHoldsAtRenderTime) {
  TAGFImage* slot = nullptr;  // filled after the item was queued
  AddSprite(&slot, pRect4(368, 268, 64, 64), 0xFFFFFFFF, 0, 0);
  EXPECT_EQ(Render().Ink({368, 268, 432, 332}, [](TRgb c) { return c.R + c.G + c.B > 0; }).Left, INT32_MAX);
  slot = Ground();
  const TFrame frame = Render();
  const uint32_t texel = Ground()->GetPixel(0, 10, 10);
  EXPECT_TRUE(
      Near(frame.At(378, 278), {int(texel & 0xFF), int((texel >> 8) & 0xFF), int((texel >> 16) & 0xFF)}, 8))
      << Show(frame.At(378, 278));
}

TEST_F(GameRenderTest, OutlinesFollowEachSpriteSoLaterSpritesCoverThem) {
  AddSprite(&Ground(), pRect4(100, 100, 200, 150), 0xFFFFFFFF, 0, 0);
  AddSprite(&Ground(), pRect4(150, 150, 64, 64), 0xFFFFFFFF, 0, 0);
  const TFrame plain = Render();
  World.ShowItemBounds = true;
  const TFrame outlined = Render();

  EXPECT_TRUE(Near(outlined.At(100, 100), {0, 255, 0}, 0)) << Show(outlined.At(100, 100));
  EXPECT_TRUE(Near(outlined.At(299, 249), {0, 255, 0}, 0)) << Show(outlined.At(299, 249));
  // Inside only the first sprite, and inside the second (which covers the first outline):
  // each pixel carries exactly one 68/255 layer of green 136.
  for (TPoint p : {TPoint{120, 200}, TPoint{180, 180}}) {
    const TRgb under = plain.At(p.X, p.Y);
    const TRgb expected{under.R * 187 / 255, (under.G * 187 + 136 * 68) / 255, under.B * 187 / 255};
    EXPECT_TRUE(Near(outlined.At(p.X, p.Y), expected, 3))
        << p.X << "," << p.Y << " " << Show(outlined.At(p.X, p.Y)) << " vs " << Show(expected);
  }
}

TEST_F(GameRenderTest, EmptyListStillDrawsHelpHitPointsAndCursor) {
  const int32_t c = scene_.Font()->TextHeight("|", 128);
  const int32_t base = 600 - 192 - 23;
  ASSERT_GT(c, 0);
  const TFrame frame = Render();
  // "Minimap: " and "HotKeys:" in dark red at their rows, the row between them left empty.
  EXPECT_NE(frame.Ink({10, base, 120, base + c + 3}, IsDarkRed).Left, INT32_MAX);
  EXPECT_NE(frame.Ink({10, base - 6 * c, 120, base - 5 * c}, IsDarkRed).Left, INT32_MAX);
  EXPECT_EQ(frame.Ink({10, base - c + 4, 300, base}, IsDarkRed).Left, INT32_MAX);

  // "HP: 1136" in bright red, starting at (202, 500) and as wide as the font measures it.
  const int32_t width = scene_.Font()->TextWidth("HP: 1136", 384);
  const TRect hp = frame.Ink({150, 450, 800, 600}, IsBrightRed);
  EXPECT_GE(hp.Left, 202);
  EXPECT_LE(hp.Left, 215);
  EXPECT_GE(hp.Top, 500);
  EXPECT_LE(hp.Right, 202 + width);
  EXPECT_GE(hp.Right, 202 + width - 25);
  // No end-of-game text while the game runs.
  EXPECT_EQ(frame.Ink({0, 100, 800, 450}, IsBrightRed).Left, INT32_MAX);
}

TEST_F(GameRenderTest, CursorShowsItsTexelsAtTheMouse) {
  for (TPoint mouse : {TPoint{300, 200}, TPoint{795, 590}}) {
    SCOPED_TRACE(mouse.X);
    World.MouseX = mouse.X;
    World.MouseY = mouse.Y;
    const TFrame frame = Render();
    int checked = 0;
    for (int dy = 0; dy < 20 && mouse.Y + dy < 600; ++dy) {
      for (int dx = 0; dx < 14 && mouse.X + dx < 800; ++dx) {
        const uint32_t texel = shell_.GuiTexture->GetPixel(0, 242 + dx, dy);
        if ((texel >> 24) != 255) continue;
        ++checked;
        const TRgb expected{int(texel & 0xFF), int((texel >> 8) & 0xFF), int((texel >> 16) & 0xFF)};
        ASSERT_TRUE(Near(frame.At(mouse.X + dx, mouse.Y + dy), expected, 1)) << dx << "," << dy;
      }
    }
    EXPECT_GT(checked, 5);
  }
}

TEST_F(GameRenderTest, EndOfGameTextIsCentred) {
  const struct {
    bool Won, Lost;
    const char* Widest;
  } cases[] = {{true, false, "YOU WIN"}, {false, true, "YOU LOOSE"}, {true, true, "YOU LOOSE"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Widest);
    World.GameWon = c.Won;
    World.GameLost = c.Lost;
    const int32_t w = scene_.Font()->TextWidth(c.Widest, 768);
    const int32_t h = scene_.Font()->TextHeight(c.Widest, 768);
    const TRect ink = Render().Ink({0, 100, 800, 470}, IsBrightRed);
    ASSERT_NE(ink.Left, INT32_MAX);
    EXPECT_NEAR((ink.Left + ink.Right) / 2.0, 400, 12);
    EXPECT_NEAR((ink.Top + ink.Bottom) / 2.0, 300, 20);
    EXPECT_GE(ink.Left, (800 - w) / 2);
    EXPECT_LE(ink.Right, (800 - w) / 2 + w);
    EXPECT_GE(ink.Right - ink.Left, w - 40);
    EXPECT_GE(ink.Top, (600 - h) / 2);
  }
}

// The minimap as drawn, each way: the player white, the enemy red; with shapes the player's
// dot becomes a plus round the same point and the enemy's dot stays as it was.
TEST_F(GameRenderTest, MinimapShapesTellThePlayerFromTheEnemiesByShape) {
  TManualClock clock(100000);
  World.MapWidth = World.MapHeight = 1152;
  BuildGroundTiles(World);
  PlacePlayer(World, 576, 576);  // the minimap's (99, 501)
  AddEnemy(World, 192, 192);     // (35, 437), however it steps this tick
  const auto white = [](TRgb c) { return c.R > 240 && c.G > 240 && c.B > 240; };
  const auto red = [](TRgb c) { return c.R > 200 && c.G < 40 && c.B < 40; };
  const auto dot = [](int x, int y) { return x >= -2 && x < 2 && y >= -2 && y < 2; };
  const auto plus = [](int x, int y) {
    return (x >= -4 && x < 4 && y >= -1 && y < 1) || (x >= -1 && x < 1 && y >= -4 && y < 4);
  };
  const struct {
    bool shapes;
    bool (*player)(int x, int y);  // the pixels round the point, the point at the bottom right of (0, 0)
  } cases[] = {{false, dot}, {true, plus}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shapes ? "shapes" : "dots");
    TViewOptions options;
    options.MinimapShapes = c.shapes;
    scene_.SetViewOptions(options);
    scene_.Process();
    const TFrame frame = Render();
    for (int y = -6; y < 6; ++y) {
      for (int x = -6; x < 6; ++x) {
        EXPECT_EQ(white(frame.At(99 + x, 501 + y)), c.player(x, y)) << x << "," << y;
        EXPECT_EQ(red(frame.At(35 + x, 437 + y)), dot(x, y)) << x << "," << y;
      }
    }
  }
}

// The start-up from a program folder with all, some or broken data files.
class GameSceneStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    device_ = MakeOffscreenDevice();
    ASSERT_NE(device_, nullptr);
    shell_.Device = device_.get();
    std::filesystem::create_directories(dir_.Path() / "img");
    shell_.AppDir = dir_.Str();
  }
  void TearDown() override { scene_.Stop(); }
  void Place(const char* name) {
    std::filesystem::copy_file(ImgPath(name), dir_.Path() / "img" / name,
                               std::filesystem::copy_options::overwrite_existing);
  }

  // Every texture of the scene, in the order of TGameTextures.
  std::vector<TAGFImage*> Textures() const {
    const TGameTextures& t = scene_.Textures();
    return {t.Ground, t.Rough, t.Tree, t.Blood, t.Man};
  }

  std::unique_ptr<TPowerDraw> device_;
  TTempDir dir_;
  TShellResources shell_;
  TGameScene scene_{shell_};
  TWorld& World = scene_.World;
};

TEST_F(GameSceneStartTest, LoadsEverythingAndTheTeardownReleasesIt) {
  for (const char* f : {"dirt2.jpg", "rough.tga", "tree.tga", "blood.tga", "man.tga", "tahoma.gft"}) Place(f);
  World.GroundTiles.assign(9, TPoint{});
  scene_.Start();
  EXPECT_EQ(World.Enemies.Count + World.Bullets.Count + World.BloodSpots.Count, 0);
  const TGameTextures& tex = scene_.Textures();
  const struct {
    TAGFImage* Texture;
    int32_t PatternWidth, PatternHeight;
  } textures[] = {{tex.Ground, tex.Ground ? tex.Ground->Picture().Width : -1, 0},
                  {tex.Rough, 86, 51},
                  {tex.Tree, 128, 128},
                  {tex.Blood, tex.Blood ? tex.Blood->Picture().Width : -1, 0},
                  {tex.Man, 64, 64}};
  for (const auto& t : textures) {
    ASSERT_NE(t.Texture, nullptr);
    EXPECT_TRUE(t.Texture->Loaded());
    EXPECT_EQ(t.Texture->Device(), device_.get());
    EXPECT_EQ(t.Texture->PatternWidth(), t.PatternWidth);
    if (t.PatternHeight != 0) {
      EXPECT_EQ(t.Texture->PatternHeight(), t.PatternHeight);
    }
  }
  // The ground is stored without alpha: every texel opaque.
  EXPECT_EQ(tex.Ground->GetAlpha(0, 3, 3), 255);
  EXPECT_TRUE(scene_.DrawList().Ready());
  EXPECT_EQ(scene_.DrawList().Capacity(), 512);
  ASSERT_NE(scene_.Font(), nullptr);
  EXPECT_GT(scene_.Font()->TextWidth("HP", 256), 0);

  scene_.Stop();
  for (TAGFImage* t : Textures()) EXPECT_EQ(t, nullptr);
  EXPECT_FALSE(scene_.DrawList().Ready());
  EXPECT_EQ(scene_.Font(), nullptr);
  EXPECT_TRUE(World.GroundTiles.empty());
}

TEST_F(GameSceneStartTest, MissingTexturesAreQuietBrokenOnesAndAMissingFontAreFatal) {
  Place("tahoma.gft");
  scene_.Start();  // no picture at all: every texture simply stays empty
  for (TAGFImage* t : Textures()) {
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(t->Loaded());
  }
  scene_.Stop();

  std::ofstream(dir_.Path() / "img" / "tree.tga", std::ios::binary) << "not a picture at all, just text";
  EXPECT_ANY_THROW(scene_.Start());
  scene_.Stop();  // a start-up cut short still tears down cleanly

  std::filesystem::remove(dir_.Path() / "img" / "tree.tga");
  std::filesystem::remove(dir_.Path() / "img" / "tahoma.gft");
  EXPECT_ANY_THROW(scene_.Start());
}

}  // namespace
