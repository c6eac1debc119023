// vorlix_preview <imgdir> <outdir>: pictures for looking at the art and the sounds.
//   contact_sheet.png  every file of img/ over a checkerboard, patterns numbered;
//   mock_frame.png     an 800 x 600 game frame: the game scene's own tick and render of a small
//                      world, on the offscreen device with the game's textures and HUD font;
//   spectrograms.png   one strip per sound of snd/, synthesized afresh by this program (the
//                      same code that writes snd/, so the folder itself is not read), labelled
//                      with the HUD font of <imgdir>/tahoma.gft.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/game_scene.h"
#include "game/new_game.h"
#include "game/sound_files.h"
#include "game/sprites.h"
#include "game/world.h"
#include "gfx/canv_font.h"
#include "gui/shell_resources.h"
#include "platform/agf_image.h"
#include "platform/bitmap_ex.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/numeric.h"
#include "platform/power_draw.h"
#include "platform/random.h"
#include "tools/art/art.h"
#include "tools/art/png_writer.h"
#include "tools/sound/sound_analysis.h"
#include "tools/sound/sounds.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Contact sheet

// Digits 0..9 in a 3 x 5 grid, one bit per cell, top row first.
constexpr uint16_t kDigits[10] = {0x7B6F, 0x2C97, 0x73E7, 0x73CF, 0x5BC9,
                                  0x79CF, 0x79EF, 0x7249, 0x7BEF, 0x7BCF};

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
  const std::string text = std::to_string(n);
  const int w = static_cast<int>(text.size()) * 4 * zoom + zoom, h = 7 * zoom;
  for (int py = 0; py < h; ++py)
    for (int px = 0; px < w; ++px) PutPixel(b, x + px, y + py, 20, 20, 24);
  for (size_t i = 0; i < text.size(); ++i) {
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
  for (int py = 0; py < pic.Height * zoom; ++py)
    for (int px = 0; px < pic.Width * zoom; ++px) {
      const uint8_t* s = pic.At(px / zoom, py / zoom);
      const int bg = ((px / 8 + py / 8) & 1) ? 160 : 104;
      float a = s[3] / 255.0f;
      if (keyMagenta) a = (s[0] == 255 && s[1] == 0 && s[2] == 255) ? 0.0f : 1.0f;
      PutPixel(sheet, x + px, y + py, static_cast<uint8_t>(s[0] * a + bg * (1 - a)),
               static_cast<uint8_t>(s[1] * a + bg * (1 - a)), static_cast<uint8_t>(s[2] * a + bg * (1 - a)));
    }
}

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
  if (font.GlyphSheet()) Place(sheet, *font.GlyphSheet(), 528, 800);
  return sheet;
}

// ---------------------------------------------------------------------------------------------
// Mock game frame: the game scene itself, one tick and one render of a world built below

// A world with one of everything the game draws near the player: rough patches, trees (one
// over the player, so it is shaded), living, dying and dead enemies, bullets of both sides,
// blood, the walk marker, and enemies off the screen for the minimap.
void BuildPreviewWorld(TWorld& w, uint32_t now) {
  w.MapWidth = w.MapHeight = 1536;
  BuildGroundTiles(w);
  const TMapObject rough[] = {{300, 300, 4, 0},  {450, 415, 4, 5}, {750, 300, 4, 9},
                              {600, 645, 4, 13}, {900, 530, 4, 2}, {300, 645, 4, 10}};
  w.RoughCount = 0;
  for (const TMapObject& r : rough) w.RoughPatches[w.RoughCount++] = r;
  const TMapObject trees[] = {{510, 480, 24, 3}, {180, 330, 24, 7},  {850, 250, 24, 12},
                              {250, 720, 24, 0}, {980, 650, 24, 14}, {640, 170, 24, 9}};
  w.TreeCount = 0;
  for (const TMapObject& t : trees) w.Trees[w.TreeCount++] = t;

  // The player at (570, 560) puts the view's corner at (170, 260): the ground tiles are cut as
  // in a scrolled game. It walks up-right and aims down-right at the cursor.
  TSoldier& p = w.Player;
  p.X = 570;
  p.Y = 560;
  p.TargetX = 700;
  p.TargetY = 480;
  p.Speed = 2.0;
  p.WalkAngle = 315;
  p.Frame = 4;
  p.AnimInterval = 20;
  p.StepTick = p.AnimTick = now - 10;
  w.PlayerHP = 1136;
  w.MouseX = 612;
  w.MouseY = 392;

  const struct {
    double x, y;
    int32_t hp, frame, walkAngle;
  } enemies[] = {
      {770, 580, 1000, 7, 120}, {420, 700, 1000, 11, 45}, {880, 330, 1000, 0, 200}, {320, 420, 1000, 2, 270},
      {840, 690, -4, 40, 150},  {515, 420, -4, kDeadFrame, 20},  // dying, dead
      {1300, 200, 1000, 0, 0},  {1100, 1400, 1000, 0, 0},        // off the screen
  };
  w.Enemies.Count = 0;
  for (const auto& e : enemies) {
    TEnemy& x = w.Enemies.Items[w.Enemies.Count++];
    x = TEnemy{};
    x.HP = e.hp;
    x.X = e.x;
    x.Y = e.y;
    x.TargetX = RoundToInt(e.x) + 100;
    x.TargetY = RoundToInt(e.y) + 60;
    x.Speed = 2.0;
    x.Frame = e.frame;
    x.WalkAngle = e.walkAngle;
    x.AnimInterval = 20;
    x.StepTick = x.AnimTick = now - 10;
    x.FireTick = now;  // no shots this tick: the bullets below are the ones shown
  }

  const struct {
    uint8_t owner;
    double x, y, stepX, stepY;
  } bullets[] = {
      {0, 560, 530, 3.4, -3.4}, {0, 600, 505, 3.4, -3.4}, {1, 790, 610, -4.8, 0}, {1, 760, 595, -4.8, 0}};
  w.Bullets.Count = 0;
  for (const auto& b : bullets) {
    TMapBullet& x = w.Bullets.Items[w.Bullets.Count++];
    x = TMapBullet{};
    x.Owner = b.owner;
    x.X = TExtended::FromDouble(b.x);
    x.Y = TExtended::FromDouble(b.y);
    x.StepX = TExtended::FromDouble(b.stepX);
    x.StepY = TExtended::FromDouble(b.stepY);
  }

  const TBloodSpot blood[] = {{520, 420, 30, now}, {810, 690, 200, now}, {842, 700, 77, now}};
  w.BloodSpots.Count = 0;
  for (const TBloodSpot& b : blood) w.BloodSpots.Items[w.BloodSpots.Count++] = b;
}

// The game scene's resources for the time of one frame, released in reverse on the way out.
class TPreviewScene {
 public:
  explicit TPreviewScene(const std::string& imgDir) {
    // The game names its files "img\...", relative to the program's folder.
    std::filesystem::path img = std::filesystem::absolute(imgDir).lexically_normal();
    if (!img.has_filename()) img = img.parent_path();
    if (img.filename() != "img") throw std::runtime_error("the picture folder must be called img: " + imgDir);
    device_.Offscreen = true;
    if (device_.Initialize() != 0 || device_.SetVideoMode() != 0) throw std::runtime_error("no offscreen device");
    shell_.Device = &device_;
    shell_.AppDir = (img.parent_path() / "").string();
    gui_ = std::make_unique<TAGFImage>(&device_);
    gui_->LoadFromFile(NativePath(shell_.AppDir + "img\\tex0.tga"), 0, 0, 256, 256, D3DFMT_A8R8G8B8);
    gui_->SetTransparentColor(255, 0, 255);
    shell_.GuiTexture = gui_.get();
    game_.Start();
  }
  ~TPreviewScene() {
    game_.Stop();
    shell_.GuiTexture = nullptr;
    gui_.reset();
    device_.Finalize();
  }
  TPreviewScene(const TPreviewScene&) = delete;
  TPreviewScene& operator=(const TPreviewScene&) = delete;

  // The scene's world, to be built before the tick.
  TWorld& World() { return game_.World; }
  // One tick of the world as the game plays it.
  void Tick() { game_.Process(); }

  TBitmapEx Frame() {
    device_.BeginScene();
    device_.Clear(0);
    game_.Render();
    device_.EndScene();
    int32_t width = 0, height = 0;
    std::vector<uint8_t> pixels = device_.ReadPixels(&width, &height);
    TBitmapEx frame(width, height);
    frame.Pixels = std::move(pixels);
    for (size_t i = 3; i < frame.Pixels.size(); i += 4) frame.Pixels[i] = 255;
    return frame;
  }

 private:
  TPowerDraw device_;
  std::unique_ptr<TAGFImage> gui_;
  TShellResources shell_;
  TGameScene game_{shell_};
};

TBitmapEx MockFrame(const std::string& imgDir) {
  // A fixed clock and seed, so the same art gives the same picture.
  TManualClock clock(100000);
  RandSeed(1);
  TPreviewScene scene(imgDir);
  BuildPreviewWorld(scene.World(), clock.Now());
  clock.Advance(7);
  scene.Tick();
  return scene.Frame();
}


// ---------------------------------------------------------------------------------------------
// Spectrograms: one strip per sound, all at one time scale so lengths compare

constexpr int kHop = 240;                             // samples per column: 5 ms at 48 kHz
constexpr int kSpecHeight = 112, kLaneHeight = 28;    // spectrogram rows, level lane rows
constexpr int kLabelHeight = 16, kStripGap = 14, kLeft = 44;
constexpr double kLowHz = 30, kHighHz = 24000;        // log frequency axis
constexpr double kFloorDb = -96, kLaneFloorDb = -60;
constexpr double kAmbienceShown = 1.5;                // seconds either side of the loop's seam

// Text in the HUD font's glyphs, coverage halved in size by averaging 2 x 2 texels.
void Text(TBitmapEx& b, const TCanvFont& font, const std::string& text, int x, int y, uint8_t r, uint8_t g,
          uint8_t bl) {
  const TBitmapEx* sheet = font.GlyphSheet();
  if (!sheet || sheet->Empty()) return;
  for (unsigned char code : text) {
    const TCanvGlyph& glyph = font.Glyphs[code];
    for (int py = 0; py < glyph.Height / 2; ++py)
      for (int px = 0; px < glyph.Width / 2; ++px) {
        int a = 0;
        for (int k = 0; k < 4; ++k) {
          const int sx = glyph.X + 2 * px + (k & 1), sy = glyph.Y + 2 * py + (k >> 1);
          if (sx < sheet->Width && sy < sheet->Height) a += sheet->At(sx, sy)[3];
        }
        a /= 4;
        if (a == 0 || x + px >= b.Width || y + py >= b.Height) continue;
        uint8_t* p = b.At(x + px, y + py);
        p[0] = static_cast<uint8_t>((r * a + p[0] * (255 - a)) / 255);
        p[1] = static_cast<uint8_t>((g * a + p[1] * (255 - a)) / 255);
        p[2] = static_cast<uint8_t>((bl * a + p[2] * (255 - a)) / 255);
      }
    x += glyph.Width / 2;
  }
}

// Black through violet, magenta and orange to pale yellow.
void Ramp(double t, uint8_t* rgb) {
  static const double stops[][3] = {{6, 6, 14}, {48, 18, 110}, {170, 30, 120}, {248, 130, 30}, {255, 248, 190}};
  t = std::clamp(t, 0.0, 1.0) * 4;
  const int i = std::min(3, static_cast<int>(t));
  const double f = t - i;
  for (int c = 0; c < 3; ++c) rgb[c] = static_cast<uint8_t>(std::lround(stops[i][c] * (1 - f) + stops[i + 1][c] * f));
}

double RowHz(double row) {
  return kLowHz * std::pow(kHighHz / kLowHz, 1 - row / kSpecHeight);
}

int HzRow(double hz) {
  return static_cast<int>(std::lround(kSpecHeight * (1 - std::log(hz / kLowHz) / std::log(kHighHz / kLowHz))));
}

std::string Fixed(double v, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  return text;
}

// The strip of one sound at (x, y): label, spectrogram, level lane, time ticks.
void Strip(TBitmapEx& sheet, const TCanvFont& font, const TSynthSound& sound, int x, int y) {
  std::vector<float> mono = MonoMix(sound.Samples, sound.Channels);
  std::string label = sound.Name + "   " + Fixed(double(mono.size()) / kSoundRate, 2) + " s   peak " +
                      Fixed(PeakDbfs(sound.Samples), 1) + " dBFS   rms " + Fixed(RmsDbfs(sound.Samples), 1) +
                      " dBFS   centroid " + Fixed(SpectralCentroid(mono, kSoundRate), 0) + " Hz";
  int seamColumn = -1;
  if (mono.size() > size_t(2 * kAmbienceShown * kSoundRate)) {
    // A long loop: its end, then its start, to show the seam between them.
    const size_t half = static_cast<size_t>(kAmbienceShown * kSoundRate);
    std::vector<float> joined(mono.end() - half, mono.end());
    joined.insert(joined.end(), mono.begin(), mono.begin() + half);
    mono = std::move(joined);
    seamColumn = static_cast<int>(half / kHop);
    label += "   (last and first " + Fixed(kAmbienceShown, 1) + " s of the loop, seam marked)";
  }
  Text(sheet, font, label, x, y, 235, 230, 215);
  y += kLabelHeight;

  // Windows centred on their column: half a window of silence in front.
  const int window = 1024;
  std::vector<float> padded(window / 2, 0.0f);
  padded.insert(padded.end(), mono.begin(), mono.end());
  const TSpectra spectra = ShortTimeSpectra(padded, window, 4096, kHop, kSoundRate);
  const int columns = static_cast<int>((mono.size() + kHop - 1) / kHop);
  for (int c = 0; c < columns && c < static_cast<int>(spectra.Magnitude.size()); ++c) {
    const std::vector<float>& m = spectra.Magnitude[c];
    for (int row = 0; row < kSpecHeight; ++row) {
      // The strongest bin a row covers, so thin lines high up are not lost between rows; low
      // rows cover less than a bin and read the nearest.
      const double hi = RowHz(row) / spectra.BinHz, lo = RowHz(row + 1) / spectra.BinHz;
      int b0 = static_cast<int>(std::lround(lo)), b1 = std::max(b0, static_cast<int>(std::lround(hi)));
      b1 = std::min(b1, static_cast<int>(m.size()) - 1);
      float mag = 0;
      for (int bin = b0; bin <= b1; ++bin) mag = std::max(mag, m[bin]);
      uint8_t rgb[3];
      Ramp((ToDb(mag) - kFloorDb) / -kFloorDb, rgb);
      PutPixel(sheet, x + c, y + row, rgb[0], rgb[1], rgb[2]);
    }
    // The level lane: each column's peak in dB, a bar from the bottom.
    float peak = 0;
    for (int i = c * kHop; i < std::min<int>((c + 1) * kHop, static_cast<int>(mono.size())); ++i)
      peak = std::max(peak, std::fabs(mono[i]));
    const double level = std::clamp((ToDb(peak) - kLaneFloorDb) / -kLaneFloorDb, 0.0, 1.0);
    const int bar = static_cast<int>(std::lround(level * kLaneHeight));
    for (int row = 0; row < kLaneHeight; ++row) {
      const bool on = row >= kLaneHeight - bar;
      PutPixel(sheet, x + c, y + kSpecHeight + 2 + row, on ? 120 : 38, on ? 200 : 36, on ? 140 : 40);
    }
  }
  // Frequency grid lines at 100 Hz, 1 kHz and 10 kHz.
  for (double hz : {100.0, 1000.0, 10000.0}) {
    const int row = HzRow(hz);
    for (int c = 0; c < columns; c += 3) PutPixel(sheet, x + c, y + row, 200, 200, 200);
    Text(sheet, font, hz >= 1000 ? Fixed(hz / 1000, 0) + "k" : Fixed(hz, 0), x - kLeft + 4, y + row - 6, 170,
         170, 170);
  }
  // Time ticks every 100 ms, longer every second.
  const int below = y + kSpecHeight + 2 + kLaneHeight;
  for (int c = 0; c <= columns; c += 20) {
    const int len = (c % 200 == 0) ? 6 : 3;
    for (int k = 0; k < len; ++k) PutPixel(sheet, x + c, below + k, 200, 200, 200);
  }
  if (seamColumn >= 0)
    for (int row = -2; row < kSpecHeight + 2 + kLaneHeight + 4; row += 2) PutPixel(sheet, x + seamColumn, y + row, 255, 255, 255);
}

TBitmapEx Spectrograms(const std::string& imgDir) {
  TCanvFont font(nullptr);
  font.LoadFromFile((std::filesystem::path(imgDir) / "tahoma.gft").string());
  const std::vector<TSynthSound> sounds = SynthesizeSounds();
  const int stripHeight = kLabelHeight + kSpecHeight + 2 + kLaneHeight + kStripGap;
  const int legendHeight = 56;
  int widest = 0;
  for (const TSynthSound& s : sounds) {
    const double seconds = double(s.Samples.size() / s.Channels) / kSoundRate;
    widest = std::max(widest, static_cast<int>(std::min(seconds, 2 * kAmbienceShown) * kSoundRate / kHop) + 1);
  }
  TBitmapEx sheet(std::max(kLeft + widest + 16, 900), legendHeight + stripHeight * static_cast<int>(sounds.size()),
                  0xFF201C1Au);
  Text(sheet, font, "Sounds of snd/: time 1 px = 5 ms (ticks 100 ms, long ticks 1 s); frequency log 30 Hz - 24 kHz",
       8, 4, 235, 230, 215);
  Text(sheet, font, "colour: magnitude -96 dBFS", 8, 22, 235, 230, 215);
  for (int i = 0; i < 160; ++i) {
    uint8_t rgb[3];
    Ramp(i / 159.0, rgb);
    for (int k = 0; k < 10; ++k) PutPixel(sheet, 200 + i, 26 + k, rgb[0], rgb[1], rgb[2]);
  }
  Text(sheet, font, "0 dBFS;  green lane: peak level -60..0 dBFS", 366, 22, 235, 230, 215);
  int y = legendHeight;
  for (const TSynthSound& s : sounds) {
    Strip(sheet, font, s, kLeft, y);
    y += stripHeight;
  }
  return sheet;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: vorlix_preview <imgdir> <outdir>\n");
    return 2;
  }
  try {
    std::filesystem::create_directories(argv[2]);
    const std::filesystem::path out(argv[2]);
    WriteFileBytes((out / "contact_sheet.png").string(), EncodePng(ContactSheet(argv[1])));
    WriteFileBytes((out / "mock_frame.png").string(), EncodePng(MockFrame(argv[1])));
    WriteFileBytes((out / "spectrograms.png").string(), EncodePng(Spectrograms(argv[1])));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vorlix_preview: %s\n", e.what());
    return 1;
  }
  return 0;
}
