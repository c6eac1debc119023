// vorlix_preview <imgdir> <outdir>: pictures for looking at the art.
//   contact_sheet.png  every file of img/ over a checkerboard, patterns numbered;
//   mock_frame.png     an 800 x 600 game frame drawn the way the game draws it, with the real
//                      offscreen device, the game's textures and the HUD font.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "gfx/canv_font.h"
#include "gfx/draw_list.h"
#include "platform/agf_image.h"
#include "platform/bitmap_ex.h"
#include "platform/numeric.h"
#include "platform/power_draw.h"
#include "tools/art.h"
#include "tools/png_writer.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Contact sheet

// Digits 0..9 in a 3 x 5 grid, one bit per cell, top row first.
constexpr uint16_t kDigits[10] = {0x7B6F, 0x2C97, 0x73E7, 0x73CF, 0x5BC9,
                                  0x79CF, 0x79EF, 0x7249, 0x7BEF, 0x7BCF};

// Pixels outside the bitmap are dropped, so the drawing helpers below may run past an edge without
// tests of their own. Alpha is forced to 255, which keeps a sheet opaque whatever is drawn on it.
void PutPixel(TBitmapEx& b, int x, int y, uint8_t r, uint8_t g, uint8_t bl) {
  if (x < 0 || y < 0 || x >= b.Width || y >= b.Height) return;
  uint8_t* p = b.At(x, y);
  p[0] = r;
  p[1] = g;
  p[2] = bl;
  p[3] = 255;
}

// A number in yellow on a dark plate, `zoom` pixels per font cell.
void Number(TBitmapEx& b, int x, int y, int n, int zoom = 2) {
  // The number must not be negative: a minus sign would index kDigits below its start.
  const std::string text = std::to_string(n);
  // Each digit takes four cells, three for its shape and one as a gap, plus one cell of margin on
  // the left. For 12 at zoom 2 the plate is 2 * 4 * 2 + 2 = 18 pixels wide and 14 high.
  const int w = static_cast<int>(text.size()) * 4 * zoom + zoom, h = 7 * zoom;
  for (int py = 0; py < h; ++py)
    for (int px = 0; px < w; ++px) PutPixel(b, x + px, y + py, 20, 20, 24);
  for (size_t i = 0; i < text.size(); ++i) {
    // Bit 14 is the top-left cell and bit 0 the bottom-right one, so row 1, column 2 tests bit 14
    // - 5 = 9.
    const uint16_t bits = kDigits[text[i] - '0'];
    for (int row = 0; row < 5; ++row)
      for (int col = 0; col < 3; ++col)
        if (bits & (1 << (14 - (row * 3 + col))))
          for (int zy = 0; zy < zoom; ++zy)
            for (int zx = 0; zx < zoom; ++zx)
              PutPixel(b, x + zoom + static_cast<int>(i) * 4 * zoom + col * zoom + zx,
                       y + zoom + row * zoom + zy, 255, 220, 80);
  }
}

// Draws a picture at (x, y), `zoom` times, blended over a grey checkerboard that shows its
// alpha; `keyMagenta` treats exact magenta as transparent as the game does with tex0.
void Place(TBitmapEx& sheet, const TBitmapEx& pic, int x, int y, int zoom = 1, bool keyMagenta = false) {
  // The loops run over destination pixels and divide by zoom to find the source, so enlarged
  // pictures keep hard pixel edges.
  for (int py = 0; py < pic.Height * zoom; ++py)
    for (int px = 0; px < pic.Width * zoom; ++px) {
      const uint8_t* s = pic.At(px / zoom, py / zoom);
      // The squares are 8 destination pixels wide and start at the picture's own corner, so they
      // stay the same size at every zoom.
      const int bg = ((px / 8 + py / 8) & 1) ? 160 : 104;
      float a = s[3] / 255.0f;
      // With the key on, the stored alpha is ignored: everything but exact magenta becomes opaque,
      // even where the file says alpha 0.
      if (keyMagenta) a = (s[0] == 255 && s[1] == 0 && s[2] == 255) ? 0.0f : 1.0f;
      // A source value of 200 at alpha 128 over the dark square gives 200 * 0.502 + 104 * 0.498,
      // stored as 152.
      PutPixel(sheet, x + px, y + py, static_cast<uint8_t>(s[0] * a + bg * (1 - a)),
               static_cast<uint8_t>(s[1] * a + bg * (1 - a)), static_cast<uint8_t>(s[2] * a + bg * (1 - a)));
    }
}

// Patterns are counted along rows: with 4 columns, number 6 lands in column 2 of row 1. The offset
// of 1 keeps the plate just inside its cell.
void NumberPatterns(TBitmapEx& sheet, int x, int y, int patternW, int patternH, int columns, int count) {
  for (int n = 0; n < count; ++n)
    Number(sheet, x + (n % columns) * patternW + 1, y + (n / columns) * patternH + 1, n);
}

TBitmapEx Load(const std::string& dir, const std::string& name) {
  TBitmapEx b;
  b.LoadFromFile((std::filesystem::path(dir) / name).string());
  return b;
}

TBitmapEx ContactSheet(const std::string& imgDir) {
  // The positions below are fixed for this size. A picture 512 wide placed at x = 528 ends at
  // 1040, leaving a margin of 8; anything larger is clipped by PutPixel.
  TBitmapEx sheet(1048, 1336, 0xFF302C28u);
  const TBitmapEx man = Load(imgDir, "man.tga"), tree = Load(imgDir, "tree.tga"),
                  rough = Load(imgDir, "rough.tga");
  const TBitmapEx menu = Load(imgDir, "tex1.tga"), gui = Load(imgDir, "tex0.tga"),
                  blood = Load(imgDir, "blood.tga");
  const TBitmapEx ground = Load(imgDir, "dirt2.jpg");
  Place(sheet, man, 8, 8);
  NumberPatterns(sheet, 8, 8, kManSide, kManSide, kManColumns, kManColumns * kManRows);
  Place(sheet, tree, 528, 8);
  NumberPatterns(sheet, 528, 8, kTreeSide, kTreeSide, kTreeColumns, kTreeColumns * kTreeRows);
  Place(sheet, rough, 8, 528);
  NumberPatterns(sheet, 8, 528, kRoughWidth, kRoughHeight, kRoughColumns, kRoughColumns * kRoughRows);
  Place(sheet, menu, 360, 528);
  Place(sheet, gui, 624, 528, 1, true);
  Place(sheet, blood, 888, 528, 2);
  // The interface texture's small pieces, four times as large.
  TBitmapEx marker(16, 16), cursor(14, 20);
  // The four bytes are copied untouched, so magenta survives here and is keyed out later by Place.
  // The two copies read up to column 255 and row 19 of tex0, which must be at least that large.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) std::copy_n(gui.At(3 + x, y), 4, marker.At(x, y));
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 14; ++x) std::copy_n(gui.At(242 + x, y), 4, cursor.At(x, y));
  Place(sheet, marker, 888, 670, 4, true);
  Place(sheet, cursor, 968, 670, 4, true);
  Place(sheet, ground, 8, 800);
  // The glyph sheet of the HUD font.
  TCanvFont font(nullptr);
  font.LoadFromFile((std::filesystem::path(imgDir) / "tahoma.gft").string());
  // Without a glyph sheet this corner simply keeps the background colour.
  if (font.GlyphSheet()) Place(sheet, *font.GlyphSheet(), 528, 800);
  return sheet;
}

// ---------------------------------------------------------------------------------------------
// Mock game frame, drawn as the game draws it

struct TMockTextures {
  explicit TMockTextures(TPowerDraw* d) : Ground(d), Rough(d), Tree(d), Blood(d), Man(d), Gui(d) {}
  TAGFImage Ground, Rough, Tree, Blood, Man, Gui;
};

// kShadedTree differs from kWhite only in its top byte: 0x66 is 102, or 40 percent of 255.
constexpr uint32_t kWhite = 0xFFFFFFFF, kShadedTree = 0x66FFFFFF, kSoldier = 0xFF8888FF, kBlood = 0xCC000066;
constexpr uint32_t kWalkMarker = 0xFF008000, kPlayerBullet = 0xFF000084, kEnemyBullet = 0xFF840000;
constexpr uint32_t kMinimapFrame = 0xFF000088, kEnemyDot = 0xFF1111DD;

// Turns degrees into 256ths of a full turn with the direction reversed: 90 gives -64 and 315 gives
// -224. The result is not wrapped into 0..255.
int32_t Rotation(double degrees) {
  return RoundToInt(-degrees * 256.0 / 360.0);
}

// Places everything by hand instead of running game logic. The depths named in the comments are
// never passed to the device; the order of the calls alone decides what covers what, so a new item
// must go in at its depth.
TBitmapEx MockFrame(const std::string& imgDir) {
  TPowerDraw device;
  // Has to be set before Initialize. A failure of either start-up call is thrown and ends up as
  // main's error message.
  device.Offscreen = true;
  if (device.Initialize() != 0 || device.SetVideoMode() != 0) throw std::runtime_error("no offscreen device");
  TMockTextures tex(&device);
  auto path = [&](const char* name) { return (std::filesystem::path(imgDir) / name).string(); };
  // Images loaded with a pattern size (Rough, Tree, Man) are addressed by tPattern below; those
  // with 0, 0 are addressed by pixel rectangles through MakeTexCoord.
  tex.Ground.LoadFromFile(path("dirt2.jpg"), 0, 0, 512, 512, D3DFMT_R5G6B5);
  tex.Rough.LoadFromFile(path("rough.tga"), kRoughWidth, kRoughHeight, 256, 256, D3DFMT_A8R8G8B8);
  tex.Tree.LoadFromFile(path("tree.tga"), kTreeSide, kTreeSide, 256, 256, D3DFMT_A8R8G8B8);
  tex.Blood.LoadFromFile(path("blood.tga"), 0, 0, 64, 64, D3DFMT_A8R8G8B8);
  tex.Man.LoadFromFile(path("man.tga"), kManSide, kManSide, 512, 512, D3DFMT_A8R8G8B8);
  tex.Gui.LoadFromFile(path("tex0.tga"), 0, 0, 256, 256, D3DFMT_A8R8G8B8);
  tex.Gui.SetTransparentColor(255, 0, 255);
  TCanvFont font(&device);
  font.LoadFromFile(path("tahoma.gft"));

  // The view's top-left on the map, so the tiles are cut as in a scrolled game.
  const int L = 170, T = 260;
  device.BeginScene();
  // The ground hides this colour completely: its 4 x 3 tiles span x from -170 to 1366 and y from
  // -260 to 892.
  device.Clear(0xFF000000);
  // Corners are in screen pixels, so callers holding map positions subtract L and T first.
  auto quad = [&](TAGFImage& image, const TPoint4& corners, uint32_t color, const TTexCoord& tc, int effect) {
    device.TextureMap(&image, corners, cColor4(color), tc, effect);
  };
  // Makes plain coloured rectangles by stretching the 3 x 3 texels at tex0's top-left corner and
  // tinting them.
  auto gui = [&](int x, int y, int w, int h, uint32_t color, int effect) {
    quad(tex.Gui, pRect4(x, y, w, h), color, MakeTexCoord(0, 0, 3, 3, 0, false, false), effect);
  };
  // Depth 0: ground tiles at period 384.
  for (int ty = 0; ty < 3; ++ty)
    for (int tx = 0; tx < 4; ++tx)
      quad(tex.Ground, pRect4(tx * 384 - L, ty * 384 - T, 384, 384), kWhite,
           MakeTexCoord(0, 0, 384, 384, 0, false, false), 0);
  // Depth 4: rough patches.
  const int rough[][3] = {{300, 300, 0},  {450, 415, 5}, {750, 300, 9},
                          {600, 645, 13}, {900, 530, 2}, {300, 645, 10}};
  for (const auto& r : rough)
    quad(tex.Rough, pRect4(r[0] - L, r[1] - T, kRoughWidth, kRoughHeight), kWhite, tPattern(r[2]), 4);
  // Depth 6: the walk-target marker.
  quad(tex.Gui, pRect4(700 - L - 8, 480 - T - 8, 16, 16), kWalkMarker,
       MakeTexCoord(3, 0, 16, 16, 0, false, false), 5);
  // Depth 7: blood.
  const int blood[][3] = {{520, 420, 30}, {810, 690, 200}, {842, 700, 77}};
  // pRotate4c takes the centre of the quad, unlike pRect4, which takes its top-left corner. The
  // third value is an angle in degrees.
  for (const auto& b : blood)
    quad(tex.Blood, pRotate4c(b[0] - L, b[1] - T, 64, 64, Rotation(b[2])), kBlood,
         MakeTexCoord(0, 0, 64, 64, 0, false, false), 5);
  // Depth 9: bullets, a dying and a dead enemy.
  const int bullets[][3] = {{560, 530, 0}, {600, 505, 0}, {790, 610, 1}, {760, 595, 1}};
  for (const auto& b : bullets) gui(b[0] - L, b[1] - T, 3, 3, b[2] == 0 ? kPlayerBullet : kEnemyBullet, 0);
  // Fallen soldiers are a single quad, while walking ones are drawn as two layers.
  quad(tex.Man, pRotate4c(840 - L, 690 - T, 64, 64, Rotation(150)), kSoldier, tPattern(40), 5);
  quad(tex.Man, pRotate4c(515 - L, 420 - T, 64, 64, Rotation(20)), kSoldier, tPattern(kManDead), 5);
  // Depths 10/11: the player at the centre, walking frame 4 up-right and aiming right-down.
  quad(tex.Man, pRotate4c(400, 300, 64, 64, Rotation(315)), kSoldier, tPattern(4), 5);
  // The upper body goes over the legs at the same centre but with its own angle, here 300 against
  // 315, so aim and walk direction can differ.
  quad(tex.Man, pRotate4c(400, 300, 64, 64, Rotation(300)), kSoldier, tPattern(4 + kManUpperFirst), 5);
  // Depths 15/16: enemies at several angles and frames.
  const int enemies[][4] = {{770, 580, 120, 7}, {420, 700, 45, 11}, {880, 330, 200, 0}, {320, 420, 270, 2}};
  for (const auto& e : enemies) {
    // The legs are turned 10 degrees from the upper body. The first enemy is centred at (600, 320)
    // on screen, with legs at 130 degrees and upper body at 120.
    quad(tex.Man, pRotate4c(e[0] - L, e[1] - T, 64, 64, Rotation(e[2] + 10)), kSoldier, tPattern(e[3]), 5);
    quad(tex.Man, pRotate4c(e[0] - L, e[1] - T, 64, 64, Rotation(e[2])), kSoldier,
         tPattern(e[3] + kManUpperFirst), 5);
  }
  // Depth 24: trees; the one over the player shaded.
  const int trees[][3] = {{510, 480, 3}, {180, 330, 7},  {850, 250, 12},
                          {250, 720, 0}, {980, 650, 14}, {640, 170, 9}};
  for (const auto& t : trees) {
    // Tests the tree's 128-pixel square against a box around the player, x 388..411 and y
    // 277..306. The tree at (510, 480) covers x 340..468 and y 220..348 on screen, so it is
    // shaded; the one at (640, 170) starts at x = 470 and is not.
    const bool over =
        t[0] - L < 400 + 11 && t[0] - L + 128 > 400 - 12 && t[1] - T < 300 + 6 && t[1] - T + 128 > 300 - 23;
    quad(tex.Tree, pRect4(t[0] - L, t[1] - T, kTreeSide, kTreeSide), over ? kShadedTree : kWhite,
         tPattern(t[2]), 5);
  }
  // Depth 110: the minimap's dots and frame (M = 192).
  const int mapSide = 1536, M = 192;
  // Scales a map position to M pixels, steps over the 3-pixel frame and moves back 2 to centre the
  // dot. The player at (570, 560) scales to (71, 70), so its dot starts at (72, 473).
  auto dot = [&](int x, int y, uint32_t color) {
    gui(3 + RoundToInt(double(x) / mapSide * M) - 2, (600 - M - 3) + RoundToInt(double(y) / mapSide * M) - 2,
        4, 4, color, 5);
  };
  dot(570, 560, kWhite);
  for (const auto& e : enemies) dot(e[0], e[1], kEnemyDot);
  // These two lie outside the view, at (1130, -60) and (930, 1140) on screen, and so appear on the
  // minimap alone.
  dot(1300, 200, kEnemyDot);
  dot(1100, 1400, kEnemyDot);
  // The four bars enclose a 192-pixel square whose top-left corner is (3, 405).
  gui(0, 600 - M - 6, M + 6, 3, kMinimapFrame, 5);
  gui(M + 3, 600 - M - 6, 3, M + 6, kMinimapFrame, 5);
  gui(0, 600 - M - 6, 3, M + 6, kMinimapFrame, 5);
  gui(0, 597, M + 6, 3, kMinimapFrame, 5);
  // The HUD: hot keys at scale 128, hit points at 384, the end message at 768.
  const int base = 600 - M - 23, c = font.TextHeight("|", 128);
  // The lines stack upwards from y = 385, just above the minimap, in steps of one text height; the
  // first step is left empty.
  font.TextOut("Minimap: ", 10, base, 128, 0xFF000088, 0, 1);
  font.TextOut("Escape - retun to main menu", 10, base - 2 * c, 128, 0xFF000088, 0, 1);
  font.TextOut("P - pause", 10, base - 3 * c, 128, 0xFF000088, 0, 1);
  font.TextOut("F2 - save current game", 10, base - 4 * c, 128, 0xFF000088, 0, 1);
  font.TextOut("F3 - load last game", 10, base - 5 * c, 128, 0xFF000088, 0, 1);
  font.TextOut("HotKeys:", 10, base - 6 * c, 128, 0xFF000088, 0, 1);
  font.TextOut("HP: 1136", M + 10, 500, 384, 0xFF0000FF, 1, 1);
  // Measured at the same scale as it is drawn, 768; a different scale here would put the message
  // off centre.
  const int w = font.TextWidth("YOU WIN", 768), h = font.TextHeight("YOU WIN", 768);
  font.TextOut("YOU WIN", (800 - w) / 2, (600 - h) / 2 - 150, 768, 0xFF0000FF, 1, 0);
  // The cursor.
  quad(tex.Gui, pRect4(612, 392, 14, 20), kWhite, MakeTexCoord(242, 0, 14, 20, 0, false, false), 4);
  device.EndScene();

  int32_t width = 0, height = 0;
  // Fills in width and height as well, so it must come before the frame is created.
  const std::vector<uint8_t> pixels = device.ReadPixels(&width, &height);
  TBitmapEx frame(width, height);
  frame.Pixels = pixels;
  // Overwrites whatever alpha the drawing left in the target, so the picture is opaque when
  // encoded.
  for (size_t i = 3; i < frame.Pixels.size(); i += 4) frame.Pixels[i] = 255;
  device.Finalize();
  return frame;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: vorlix_preview <imgdir> <outdir>\n");
    return 2;
  }
  try {
    // Creates missing parent folders too, and an existing folder is no error.
    std::filesystem::create_directories(argv[2]);
    const std::filesystem::path out(argv[2]);
    // Written before the mock frame is begun, so the contact sheet is kept even if the offscreen
    // device cannot start.
    WriteFileBytes((out / "contact_sheet.png").string(), EncodePng(ContactSheet(argv[1])));
    WriteFileBytes((out / "mock_frame.png").string(), EncodePng(MockFrame(argv[1])));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vorlix_preview: %s\n", e.what());
    return 1;
  }
  return 0;
}
