// The game scene's keys and mouse: walk targets and the refused-click margin, the player's
// shot, the quick save and load keys, and that nothing but F3, R and Escape works after the end.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "game/game_scene.h"
#include "game/world.h"
#include "gui/shell_resources.h"
#include "platform/clock.h"
#include "platform/error_report.h"
#include "platform/files.h"
#include "saves/saved_game.h"
#include "settings/bindings.h"
#include "tests/extended_values.h"
#include "tests/test_support.h"
#include "tests/world_snapshot.h"

namespace {

// Drives a real TGameScene and checks what each key or mouse event leaves behind. A test sets up
// the world by hand, sends an event through Input, then looks at World, at scene_ or at the quick
// save file. World is a reference into game_, so the test and the scene work on the same state.
// Where an event must change nothing, or only a named field, the test compares snapshots of the
// whole world taken before and after. Saves go to a temporary folder unless a test points
// shell_.AppDir elsewhere.
class GameInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A message box would wait for a click and hang the run; the tests of failed saves and loads
    // read the report from stderr instead.
    SetErrorBoxesEnabled(false);
    World = TWorld{};
    World.MapWidth = World.MapHeight = 1152;
    World.Player.X = World.Player.Y = 500;
    World.PlayerHP = 284;
    // -1 stands for no walk target, so the player starts out standing still.
    World.Player.TargetX = World.Player.TargetY = -1;
    shell_.AppDir = dir_.Str();
  }

  // The name is appended without a separator, so dir_.Str() must end in one for this to be the
  // file inside AppDir.
  std::string QuickSave() const { return dir_.Str() + "auto.vsf"; }

  // The player's input as the shell hands it on: through the default binding table to the
  // game scene, whose requests move `scene_` as the shell would.
  void Input(TInputKind kind, int32_t code, TPoint at = {}) {
    // The context stays Game even after scene_ has moved, so a test that leaves the scene can go
    // on sending game keys.
    const auto action = bindings_.Find(TInputContext::Game, TInput{kind, code});
    // An unbound input stops here and never reaches the scene.
    if (!action) return;
    const TSceneRequest request = game_.Act(TAction{*action, at});
    if (request.Kind == TSceneRequest::SwitchTo || request.Kind == TSceneRequest::OpenOver) scene_ = request.Target;
  }
  void Key(uint16_t key) { Input(TInputKind::Key, key); }
  void MouseDown(int32_t button, int32_t x, int32_t y) { Input(TInputKind::MouseDown, button, TPoint{x, y}); }
  void MouseUp(int32_t button, int32_t x, int32_t y) { Input(TInputKind::MouseUp, button, TPoint{x, y}); }
  void MouseMove(int32_t x, int32_t y) { Input(TInputKind::MouseMove, 0, TPoint{x, y}); }

  TBindings bindings_ = DefaultBindings();
  TShellResources shell_;
  TGameScene game_{shell_, QuickSaveHost()};
  // Must stay below game_, whose member it is bound to, just as game_ must stay below the shell_
  // it is built from.
  TWorld& World = game_.World;
  TSceneId scene_ = TSceneId::Game;

  TManualClock clock_{5000};
  TTempDir dir_;
};

TEST_F(GameInputTest, LeftClickTargetsInsideTheMarginAndRefusesOutside) {
  // The map point is the view's Left and Top plus the window point. On this 1152 map both 50 and
  // 1102 (1152 - 50) are accepted, while 49 and 1103 are refused. The refused rows near the edges
  // break the margin on one axis only, so each of the four edges is tested by itself.
  const struct {
    TRect View;
    int32_t X, Y;
    bool Accepted;
    int32_t MapX, MapY;
  } cases[] = {
      {{0, 0, 800, 600}, 50, 50, true, 50, 50},
      {{1000, 1000, 1800, 1600}, 102, 102, true, 1102, 1102},
      {{0, 300, 800, 900}, 49, 300, false, 49, 600},
      {{1000, 300, 1800, 900}, 103, 300, false, 1103, 600},
      {{0, 0, 800, 600}, 600, 49, false, 600, 49},
      {{0, 1000, 800, 1600}, 600, 103, false, 600, 1103},
      {{100, 200, 900, 800}, 300, 300, true, 400, 500},
      // Far-off views and window points saturate instead of wrapping round into the map.
      {{INT32_MAX - 10, 0, 0, 0}, 600, 300, false, INT32_MAX, 300},
      {{INT32_MIN + 10, 0, 0, 0}, -600, 300, false, INT32_MIN, 300},
      {{0, INT32_MIN, 0, 0}, 500, INT32_MIN, false, 500, INT32_MIN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "click at map (" << c.MapX << ", " << c.MapY << ")");
    World.Player.TargetX = 700;  // the walk in progress
    World.Player.TargetY = 710;
    // Neither value is what an accepted click sets (2 and 10), so both outcomes show.
    World.Player.Speed = 0;
    World.Player.AnimInterval = 20;
    World.ClickRefused = c.Accepted;  // the opposite of what the click must leave
    World.ViewRect = c.View;
    // A new time for each row, so a ClickTick left by the row before cannot pass.
    clock_.Advance(7);
    MouseDown(mbLeft, c.X, c.Y);
    // The click's point and time are recorded for refused clicks too; only the walk depends on
    // acceptance.
    EXPECT_EQ(World.ClickX, c.MapX);
    EXPECT_EQ(World.ClickY, c.MapY);
    EXPECT_EQ(World.ClickTick, clock_.Now());
    EXPECT_EQ(World.ClickRefused, !c.Accepted);
    EXPECT_EQ(World.Player.TargetX, c.Accepted ? c.MapX : 700);
    EXPECT_EQ(World.Player.TargetY, c.Accepted ? c.MapY : 710);
    EXPECT_EQ(World.Player.Speed, c.Accepted ? 2.0 : 0.0);
    EXPECT_EQ(World.Player.AnimInterval, c.Accepted ? 10 : 20);
  }
}

TEST_F(GameInputTest, RightClickFiresAlongTheAimFromTheViewCentre) {
  // DX and DY count from the view's top left corner. The 800 x 600 view has its centre at (400,
  // 300), so facing right the bullet starts at (398, 296), which is (498, 496) on the map.
  const struct {
    int32_t Aim;
    double StepX, StepY, DX, DY;
  } cases[] = {
      {270, 4.8, 0, 398, 296},  // facing right: the muzzle sits 4 px out
      {90, -4.8, 0, 398, 302},  // facing left: 2 px
  };
  World.ViewRect = {100, 200, 900, 800};
  World.Player.TargetX = 640;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Aim);
    World.PlayerAimAngle = c.Aim;
    // Bullets of earlier rows stay in the list, so the new one is found at the old count.
    const int32_t before = World.Bullets.Count;
    // The click point is far from the line of fire: the direction comes from PlayerAimAngle alone.
    MouseDown(mbRight, 10, 10);
    ASSERT_EQ(World.Bullets.Count, before + 1);
    const TMapBullet& b = World.Bullets.Items[before];
    EXPECT_EQ(b.Owner, 0);
    EXPECT_NEAR(Dbl(b.StepX), c.StepX, 1e-9);
    EXPECT_NEAR(Dbl(b.StepY), c.StepY, 1e-9);
    EXPECT_NEAR(Dbl(b.X), 100 + c.DX, 1e-9);
    EXPECT_NEAR(Dbl(b.Y), 200 + c.DY, 1e-9);
    EXPECT_EQ(b.Travelled, Ext(0));
  }
  EXPECT_EQ(World.Player.TargetX, 640);  // shooting never touches the walk
}

TEST_F(GameInputTest, RightClickWithAFullBulletListIsRefused) {
  World.Bullets.Count = kMaxBullets;
  const TWorldSnapshot before = TakeWorldSnapshot(World);
  MouseDown(mbRight, 400, 300);
  EXPECT_TRUE(WorldDifferences(before, TakeWorldSnapshot(World)).empty());
}

TEST_F(GameInputTest, MiddleButtonAndMouseUpChangeNothing) {
  FillWorldWithMarkers(World);
  // Clicks are ignored once the game is lost, which would let this test pass for the wrong reason.
  World.GameLost = false;
  const TWorldSnapshot before = TakeWorldSnapshot(World);
  MouseDown(mbMiddle, 300, 300);
  MouseUp(mbLeft, 300, 300);
  MouseUp(mbRight, 300, 300);
  const std::vector<std::string> changed = WorldDifferences(before, TakeWorldSnapshot(World));
  EXPECT_TRUE(changed.empty()) << JoinNames(changed);
}

TEST_F(GameInputTest, MouseMoveOnlyStoresThePosition) {
  const TWorldSnapshot before = TakeWorldSnapshot(World);
  MouseMove(795, 590);
  EXPECT_EQ(World.MouseX, 795);
  EXPECT_EQ(World.MouseY, 590);
  // With the old position put back, any difference that remains is a change the move should not
  // have made.
  World.MouseX = before.MouseX;
  World.MouseY = before.MouseY;
  EXPECT_TRUE(WorldDifferences(before, TakeWorldSnapshot(World)).empty());
}

TEST_F(GameInputTest, KeysPauseToggleOutlinesAndLeave) {
  Key(VK_P);
  EXPECT_EQ(scene_, TSceneId::Pause);
  // No pause scene runs here, so scene_ is put back by hand for the check that the other keys do
  // not leave the game.
  scene_ = TSceneId::Game;
  Key(VK_R);
  EXPECT_TRUE(World.ShowItemBounds);
  Key(VK_R);
  EXPECT_FALSE(World.ShowItemBounds);
  const TWorldSnapshot before = TakeWorldSnapshot(World);
  for (uint16_t other : {uint16_t{65}, uint16_t{13}, uint16_t{32}, uint16_t{112}, uint16_t{115}}) {
    Key(other);
  }
  EXPECT_EQ(scene_, TSceneId::Game);
  EXPECT_TRUE(WorldDifferences(before, TakeWorldSnapshot(World)).empty());
  Key(VK_ESCAPE);
  EXPECT_EQ(scene_, TSceneId::MainMenu);
  EXPECT_TRUE(WorldDifferences(before, TakeWorldSnapshot(World)).empty());  // the game waits for a return
}

TEST_F(GameInputTest, F2ThenF3RestoresTheSavedGame) {
  World.Player.TargetX = 800;
  World.Player.TargetY = 810;
  World.Enemies.Count = 1;
  World.Enemies.Items[0] = TEnemy{{300, 300, 2.0, -1, -1, 0, 0, 0, 20, 0}, 1000, 0, 0};
  Key(VK_F2);
  // F3 does nothing without a save, so going on would only produce misleading failures.
  ASSERT_TRUE(FileExists(QuickSave()));

  // Each of these changes must be undone by the load, including the three bullets, as the save was
  // made with none.
  World.Player.X = 900;
  World.Player.TargetX = -1;
  World.Enemies.Items[0].HP = -251;
  World.Bullets.Count = 3;
  Key(VK_F3);
  EXPECT_EQ(World.Player.X, 500.0);
  EXPECT_EQ(World.Player.TargetX, 800);
  EXPECT_EQ(World.Player.TargetY, 810);
  EXPECT_EQ(World.Enemies.Items[0].HP, 1000);
  EXPECT_EQ(World.Bullets.Count, 0);
  EXPECT_EQ(scene_, TSceneId::Game);
}

TEST_F(GameInputTest, AfterTheEndOnlyF3RAndEscapeWork) {
  Key(VK_F2);  // a save from while the game still ran
  ASSERT_TRUE(FileExists(QuickSave()));
  const std::vector<uint8_t> saved = ReadBytes(QuickSave());

  for (bool won : {true, false}) {
    SCOPED_TRACE(won ? "won" : "lost");
    World.GameWon = won;
    World.GameLost = !won;
    World.PlayerHP = 17;
    // Puts the click below at map (300, 300), well inside the margin, so only the ended game can
    // be the reason it is ignored.
    World.ViewRect = {0, 0, 800, 600};
    const TWorldSnapshot before = TakeWorldSnapshot(World);
    MouseDown(mbLeft, 300, 300);
    MouseDown(mbRight, 300, 300);
    Key(VK_F2);
    Key(VK_P);
    EXPECT_EQ(scene_, TSceneId::Game);
    // Comparing bytes shows that F2 did not overwrite the save with the finished game.
    EXPECT_EQ(ReadBytes(QuickSave()), saved);
    const std::vector<std::string> changed = WorldDifferences(before, TakeWorldSnapshot(World));
    EXPECT_TRUE(changed.empty()) << JoinNames(changed);

    Key(VK_R);
    EXPECT_TRUE(World.ShowItemBounds);
    Key(VK_F3);  // loads the running game back and clears the end
    EXPECT_FALSE(World.GameWon || World.GameLost || World.ShowItemBounds);
    EXPECT_EQ(World.PlayerHP, 284);
    Key(VK_ESCAPE);
    EXPECT_EQ(scene_, TSceneId::MainMenu);
    // The second round expects to begin in the game again.
    scene_ = TSceneId::Game;
  }
}

TEST_F(GameInputTest, F3WithoutAQuickSaveDoesNothing) {
  FillWorldWithMarkers(World);
  const TWorldSnapshot before = TakeWorldSnapshot(World);
  testing::internal::CaptureStderr();
  Key(VK_F3);
  // A missing save is no error and is not reported, unlike the damaged one in the next test.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(WorldDifferences(before, TakeWorldSnapshot(World)).empty());
}

TEST_F(GameInputTest, DamagedQuickSaveIsReportedAndTheGameGoesOn) {
  for (const char* content : {"", "garbage that is no saved game", "\x44\x00\x00\x00\x78\xDA\x01"}) {
    SCOPED_TRACE(content);
    // The temporary stream closes at the end of the statement, so the content is on disk before F3
    // reads it.
    std::ofstream(QuickSave(), std::ios::binary) << content;
    FillWorldWithMarkers(World);
    const TWorldSnapshot before = TakeWorldSnapshot(World);
    testing::internal::CaptureStderr();
    EXPECT_NO_THROW(Key(VK_F3));
    const std::string report = testing::internal::GetCapturedStderr();
    // The report has to name the file that failed.
    EXPECT_NE(report.find("auto.vsf"), std::string::npos) << report;
    const std::vector<std::string> changed = WorldDifferences(before, TakeWorldSnapshot(World));
    EXPECT_TRUE(changed.empty()) << JoinNames(changed);
    EXPECT_EQ(scene_, TSceneId::Game);
  }
}

// An installed game saves in the player's own folder, and F3 finds the save there.
TEST_F(GameInputTest, AnUnwritableProgramFolderSavesInThePlayersFolder) {
  std::ofstream(dir_.Str() + "plain-file") << "x";
  shell_.AppDir = dir_.Str() + "plain-file/";  // a program folder that is a file: nothing can be written there
  // Points the player's folder into the temporary one, so the test stays out of the real user's
  // saves.
  TScopedEnv dataHome(kUserDataVariable, (dir_.Str() + "data").c_str());
  Key(VK_F2);
  ASSERT_TRUE(FileExists(dir_.Str() + "data" + kUserDataInside + "auto.vsf"));
  const double x = World.Player.X;
  World.Player.X = 900;
  Key(VK_F3);
  // X would still be 900 if F3 looked only in the program folder.
  EXPECT_EQ(World.Player.X, x);
}

TEST_F(GameInputTest, UnwritableQuickSaveIsReportedAndTheGameGoesOn) {
  std::ofstream(dir_.Str() + "plain-file") << "x";
  shell_.AppDir = dir_.Str() + "plain-file/";  // a program folder that is a file: nothing can be written
#ifdef _WIN32
  // and a player's folder that cannot be made (every Windows user has a home)
  TScopedEnv appData("APPDATA", (dir_.Str() + "plain-file\\data").c_str());
#else
  TScopedEnv xdg("XDG_DATA_HOME", nullptr);  // and no home folder either
  // Without XDG_DATA_HOME the standard falls back to a folder under HOME, so both must be unset.
  TScopedEnv home("HOME", nullptr);
#endif
  const TWorldSnapshot before = TakeWorldSnapshot(World);
  testing::internal::CaptureStderr();
  EXPECT_NO_THROW(Key(VK_F2));
  EXPECT_NE(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(WorldDifferences(before, TakeWorldSnapshot(World)).empty());
}

}  // namespace
