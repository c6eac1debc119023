#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/main_form.h"
#include "gui/shell_resources.h"
#include "game/game_scene.h"
#include "game/sound_files.h"
#include "game/world.h"
#include "gfx/canv_font.h"
#include "menus/main_menu.h"
#include "menus/pause.h"
#include "platform/agf_image.h"
#include "platform/audio.h"
#include "platform/bitmap_ex.h"
#include "platform/canvas.h"
#include "platform/clock.h"
#include "platform/error_report.h"
#include "platform/files.h"
#include "platform/power_draw.h"
#include "records/game_recorder.h"
#include "records/recording_reader.h"
#include "tests/build_paths.h"
#include "tests/test_support.h"
#include "tools/art/glyph_font_writer.h"

namespace fs = std::filesystem;

namespace {

const char* const kImgFiles[] = {"tex0.tga", "tex1.tga",  "dirt2.jpg", "rough.tga",
                                 "tree.tga", "blood.tga", "man.tga",   "tahoma.gft"};

void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A program folder with img/ beside it: the build's generated files where they exist,
// otherwise small stand-ins for the files start-up cannot do without.
void FillProgramFolder(const TTempDir& dir) {
  const fs::path img = dir.Path() / "img";
  fs::create_directories(img);
  for (const char* name : kImgFiles) {
    if (FileExists(ImgPath(name))) {
      fs::copy_file(ImgPath(name), img / name);
      continue;
    }
    const std::string file = name;
    if (file == "tex0.tga" || file == "tex1.tga")
      WriteFile(img / name, EncodeTga32(TBitmapEx(256, 256, 0xFF808080), false));
    else if (file == "tahoma.gft")
      WriteFile(img / name, RenderGlyphFontFile(TGlyphFontSource{}));
  }
  const fs::path snd = dir.Path() / "snd";
  fs::create_directories(snd);
  for (const char* name : kSoundFiles) fs::copy_file(fs::path(BinaryDir()) / "snd" / name, snd / name);
}

std::vector<std::string> LogLines(const std::string& log) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = log.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(log.substr(start, end + 2 - start));
  EXPECT_EQ(start, log.size()) << "text after the last line end";
  return lines;
}

// Pins the regional formats so log lines have a known shape (on Linux: see IsLogLine).
class FixedRegion {
 public:
  FixedRegion() { SetEnv("LC_ALL", "C"); }
  ~FixedRegion() { UnsetEnv("LC_ALL"); }
};

// "MM/DD/YY HH:MM:SS" then the message and CR LF. Windows writes the player's regional
// formats, which LC_ALL does not pin: there the stamp is checked for their shape.
bool IsLogLine(const std::string& line, const std::string& message) {
#ifdef _WIN32
  return line.ends_with(message + "\r\n") &&
         IsRegionalDateAndTime(line.substr(0, line.size() - message.size() - 2));
#else
  const std::string stamp = "dd/dd/dd dd:dd:dd";
  if (line.size() != stamp.size() + message.size() + 2) return false;
  for (size_t i = 0; i < stamp.size(); ++i) {
    const bool digit = line[i] >= '0' && line[i] <= '9';
    if (stamp[i] == 'd' ? !digit : line[i] != stamp[i]) return false;
  }
  return line.compare(stamp.size(), message.size(), message) == 0 && line.ends_with("\r\n");
#endif
}

// Puts the shell in a scene as its own switches would: the pause over the game, quitting as the
// menu's QUIT asks for it, any other number as a switch (to nothing, for an unlisted one).
void Show(Tfmain& f, TSceneId id) {
  if (id == TSceneId::Pause) {
    f.Scenes().Apply(TSceneRequest::Switch(TSceneId::Game));
    f.Scenes().Apply(TSceneRequest::Open(TSceneId::Pause));
  } else if (id == TSceneId::Quit) {
    f.Scenes().Apply(TSceneRequest::QuitProgram());
  } else {
    f.Scenes().Apply(TSceneRequest::Switch(id));
  }
}

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FillProgramFolder(dir);
    // Sound goes to SDL's silent device: no test is heard, and none needs a sound card.
    SetEnv("SDL_AUDIODRIVER", "dummy");
  }
  void TearDown() override { form.reset(); }

  // The form as the program makes it, but drawing into memory.
  Tfmain& Create(std::vector<std::string> args = {"/opt/vorlix/vorlix"}, bool offscreen = true) {
    form.emplace(app, dir.Str(), offscreen);
    form->FormCreate(args);
    events = form->Events();
    return *form;
  }
  std::string Log() { return ReadText(dir.Path() / "log.txt"); }
  bool LogExists() { return fs::exists(dir.Path() / "log.txt"); }

  TTempDir dir;
  FixedRegion region;
  TApplication app;
  std::optional<Tfmain> form;
  TFormEvents events;
};

TEST_F(ShellTest, SuccessfulStartUpSelectsTheMenuAndStartsTheTimer) {
  Tfmain& f = Create();
  EXPECT_FALSE(app.Terminated());
  EXPECT_FALSE(f.StartFailed());
  EXPECT_FALSE(LogExists());
  EXPECT_EQ(f.Shell.AppDir, dir.Str());
  EXPECT_EQ(f.CurrentScene(), TSceneId::MainMenu);
  EXPECT_TRUE(f.PTimer.MayRender);
  EXPECT_TRUE(f.PTimer.MayProcess);
  EXPECT_FALSE(f.PTimer.MayRealTime);
  EXPECT_EQ(f.PTimer.FPS, 150);
  EXPECT_TRUE(f.PDraw.Initialized());
  EXPECT_TRUE(f.PDraw.VSync);
  EXPECT_FALSE(f.PDraw.Windowed);
  EXPECT_TRUE(f.PDraw.Antialias);
  EXPECT_EQ(&f.Shell.PDraw(), &f.PDraw);
  ASSERT_NE(f.Shell.GuiTexture, nullptr);
  EXPECT_TRUE(f.Shell.GuiTexture->Loaded());
  ASSERT_NE(f.FpsFont, nullptr);
  EXPECT_EQ(f.FpsFont->Font().Name, "Courier New");
  EXPECT_EQ(f.FpsFont->Font().Size, 8);
  EXPECT_EQ(f.FrameCount, 0);
  EXPECT_EQ(f.ShownFps, 0);

  // The first turn of the loop draws a frame.
  EXPECT_TRUE(app.Step(f.PDraw, f.PTimer, events));
  EXPECT_EQ(f.FrameCount, 1);
}

TEST_F(ShellTest, InterfaceTextureHasMagentaKeyedOut) {
  TBitmapEx picture(256, 256, 0xFF00FF00);
  picture.At(3, 4)[0] = 255;  // one magenta texel
  picture.At(3, 4)[1] = 0;
  picture.At(3, 4)[2] = 255;
  picture.At(5, 4)[3] = 0;  // the file's own alpha does not count
  WriteFile(dir.Path() / "img" / "tex0.tga", EncodeTga32(picture, false));
  Tfmain& f = Create();
  ASSERT_NE(f.Shell.GuiTexture, nullptr);
  EXPECT_EQ(f.Shell.GuiTexture->GetAlpha(0, 3, 4), 0);
  EXPECT_EQ(f.Shell.GuiTexture->GetAlpha(0, 5, 4), 255);
  EXPECT_EQ(f.Shell.GuiTexture->GetAlpha(0, 200, 200), 255);
  EXPECT_EQ(f.Shell.GuiTexture->PatternWidth(), 256);
}

TEST_F(ShellTest, MissingTextureFilesLogOneLineAndSetUpNothing) {
  struct TCase {
    std::vector<std::string> missing;
    std::string named;
  };
  const TCase cases[] = {
      {{"tex0.tga"}, "tex0.tga"},
      {{"tex1.tga"}, "tex1.tga"},
      {{"tex0.tga", "tex1.tga"}, "tex0.tga"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.named);
    TTempDir folder;
    FillProgramFolder(folder);
    for (const std::string& name : c.missing) fs::remove(folder.Path() / "img" / name);
    // Earlier lines stay: the log only grows.
    WriteFile(folder.Path() / "log.txt", {'o', 'l', 'd', '\r', '\n'});

    TApplication application;
    Tfmain f(application, folder.Str(), true);
    f.FormCreate({"/opt/vorlix/vorlix"});

    const auto lines = LogLines(ReadText(folder.Path() / "log.txt"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "old\r\n");
    // The message names the file beside the program, without the img folder.
    EXPECT_TRUE(IsLogLine(lines[1], "> FATAL ERROR: File \"" + folder.Str() + c.named + "\" not found!"))
        << lines[1];
    EXPECT_TRUE(application.Terminated());
    EXPECT_TRUE(f.StartFailed());
    EXPECT_FALSE(f.PDraw.Initialized());
    EXPECT_FALSE(f.PTimer.MayRender);
    EXPECT_FALSE(f.PTimer.MayProcess);
    EXPECT_EQ(f.Shell.GuiTexture, nullptr);
    EXPECT_EQ(f.FpsFont, nullptr);
    EXPECT_EQ(f.Scenes().Active(), nullptr);  // no scene was selected

    TFormEvents e = f.Events();
    EXPECT_FALSE(application.Step(f.PDraw, f.PTimer, e));
    EXPECT_EQ(f.FrameCount, 0);
  }
}

TEST_F(ShellTest, DeviceFailureLogsBothLinesAndEndsBeforeAFrame) {
#ifdef _WIN32
  // Windows cannot be left without a display; a video driver that does not exist stops the
  // real device from coming up just the same.
  std::optional<TScopedEnv> driver(std::in_place, "SDL_VIDEODRIVER", "none such");
  testing::internal::CaptureStderr();
  Tfmain& f = Create({"/opt/vorlix/vorlix", "windowed"}, false);
  const std::string stderrText = testing::internal::GetCapturedStderr();
  driver.reset();
#else
  // No display: the real device cannot come up.
  std::optional<std::string> display, wayland;
  if (const char* d = std::getenv("DISPLAY")) display = d;
  if (const char* w = std::getenv("WAYLAND_DISPLAY")) wayland = w;
  UnsetEnv("DISPLAY");
  UnsetEnv("WAYLAND_DISPLAY");

  testing::internal::CaptureStderr();
  Tfmain& f = Create({"/opt/vorlix/vorlix", "windowed"}, false);
  const std::string stderrText = testing::internal::GetCapturedStderr();

  if (display) SetEnv("DISPLAY", display->c_str());
  if (wayland) SetEnv("WAYLAND_DISPLAY", wayland->c_str());
#endif

  const auto lines = LogLines(Log());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(IsLogLine(lines[0], "> Error initializing PowerDraw!")) << lines[0];
  EXPECT_TRUE(IsLogLine(lines[1], "> Error initializing video mode!")) << lines[1];
  EXPECT_TRUE(app.Terminated());
  EXPECT_TRUE(f.StartFailed());
  // Whoever started the game reads both lines and, between them, why the device failed.
  const size_t first = stderrText.find(lines[0]), reason = stderrText.find("vorlix: no display"),
               second = stderrText.find(lines[1]);
  EXPECT_NE(first, std::string::npos) << stderrText;
  EXPECT_NE(reason, std::string::npos) << stderrText;
  EXPECT_NE(second, std::string::npos) << stderrText;
  EXPECT_TRUE(first < reason && reason < second) << stderrText;
  // The rest of start-up still ran, against no device.
  EXPECT_EQ(f.CurrentScene(), TSceneId::MainMenu);
  EXPECT_NE(f.Scenes().Active(), nullptr);
  EXPECT_NE(f.FpsFont, nullptr);
  EXPECT_FALSE(app.Step(f.PDraw, f.PTimer, events));
  EXPECT_EQ(f.FrameCount, 0);
}

TEST_F(ShellTest, AnErrorDuringStartUpIsLoggedAsInitializationFailed) {
  const char* const broken[] = {"tahoma.gft", "tex0.tga", "tex1.tga"};
  for (const char* name : broken) {
    SCOPED_TRACE(name);
    TTempDir folder;
    FillProgramFolder(folder);
    WriteFile(folder.Path() / "img" / name,
              {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'});

    {
      TApplication application;
      Tfmain f(application, folder.Str(), true);
      testing::internal::CaptureStderr();
      f.FormCreate({"/opt/vorlix/vorlix"});
      const std::string stderrText = testing::internal::GetCapturedStderr();

      const auto lines = LogLines(ReadText(folder.Path() / "log.txt"));
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_TRUE(IsLogLine(lines[0], "> FATAL ERROR: Initialization failed!")) << lines[0];
      // stderr has the line and then what went wrong, as the error said it.
      EXPECT_EQ(stderrText.find(lines[0]), 0u) << stderrText;
      EXPECT_TRUE(std::regex_search(stderrText, std::regex("\nvorlix: .*(TGA|tahoma.gft).*\n$")))
          << stderrText;
      EXPECT_TRUE(application.Terminated());
      EXPECT_TRUE(f.StartFailed());
      // The steps after the failing one did not run.
      EXPECT_EQ(f.FpsFont, nullptr);
      EXPECT_EQ(f.Scenes().Active(), nullptr);  // no scene was selected
      EXPECT_FALSE(f.PTimer.MayRender);
      EXPECT_FALSE(f.PTimer.MayProcess);

      // A scene whose start-up failed half-way is still shut down with the form.
      f.FormClose();
      EXPECT_EQ(f.Game().Font(), nullptr);
      EXPECT_FALSE(f.Game().DrawList().Ready());
      EXPECT_EQ(f.Game().Textures().Ground, nullptr);
      EXPECT_EQ(f.Shell.GuiTexture, nullptr);
    }
  }
}

TEST_F(ShellTest, AnExceptionEscapingTheLoopIsLoggedAndReportedAndTheGameGoesOn) {
  SetErrorBoxesEnabled(false);
  Tfmain& f = Create();
  const auto render = f.PTimer.OnRender;
  f.PTimer.OnRender = [] { throw std::runtime_error("Out of memory"); };
  testing::internal::CaptureStderr();
  EXPECT_TRUE(app.Step(f.PDraw, f.PTimer, events));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Vorlix: Out of memory\n");
  const auto lines = LogLines(Log());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(IsLogLine(lines[0], "> ERROR: Out of memory")) << lines[0];

  f.PTimer.OnRender = render;
  EXPECT_TRUE(app.Step(f.PDraw, f.PTimer, events));
  EXPECT_EQ(f.FrameCount, 1);
  EXPECT_EQ(LogLines(Log()).size(), 1u);
}

// A command line that asks for no game (the program answers those before it makes a form)
// starts nothing at all; one not understood says so on stderr.
TEST_F(ShellTest, ACommandLineThatPlaysNoGameStartsNothing) {
  const struct {
    const char* arg;
    std::string err;
  } cases[] = {
      {"--foo", "vorlix: unknown option '--foo'\n" + UsageText()},
      {"--help", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arg);
    TApplication application;
    Tfmain f(application, dir.Str(), true);
    testing::internal::CaptureStderr();
    f.FormCreate({"/opt/vorlix/vorlix", "windowed", c.arg});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err);
    EXPECT_TRUE(f.StartFailed());
    EXPECT_TRUE(application.Terminated());
    EXPECT_FALSE(LogExists());
    EXPECT_FALSE(f.PDraw.Initialized());
    EXPECT_FALSE(Audio::IsOpen());
    EXPECT_EQ(f.Scenes().Active(), nullptr);
  }
}

// Sound that cannot start costs one log line and nothing else; "nosound" does not even try.
TEST_F(ShellTest, StartUpWithoutSoundLogsWhyAndPlaysOn) {
  const struct {
    const char* named;
    const char* driver;
    const char* removed;  // from snd/
    bool noSound;
    const char* line;     // the start of the one log line, or nullptr for none
  } cases[] = {
      {"sound on", "dummy", nullptr, false, nullptr},
      {"no audio device", "nonexistent", nullptr, false, "> Sound is off: no audio device ("},
      {"a sound file missing", "dummy", "death.wav", false, "> Sound is off: "},
      {"nosound", "nonexistent", "death.wav", true, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.named);
    TTempDir folder;
    FillProgramFolder(folder);
    if (c.removed != nullptr) fs::remove(folder.Path() / "snd" / c.removed);
    SetEnv("SDL_AUDIODRIVER", c.driver);
    {
      TApplication application;
      Tfmain f(application, folder.Str(), true);
      std::vector<std::string> args = {"/opt/vorlix/vorlix"};
      if (c.noSound) args.push_back("nosound");
      f.FormCreate(args);
      EXPECT_FALSE(application.Terminated());
      EXPECT_EQ(Audio::IsOpen(), c.line == nullptr && !c.noSound);
      const auto lines = LogLines(fs::exists(folder.Path() / "log.txt") ? ReadText(folder.Path() / "log.txt") : "");
      if (c.line == nullptr) {
        EXPECT_TRUE(lines.empty());
      } else {
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(c.line), std::string::npos) << lines[0];
        if (c.removed != nullptr) {
          EXPECT_NE(lines[0].find(c.removed), std::string::npos) << lines[0];
        }
      }
      TFormEvents e = f.Events();
      EXPECT_TRUE(application.Step(f.PDraw, f.PTimer, e));
      EXPECT_EQ(f.FrameCount, 1);
    }
    EXPECT_FALSE(Audio::IsOpen()) << "closing the form closes the sound";
  }
  SetEnv("SDL_AUDIODRIVER", "dummy");
}

TEST_F(ShellTest, CommandLineSetsTheDeviceBeforeItComesUp) {
  Tfmain& f = Create({"/opt/vorlix/vorlix", "windowed", "novsync"});
  EXPECT_FALSE(app.Terminated());
  EXPECT_FALSE(f.PDraw.VSync);
  EXPECT_TRUE(f.PDraw.Windowed);
}

// The frame is black with the frame-rate text only, as it is for any id without a render.
std::vector<uint8_t> TopLeftOf(TPowerDraw& device) {
  int32_t w = 0, h = 0;
  const auto pixels = device.ReadPixels(&w, &h);
  std::vector<uint8_t> corner;
  for (int32_t y = 0; y < 20; ++y)
    corner.insert(corner.end(), pixels.begin() + (size_t(y) * w) * 4,
                  pixels.begin() + (size_t(y) * w + 120) * 4);
  return corner;
}

std::vector<uint8_t> ReferenceFpsFrame(Tfmain& f, const std::string& text) {
  f.PDraw.BeginScene();
  f.PDraw.Clear(0);
  f.FpsFont->TextOut(text, 0, 0, 256, 0xFF0D0DEE, 0, 0);
  f.PDraw.EndScene();
  return TopLeftOf(f.PDraw);
}

TEST_F(ShellTest, FrameRateCountsPresentedFramesPerSecond) {
  TManualClock clock(0xFFFFFE0Cu);  // 500 ms before the count wraps
  Tfmain& f = Create();
  Show(f, static_cast<TSceneId>(3));  // no scene: black frames with the counter
  EXPECT_EQ(f.FpsTick, 0xFFFFFE0Cu);

  for (int i = 0; i < 3; ++i) f.PTimerRender();
  EXPECT_EQ(f.FrameCount, 3);
  clock.Advance(999);
  f.PTimerProcess();
  EXPECT_EQ(f.ShownFps, 0);
  EXPECT_EQ(f.FrameCount, 3);
  f.PTimerRender();
  // During the first second the counter reads 0.
  EXPECT_EQ(f.FpsText(), "FPS: 0");
  const auto shown0 = TopLeftOf(f.PDraw);  // read before the reference redraws the device
  EXPECT_EQ(shown0, ReferenceFpsFrame(f, "FPS: 0"));

  clock.Advance(1);  // 1000 ms after the mark, across the wrap of the count
  f.PTimerProcess();
  EXPECT_EQ(f.ShownFps, 4);
  EXPECT_EQ(f.FrameCount, 0);
  EXPECT_EQ(f.FpsTick, 500u);

  for (int i = 0; i < 12; ++i) f.PTimerRender();
  clock.Advance(2500);  // a long second still shows the plain count
  f.PTimerProcess();
  EXPECT_EQ(f.ShownFps, 12);
  f.PTimerRender();
  EXPECT_EQ(f.FpsText(), "FPS: 12");
  const auto shown12 = TopLeftOf(f.PDraw);
  EXPECT_EQ(shown12, ReferenceFpsFrame(f, "FPS: 12"));
  EXPECT_NE(ReferenceFpsFrame(f, "FPS: 12"), ReferenceFpsFrame(f, "FPS: 0"));
}

TEST_F(ShellTest, InactiveApplicationNeitherCountsNorTicks) {
  TManualClock clock(1000);
  Tfmain& f = Create();
  Show(f, static_cast<TSceneId>(3));
  f.PTimerRender();
  f.PTimerRender();
  f.FormDeactivate();
  EXPECT_FALSE(f.AppActive);
  for (int i = 0; i < 5; ++i) f.PTimerRender();
  clock.Advance(1500);
  f.PTimerProcess();
  EXPECT_EQ(f.ShownFps, 0);  // no mark while inactive
  Show(f, TSceneId::NewGame);
  f.PTimerProcess();
  EXPECT_EQ(f.CurrentScene(), TSceneId::NewGame);  // and no tick

  f.FormActivate();
  EXPECT_TRUE(f.AppActive);
  Show(f, static_cast<TSceneId>(3));
  f.PTimerRender();
  f.PTimerProcess();
  // Only the frames of the interval's active part.
  EXPECT_EQ(f.ShownFps, 3);
}

TEST_F(ShellTest, ProcessAndRenderFollowTheSceneId) {
  Tfmain& f = Create();
  // Id 2: the tick generates a game, which switches to the game scene.
  Show(f, TSceneId::NewGame);
  f.PTimerProcess();
  SCOPED_TRACE(SeedNote());  // the world NEW GAME made from the clock
  EXPECT_EQ(f.CurrentScene(), TSceneId::Game);

  // Ids without a scene: a frame with only the counter, no tick, no input handler.
  for (uint8_t number : {uint8_t(2), uint8_t(3), uint8_t(15), uint8_t(255)}) {
    SCOPED_TRACE(int(number));
    const auto id = static_cast<TSceneId>(number);
    Show(f, id);
    const int32_t frames = f.FrameCount;
    f.PTimerRender();
    EXPECT_EQ(f.FrameCount, frames + 1);
    const auto shown = TopLeftOf(f.PDraw);  // read before the reference redraws the device
    EXPECT_EQ(shown, ReferenceFpsFrame(f, "FPS: 0"));
    EXPECT_EQ(f.PDraw.PixelAt(400, 300) & 0xFFFFFF, 0u);
    if (id != TSceneId::NewGame) f.PTimerProcess();
    uint16_t key = 'P';
    f.FormKeyDown(key, 0);
    f.FormMouseMove(0, 400, 200);
    f.FormMouseDown(mbLeft, ssLeft, 400, 200);
    f.FormMouseUp(mbLeft, 0, 400, 200);
    EXPECT_EQ(f.CurrentScene(), id);
  }
}

TEST_F(ShellTest, InputGoesToTheCurrentScene) {
  Tfmain& f = Create();
  uint16_t key = 'P';
  // The menu takes no keys, but its buttons take clicks: (400, 200) is the new-game entry.
  f.FormKeyDown(key, 0);
  EXPECT_EQ(f.CurrentScene(), TSceneId::MainMenu);
  f.FormMouseMove(0, 400, 200);
  f.FormMouseDown(mbLeft, ssLeft, 400, 200);
  f.FormMouseUp(mbLeft, 0, 400, 200);
  EXPECT_EQ(f.CurrentScene(), TSceneId::NewGame);

  // The pause ignores the mouse and resumes on any key.
  Show(f, TSceneId::Pause);
  f.PDraw.Antialias = false;
  f.FormMouseDown(mbLeft, ssLeft, 400, 310);
  f.FormMouseUp(mbLeft, 0, 400, 310);
  EXPECT_EQ(f.CurrentScene(), TSceneId::Pause);
  uint16_t escape = 27;
  f.FormKeyDown(escape, 0);
  EXPECT_EQ(f.CurrentScene(), TSceneId::Game);
  EXPECT_TRUE(f.PDraw.Antialias);
}

// Every input goes through the form's binding table: edit it, and the new key acts in place of
// the old one.
TEST_F(ShellTest, InputFollowsTheBindingTable) {
  Tfmain& f = Create();
  for (TBinding& b : f.Bindings.Items)
    if (b.Context == TInputContext::Game && b.Action == TActionKind::Pause) b.Input = {TInputKind::Key, 'Q'};
  Show(f, TSceneId::Game);
  uint16_t p = VK_P;
  f.FormKeyDown(p, 0);
  EXPECT_EQ(f.CurrentScene(), TSceneId::Game);
  uint16_t q = 'Q';
  f.FormKeyDown(q, 0);
  EXPECT_EQ(f.CurrentScene(), TSceneId::Pause);
}

// Alt+Enter is an action of the binding table on every screen, and while none runs; the pause
// takes it for the switch, not for its "any key".
TEST_F(ShellTest, AltEnterSwitchesTheScreenEverywhere) {
  form.emplace(app, dir.Str(), /*offscreen=*/false);
  form->PDraw.DummyVideo = true;  // a window on SDL's display-less driver, which can switch
  form->FormCreate({"/opt/vorlix/vorlix", "windowed"});
  Tfmain& f = *form;
  ASSERT_TRUE(f.PDraw.Initialized());
  for (TSceneId id : {TSceneId::MainMenu, TSceneId::Game, TSceneId::Pause, TSceneId::NewGame}) {
    SCOPED_TRACE(int(id));
    Show(f, id);
    const bool before = f.PDraw.FullScreen();
    uint16_t enter = VK_RETURN;
    f.FormKeyDown(enter, ssAlt);
    EXPECT_NE(f.PDraw.FullScreen(), before);
    EXPECT_EQ(f.CurrentScene(), id);
    // Enter alone is no switch.
    f.FormKeyDown(enter, 0);
    EXPECT_NE(f.PDraw.FullScreen(), before);
  }
}

// Other layouts' letters and media keys have no virtual-key code; they still count as "any key".
TEST_F(ShellTest, KeysWithoutAVirtualKeyCodeResumeThePauseAndDoNothingElse) {
  Tfmain& f = Create();
  // Only the events: no tick or frame of a world nobody generated.
  f.PTimer.MayRender = f.PTimer.MayProcess = false;
  TSyntheticInput keyboard;
  auto press = [&](int32_t sdlKey) {
    ASSERT_TRUE(keyboard.KeyDown(sdlKey));
    EXPECT_TRUE(app.Step(f.PDraw, f.PTimer, events));
  };
  // SDL keycodes: a Cyrillic and an accented letter, the mute and next-track keys, no key at all.
  const int32_t unmapped[] = {0x0436, 0x00E9, 0x4000007F, 0x40000102, 0};
  for (int32_t sdlKey : unmapped) {
    SCOPED_TRACE(sdlKey);
    ASSERT_EQ(VirtualKeyFromSdl(sdlKey), 0);
    Show(f, TSceneId::Pause);
    f.PDraw.Antialias = false;
    press(sdlKey);
    EXPECT_EQ(f.CurrentScene(), TSceneId::Game);
    EXPECT_TRUE(f.PDraw.Antialias);

    // The game scene and the menu let them pass.
    press(sdlKey);
    EXPECT_EQ(f.CurrentScene(), TSceneId::Game);
    Show(f, TSceneId::MainMenu);
    press(sdlKey);
    EXPECT_EQ(f.CurrentScene(), TSceneId::MainMenu);
  }
}

TEST_F(ShellTest, PauseFrameBeforeItsFirstTickIsStillSmoothed) {
  Tfmain& f = Create();
  uint64_t counts = 0;
  f.PTimer.Frequency = 1000;
  f.PTimer.Counter = [&] { return counts; };
  std::vector<bool> smoothing;
  auto render = f.PTimer.OnRender;
  f.PTimer.OnRender = [&] {
    smoothing.push_back(f.PDraw.Antialias);
    render();
  };
  Show(f, TSceneId::Pause);
  for (int pass = 0; pass < 3; ++pass) {
    EXPECT_TRUE(app.Step(f.PDraw, f.PTimer, events));
    counts += 20;  // three ticks due at each later pass
  }
  EXPECT_EQ(smoothing, (std::vector<bool>{true, true, false}));
  EXPECT_EQ(f.FrameCount, 3);
}

TEST_F(ShellTest, QuitClosesOnceAndNothingRunsAfterwards) {
  Tfmain& f = Create();
  Show(f, TSceneId::Quit);
  f.PTimerProcess();
  EXPECT_FALSE(app.Terminated());  // closing happens at the loop's next turn
  EXPECT_FALSE(app.Step(f.PDraw, f.PTimer, events));
  EXPECT_TRUE(app.Terminated());
  EXPECT_TRUE(f.Closing());
  EXPECT_FALSE(f.PTimer.MayRender);
  EXPECT_FALSE(f.PTimer.MayProcess);
  EXPECT_EQ(f.FpsFont, nullptr);
  EXPECT_EQ(f.Shell.GuiTexture, nullptr);
  EXPECT_FALSE(f.PDraw.Initialized());

  // A second close releases nothing more: a texture put in place afterwards survives it.
  TAGFImage standIn(nullptr);
  f.Shell.GuiTexture = &standIn;
  bool canClose = true;
  f.FormCloseQuery(canClose);
  EXPECT_TRUE(canClose);
  f.FormClose();
  EXPECT_EQ(f.Shell.GuiTexture, &standIn);
  f.Shell.GuiTexture = nullptr;

  // No tick, frame or handler once closing has begun.
  Show(f, TSceneId::NewGame);
  f.PTimerProcess();
  f.PTimerRender();
  EXPECT_EQ(f.CurrentScene(), TSceneId::NewGame);
  EXPECT_EQ(f.FrameCount, 0);
  Show(f, TSceneId::Pause);
  uint16_t key = 'A';
  f.FormKeyDown(key, 0);
  EXPECT_EQ(f.CurrentScene(), TSceneId::Pause);
}

// What of start-up's work is still alive, one letter each, read from the outside: the FPS font,
// the menu (its new-game button still answers a click), the game scene's font, the pause (it
// still draws its text), the interface texture and the device.
std::string LiveParts(Tfmain& f) {
  std::string live;
  if (f.FpsFont) live += 'F';
  TScene& menu = *f.Scenes().All()[0];
  menu.Act(PointAction(TActionKind::Select, TPoint{400, 200}));
  if (menu.Act(PointAction(TActionKind::SelectEnd, TPoint{400, 200})) == TSceneRequest::Switch(TSceneId::NewGame))
    live += 'M';
  if (f.Game().Font() != nullptr) live += 'G';
  if (f.PDraw.Initialized()) {
    f.PDraw.BeginScene();
    f.PDraw.Clear(0);
    f.Scenes().All()[2]->Render();
    f.PDraw.EndScene();
    int32_t w = 0, h = 0;
    const auto pixels = f.PDraw.ReadPixels(&w, &h);
    if (std::any_of(pixels.begin(), pixels.end(), [](uint8_t v) { return v > 60; })) live += 'P';
    // The options screen's title and page tabs, light on its dark ground, in its top rows.
    f.PDraw.BeginScene();
    f.Scenes().All()[3]->Render();
    f.PDraw.EndScene();
    const auto options = f.PDraw.ReadPixels(&w, &h);
    bool light = false;
    for (size_t i = 0; i < size_t(100) * 800 * 4; i += 4) light = light || options[i] > 150 || options[i + 1] > 150;
    if (light) live += 'O';
  }
  if (f.Shell.GuiTexture != nullptr) live += 'T';
  if (f.PDraw.Initialized()) live += 'D';
  return live;
}

TEST_F(ShellTest, CloseReleasesInItsFixedOrder) {
  Tfmain& f = Create();
  std::vector<std::string> steps;
  f.OnReleaseStep = [&] { steps.push_back(LiveParts(f)); };
  EXPECT_EQ(LiveParts(f), "FMGPOTD");
  Show(f, TSceneId::Quit);
  f.PTimerProcess();
  EXPECT_FALSE(app.Step(f.PDraw, f.PTimer, events));
  // The watching and records screens stop last of the scenes (their fonts are not among the
  // parts looked at).
  EXPECT_EQ(steps, (std::vector<std::string>{"MGPOTD", "GPOTD", "POTD", "OTD", "TD", "TD", "TD", "D", ""}));
}

TEST_F(ShellTest, CloseQueryStopsTheTimerBeforeTheFormCloses) {
  Tfmain& f = Create();
  bool canClose = true;
  f.FormCloseQuery(canClose);
  EXPECT_TRUE(canClose);
  EXPECT_FALSE(f.PTimer.MayRender);
  EXPECT_FALSE(f.PTimer.MayProcess);
  // The device still exists until the close itself.
  EXPECT_TRUE(f.PDraw.Initialized());
  f.FormClose();
  EXPECT_FALSE(f.PDraw.Initialized());
}

// The player's settings.ini is read at start and applied; what cannot be used is logged and
// left at its default; the command line still wins for the run. The options screen writes the
// file when it closes with a change, keeping the entries this version does not know. On Linux
// the file lies in the configuration folder, on Windows beside the quick save, in the folder
// the game writes to (here the program's own).
TEST_F(ShellTest, TheSettingsFileIsAppliedAtStartAndWrittenWhenTheOptionsChangeIt) {
#ifdef _WIN32
  const std::string path = dir.Str() + "settings.ini";
#else
  const TScopedEnv config("XDG_CONFIG_HOME", (dir.Str() + "config").c_str());
  fs::create_directories(dir.Path() / "config" / "vorlix");
  const std::string path = dir.Str() + "config/vorlix/settings.ini";
#endif
  const fs::path file = path;
  std::ofstream(file) << "[sound]\nmaster = 50\n[display]\nframe_cap = 60\nvsync = sometimes\n"
                         "[accessibility]\nhold_to_fire = yes\n[controls]\ngame.pause = K\n[future]\ncolour = blue\n";
  form.emplace(app, dir.Str(), true);
  form->KeepsSettings = true;
  form->FormCreate({"/opt/vorlix/vorlix", "windowed"});
  Tfmain& f = *form;
  EXPECT_EQ(f.SettingsPath(), path);
  EXPECT_EQ(Audio::Volumes().Master, 50);
  EXPECT_EQ(f.PTimer.MaxFps, 60);
  EXPECT_TRUE(f.HoldToFire);
  EXPECT_EQ(f.Bindings.Find(TInputContext::Game, TInput{TInputKind::Key, 'K'}), TActionKind::Pause);
  EXPECT_EQ(f.Bindings.Find(TInputContext::Game, TInput{TInputKind::Key, VK_P}), std::nullopt);
  EXPECT_TRUE(f.PDraw.Windowed) << "the command line wins over full_screen = yes";
  EXPECT_NE(Log().find("vsync"), std::string::npos) << Log();
  EXPECT_TRUE(f.Settings.VSync);

  // Opened and closed without a change, the file stays as the player wrote it.
  const std::string before = ReadText(file);
  f.Scenes().Apply(TSceneRequest::Open(TSceneId::Options));
  f.Act(Command(TActionKind::MenuBack));
  EXPECT_EQ(ReadText(file), before);
  // The master volume a step down: heard at once, written on the way out.
  f.Scenes().Apply(TSceneRequest::Open(TSceneId::Options));
  f.Act(Command(TActionKind::MenuNext));
  f.Act(Command(TActionKind::MenuLeft));
  EXPECT_EQ(Audio::Volumes().Master, 40);
  EXPECT_EQ(ReadText(file), before);
  f.Act(Command(TActionKind::MenuBack));
  EXPECT_EQ(f.CurrentScene(), TSceneId::MainMenu);
  const std::string after = ReadText(file);
  EXPECT_NE(after.find("\nmaster = 40\n"), std::string::npos) << after;
  EXPECT_NE(after.find("\n[future]\ncolour = blue\n"), std::string::npos) << after;
  EXPECT_NE(after.find("\ngame.pause = K\n"), std::string::npos) << after;
  Audio::SetVolumes(TVolumes{});
}

TEST_F(ShellTest, LosingTheFocusPausesTheGameOnlyWhenThePlayerAskedForIt) {
  for (const bool pauses : {false, true}) {
    Tfmain& f = Create();
    f.Settings.PauseOnFocusLoss = pauses;
    Show(f, TSceneId::Game);
    f.FormDeactivate();
    f.FormActivate();
    EXPECT_EQ(f.CurrentScene(), pauses ? TSceneId::Pause : TSceneId::Game) << pauses;
    // In the menu there is nothing to pause.
    Show(f, TSceneId::MainMenu);
    f.FormDeactivate();
    f.FormActivate();
    EXPECT_EQ(f.CurrentScene(), TSceneId::MainMenu);
    form.reset();
  }
}

}  // namespace

namespace {

// An error that ends the program keeps the game played so far as a recording cut short, and
// the log says so and where; a game left for the menu is a finished recording.
TEST_F(ShellTest, AGameEndedByAnErrorLeavesItsRecordingCutShortAndSaysWhere) {
  Tfmain& f = Create();
  const std::string replays = dir.Str() + "replays/";
  fs::create_directories(replays);
  f.Recorder().SetFolder(replays);
  TManualClock clock(50000);
  Show(f, TSceneId::NewGame);
  f.PTimerProcess();
  ASSERT_EQ(f.CurrentScene(), TSceneId::Game);
  // A map from the clock may have enemies close enough to kill the player in the first seconds;
  // this game must be left.
  f.Game().World.PlayerHP = 1 << 30;
  for (int t = 0; t < 400; ++t) {
    clock.Advance(7);
    f.PTimerProcess();
  }
  uint16_t escape = VK_ESCAPE;
  f.FormKeyDown(escape, 0);
  ASSERT_EQ(f.CurrentScene(), TSceneId::MainMenu);
  ASSERT_EQ(RecordingsOldestFirst(replays).size(), 1u);
  const TRecording left = ReadRecording(ReadWholeFile(replays + RecordingsOldestFirst(replays)[0]));
  EXPECT_EQ(left.End, TGameEnd::LeftToMenu);
  EXPECT_EQ(left.Ticks.size(), 400u);

  clock.Advance(2000);  // a name of its own
  Show(f, TSceneId::NewGame);
  f.PTimerProcess();
  f.Game().World.PlayerHP = 1 << 30;
  for (int t = 0; t < 400; ++t) {
    clock.Advance(7);
    f.PTimerProcess();
  }
  f.EndThroughError("the sky fell");
  const std::string part = f.Recorder().LastPath() + ".part";
  ASSERT_TRUE(FileExists(part));
  const TRecording cut = ReadRecording(ReadWholeFile(part));
  EXPECT_TRUE(cut.CutShort());
  EXPECT_EQ(cut.Ticks.size(), 400u) << "all of it, the block not yet full included";
  const auto lines = LogLines(Log());
  ASSERT_EQ(lines.size(), 2u) << Log();
  EXPECT_TRUE(IsLogLine(lines[0], "> ERROR: the sky fell")) << lines[0];
  EXPECT_TRUE(IsLogLine(lines[1], "> The game so far is recorded in \"" + part + "\"")) << lines[1];
}

}  // namespace

namespace {

// The P that paused, held long enough to repeat, leaves the game paused; a fresh press resumes.
TEST_F(ShellTest, AHeldKeyDoesNotEndThePauseItOpened) {
  Tfmain& f = Create();
  Show(f, TSceneId::Game);
  uint16_t p = 'P';
  f.FormKeyDown(p, 0);
  ASSERT_EQ(f.CurrentScene(), TSceneId::Pause);
  for (int i = 0; i < 5; ++i) f.FormKeyRepeat(p, 0);
  EXPECT_EQ(f.CurrentScene(), TSceneId::Pause);
  f.FormKeyUp(p, 0);
  uint16_t x = 'X';
  f.FormKeyDown(x, 0);
  EXPECT_EQ(f.CurrentScene(), TSceneId::Game);
  // In the game a held key still repeats: a held R flips the outlines on every repeat.
  uint16_t r = 'R';
  const bool before = f.Game().World.ShowItemBounds;
  f.FormKeyRepeat(r, 0);
  EXPECT_NE(f.Game().World.ShowItemBounds, before);
}

}  // namespace
