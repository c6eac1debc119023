// Playing with a gamepad alone, through the real main form and message loop, with SDL's virtual
// controllers in the player's hands and recorded time: every row of the mapping, the menu,
// controllers plugged in and pulled out during play, the mouse taking the cursor back, the
// player's mapping file beside the program, and a whole game from the menu to "YOU WIN".
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "game/game_scene.h"
#include "app/stick.h"
#include "game/bullets.h"
#include "game/new_game.h"
#include "game/world.h"
#include "menus/main_menu.h"
#include "platform/clock.h"
#include "platform/draw_reference.h"
#include "platform/error_report.h"
#include "platform/gamepad.h"
#include "platform/random.h"
#include "tests/build_paths.h"
#include "tests/extended_values.h"
#include "tests/test_support.h"
#include "tests/world_fill.h"

namespace fs = std::filesystem;

namespace {

// The tick count and the frame timer's counter follow one recorded clock.
class TRecordedTime {
 public:
  TRecordedTime() {
    SetTickSource([this] { return static_cast<uint32_t>(1000000 + micros_ / 1000); });
    SetCounterSource([this] { return micros_ * 1000; });
  }
  ~TRecordedTime() {
    SetTickSource(nullptr);
    SetCounterSource(nullptr);
  }
  void Advance(uint64_t micros) { micros_ += micros; }

 private:
  uint64_t micros_ = 0;
};

int32_t PlayerBullets(const TWorld& w) {
  int32_t n = 0;
  for (int32_t i = 0; i < w.Bullets.Count; ++i) n += w.Bullets.Items[i].Owner == 0 ? 1 : 0;
  return n;
}

class GamepadPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    SetErrorBoxesEnabled(false);
    fs::copy(fs::path(BinaryDir()) / "img", dir.Path() / "img", fs::copy_options::recursive);
  }
  void TearDown() override {
    pad.reset();
    form.reset();
  }

  // The program as it starts, drawing into memory.
  void Start() {
    form.emplace(app, dir.Str(), /*offscreen=*/true);
    form->FormCreate({"vorlix", "nosound"});
    ASSERT_FALSE(app.Terminated());
    events = form->Events();
    // Frames are drawn but not rasterised: nothing here looks at pixels.
    SetDrawDryRun(form->PDraw, true);
  }
  void StartWithPad() {
    Start();
    pad.emplace();
    Turn();
  }
  void StartPlaying(uint64_t seed = 7) {
    StartWithPad();
    GameWorld() = TWorld{};
    RandSeed(seed);
    GenerateWorld(GameWorld());
    form->Scenes().Apply(TSceneRequest::Switch(TSceneId::Game));
    Turn();
  }
  // Turns of the loop, each one game tick long.
  void Turn(int n = 1) {
    for (int i = 0; i < n; ++i) {
      time.Advance(6667);
      app.Step(form->PDraw, form->PTimer, events);
    }
  }
  void Press(TPadButton button) {
    pad->Button(button, true);
    Turn();
    pad->Button(button, false);
    Turn();
  }
  TWorld& GameWorld() { return form->Game().World; }
  const TWorld& GameWorld() const { return form->Game().World; }
  TPoint Cursor() const { return TPoint{GameWorld().MouseX, GameWorld().MouseY}; }
  const TMainMenuScene& Menu() const { return static_cast<const TMainMenuScene&>(*form->Scenes().All()[0]); }
  TPoint PlayerAt() const { return TPoint{Rnd(GameWorld().Player.X), Rnd(GameWorld().Player.Y)}; }

  TRecordedTime time;
  TTempDir dir;
  TApplication app;
  std::optional<Tfmain> form;
  TFormEvents events;
  std::optional<TVirtualGamepad> pad;
};

TEST_F(GamepadPlay, TheLeftStickWalksAndTheRightStickAims) {
  StartPlaying();
  const TPoint start = PlayerAt();
  pad->LeftStick(1, 0);
  Turn(60);
  EXPECT_GT(PlayerAt().X, start.X + 100);
  EXPECT_NE(GameWorld().Player.TargetX, -1);
  pad->LeftStick(0, 0);
  Turn(2);
  EXPECT_EQ(GameWorld().Player.TargetX, -1);
  const TPoint stopped = PlayerAt();
  Turn(10);
  EXPECT_EQ(PlayerAt(), stopped);

  const struct {
    TStick stick;
    TPoint cursor;
    int32_t aim;
  } aims[] = {{{0, -1}, {400, 20}, 360},
              {{-1, 0}, {120, 300}, 90},
              {{0, 0.625}, {400, 472}, 180},
              {{1, 0}, {680, 300}, 270}};
  for (const auto& a : aims) {
    pad->RightStick(a.stick.X, a.stick.Y);
    Turn(2);
    EXPECT_EQ(Cursor(), a.cursor);
    EXPECT_EQ(GameWorld().PlayerAimAngle, a.aim);
  }
  // Let go, the stick leaves the cursor where it aimed.
  pad->RightStick(0, 0);
  Turn(5);
  EXPECT_EQ(Cursor(), (TPoint{680, 300}));
  EXPECT_EQ(GameWorld().PlayerAimAngle, 270);
}

TEST_F(GamepadPlay, EachPullOfTheTriggerOrPressOfTheShoulderFiresOneBulletWhereTheCursorAims) {
  StartPlaying();
  pad->RightStick(-1, 0);
  Turn(2);
  ASSERT_EQ(GameWorld().PlayerAimAngle, 90);
  const int32_t before = PlayerBullets(GameWorld());
  pad->Button(TPadButton::RightTrigger, true);
  Turn();
  ASSERT_EQ(PlayerBullets(GameWorld()), before + 1);
  const TMapBullet& shot = GameWorld().Bullets.Items[GameWorld().Bullets.Count - 1];
  EXPECT_LT(shot.StepX, Ext(0)) << "flies left, where the stick aims";
  Turn(20);  // held: no more
  EXPECT_EQ(PlayerBullets(GameWorld()), before + 1);
  pad->Button(TPadButton::RightTrigger, false);
  Turn();
  pad->Button(TPadButton::RightTrigger, true);
  Turn();
  EXPECT_EQ(PlayerBullets(GameWorld()), before + 2);
  pad->Button(TPadButton::RightTrigger, false);
  Press(TPadButton::RightShoulder);
  Press(TPadButton::RightShoulder);
  EXPECT_EQ(PlayerBullets(GameWorld()), before + 4);
  // The left trigger, the left shoulder and the face buttons fire nothing.
  for (TPadButton b : {TPadButton::LeftTrigger, TPadButton::LeftShoulder, TPadButton::A, TPadButton::B,
                       TPadButton::X, TPadButton::Y})
    Press(b);
  EXPECT_EQ(PlayerBullets(GameWorld()), before + 4);
}

TEST_F(GamepadPlay, StartPausesAnyButtonResumesAndBackLeavesForTheMenu) {
  StartPlaying();
  pad->LeftStick(0, 1);
  Turn(10);
  Press(TPadButton::Start);
  ASSERT_EQ(form->CurrentScene(), TSceneId::Pause);
  const TWorld paused = GameWorld();
  Turn(30);
  EXPECT_TRUE(GameWorld() == paused) << "nothing moves in the pause";
  for (TPadButton resume :
       {TPadButton::B, TPadButton::RightTrigger, TPadButton::Start, TPadButton::DPadLeft}) {
    pad->Button(resume, true);
    Turn();
    EXPECT_EQ(form->CurrentScene(), TSceneId::Game) << static_cast<int>(resume);
    pad->Button(resume, false);
    Turn();
    Press(TPadButton::Start);
    EXPECT_EQ(form->CurrentScene(), TSceneId::Pause) << static_cast<int>(resume);
  }
  Press(TPadButton::A);
  EXPECT_EQ(form->CurrentScene(), TSceneId::Game);

  pad->LeftStick(0, 0);
  Press(TPadButton::Back);
  EXPECT_EQ(form->CurrentScene(), TSceneId::MainMenu);
  EXPECT_FALSE(GameWorld().GameWon || GameWorld().GameLost);
}

// A stray press must not lose a game: quick saving and loading stay on F2 and F3.
TEST_F(GamepadPlay, NoButtonSavesOrLoads) {
  StartPlaying();
  uint16_t f2 = VK_F2;
  form->FormKeyDown(f2, 0);
  const fs::path save = dir.Path() / "auto.vsf";
  ASSERT_TRUE(fs::exists(save));
  const auto saved = ReadBytes(save.string());
  pad->LeftStick(-1, 0);
  Turn(30);
  pad->LeftStick(0, 0);
  const double walkedTo = GameWorld().Player.X;
  for (TPadButton b :
       {TPadButton::A, TPadButton::B, TPadButton::X, TPadButton::Y, TPadButton::Guide, TPadButton::LeftStick,
        TPadButton::RightStick, TPadButton::LeftShoulder, TPadButton::RightShoulder, TPadButton::DPadUp,
        TPadButton::DPadDown, TPadButton::DPadLeft, TPadButton::DPadRight, TPadButton::LeftTrigger,
        TPadButton::RightTrigger}) {
    Press(b);
    ASSERT_EQ(form->CurrentScene(), TSceneId::Game);
  }
  Press(TPadButton::Start);
  ASSERT_EQ(form->CurrentScene(), TSceneId::Pause);
  Press(TPadButton::Start);
  ASSERT_EQ(form->CurrentScene(), TSceneId::Game);
  EXPECT_EQ(ReadBytes(save.string()), saved);
  EXPECT_EQ(GameWorld().Player.X, walkedTo) << "the saved game was not loaded";
}

TEST_F(GamepadPlay, TheDPadAndTheLeftStickMoveBetweenTheMenusButtonsAndAPressesTheOneInFocus) {
  StartWithPad();
  ASSERT_EQ(form->CurrentScene(), TSceneId::MainMenu);
  ASSERT_EQ(Menu().HoveredButton(), -1);
  // The first press of A shows the focus on the first button and presses nothing.
  Press(TPadButton::A);
  EXPECT_EQ(form->CurrentScene(), TSceneId::MainMenu);
  EXPECT_EQ(Menu().HoveredButton(), 0);

  const struct {
    TPadButton button;
    int32_t focus;
  } steps[] = {{TPadButton::DPadDown, 1}, {TPadButton::DPadDown, 2}, {TPadButton::DPadDown, 3},
               {TPadButton::DPadDown, 0}, {TPadButton::DPadUp, 3},   {TPadButton::DPadUp, 2},
               {TPadButton::DPadUp, 1},   {TPadButton::DPadUp, 0},   {TPadButton::DPadLeft, 0},
               {TPadButton::B, 0}};
  for (const auto& s : steps) {
    Press(s.button);
    EXPECT_EQ(Menu().HoveredButton(), s.focus) << static_cast<int>(s.button);
  }

  // The left stick steps once per push: held, or eased back short of its dead zone, it stays.
  const struct {
    double y;
    int32_t focus;
  } leans[] = {{0.4, 0}, {0.6, 1}, {1.0, 1}, {0.3, 1}, {0.9, 1}, {0.1, 1}, {0.8, 2}, {0, 2}, {-0.7, 1}};
  for (const auto& l : leans) {
    pad->LeftStick(0.1, l.y);
    Turn();
    EXPECT_EQ(Menu().HoveredButton(), l.focus) << "leaning " << l.y;
  }

  // The mouse moves the focus too: A presses what the cursor is over.
  form->FormMouseMove(0, 340, 200);
  ASSERT_EQ(Menu().HoveredButton(), 0);
  Press(TPadButton::A);
  EXPECT_EQ(form->CurrentScene(), TSceneId::Game) << "NEW GAME: the next tick made the world";
  EXPECT_GT(GameWorld().Enemies.Count, 0);

  Press(TPadButton::Back);
  ASSERT_EQ(form->CurrentScene(), TSceneId::MainMenu);
  Press(TPadButton::DPadUp);
  ASSERT_EQ(Menu().HoveredButton(), 3);
  Press(TPadButton::A);
  EXPECT_TRUE(app.Terminated()) << "QUIT ends the program";
}

TEST_F(GamepadPlay, ControllersPluggedInAndPulledOutDuringPlay) {
  Start();
  GameWorld() = TWorld{};
  RandSeed(7);
  GenerateWorld(GameWorld());
  form->Scenes().Apply(TSceneRequest::Switch(TSceneId::Game));
  Turn();

  // Plugged in mid-game, it plays at once.
  pad.emplace();
  Turn();
  const int32_t bullets = PlayerBullets(GameWorld());
  Press(TPadButton::RightTrigger);
  EXPECT_EQ(PlayerBullets(GameWorld()), bullets + 1);

  // Pulled out while the player walks: the game pauses, and resumed he stands.
  pad->LeftStick(1, 0);
  Turn(20);
  pad->Unplug();
  Turn();
  EXPECT_EQ(form->CurrentScene(), TSceneId::Pause);
  uint16_t anyKey = 'K';
  form->FormKeyDown(anyKey, 0);
  ASSERT_EQ(form->CurrentScene(), TSceneId::Game);
  Turn(3);
  EXPECT_EQ(GameWorld().Player.TargetX, -1);

  // Another one, again without a restart.
  pad.emplace();
  Turn();
  Press(TPadButton::Start);
  EXPECT_EQ(form->CurrentScene(), TSceneId::Pause);
  Press(TPadButton::Start);
  ASSERT_EQ(form->CurrentScene(), TSceneId::Game);

  // A second controller lying idle and pulled out: the game pauses, and resumed, the player
  // walks on with the stick still held on the first.
  std::optional<TVirtualGamepad> second(std::in_place);
  Turn();
  second->LeftStick(0.05, 0.02);  // rest noise
  pad->LeftStick(1, 0);
  Turn(20);
  const double walking = GameWorld().Player.X;
  second->Unplug();
  Turn();
  EXPECT_EQ(form->CurrentScene(), TSceneId::Pause);
  form->FormKeyDown(anyKey, 0);
  ASSERT_EQ(form->CurrentScene(), TSceneId::Game);
  Turn(20);
  EXPECT_GT(GameWorld().Player.X, walking + 20) << "the walk goes on without moving the stick again";
  pad->LeftStick(0, 0);
  Turn(3);

  // Pulled out elsewhere than in a running game, it changes nothing.
  Press(TPadButton::Back);
  ASSERT_EQ(form->CurrentScene(), TSceneId::MainMenu);
  pad->Unplug();
  Turn();
  EXPECT_EQ(form->CurrentScene(), TSceneId::MainMenu);

  pad.emplace();
  Turn();
  form->Scenes().Apply(TSceneRequest::Switch(TSceneId::Game));
  GameWorld().GameWon = true;
  pad->Unplug();
  Turn();
  EXPECT_EQ(form->CurrentScene(), TSceneId::Game) << "a game that is over does not pause";
}

// A hit on the player shakes the controller in his hands for a moment, as strongly as the
// options say, and only while the rumble is on; a tick without a hit leaves it still.
TEST_F(GamepadPlay, AHitOnThePlayerShakesTheControllerAsStronglyAsTheOptionsSay) {
  StartWithPad();
  GameWorld() = TWorld{};
  GameWorld().MapWidth = GameWorld().MapHeight = 2304;
  BuildGroundTiles(GameWorld());
  PlacePlayer(GameWorld(), 1000, 1000);
  AddEnemy(GameWorld(), 2150, 2150);  // far off: the game runs, and nobody shoots
  form->Scenes().Apply(TSceneRequest::Switch(TSceneId::Game));
  Turn();
  // The strengths SDL was asked for, leaving out its own stops at a rumble's end.
  const auto shakes = [&] {
    std::vector<double> strengths;
    for (const auto& r : pad->Rumbles()) {
      EXPECT_EQ(r.Low, r.High);
      if (r.Low > 0) strengths.push_back(r.Low);
    }
    return strengths;
  };

  const struct {
    bool rumble;
    int strength;
    std::vector<double> felt;
  } cases[] = {
      {true, 50, {32768 / 65535.0}},
      {false, 100, {}},
      {true, 100, {1.0}},
      {true, 10, {6554 / 65535.0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rumble << " at " << c.strength << " %");
    form->Rumble = c.rumble;
    form->RumbleStrength = c.strength;
    const std::vector<double> before = shakes();
    Turn(5);
    EXPECT_EQ(shakes(), before) << "no hit, no rumble";

    TWorld& w = GameWorld();
    const int32_t hp = w.PlayerHP;
    TMapBullet& b = w.Bullets.Items[w.Bullets.Count++];
    b = TMapBullet{};
    b.Owner = 1;
    b.StepX = kBulletSpeed;
    b.X = Ext(w.Player.X - 2) - kBulletSpeed;
    b.Y = Ext(w.Player.Y - 10);
    Turn();
    ASSERT_EQ(w.PlayerHP, hp - kEnemyBulletDamage) << "the bullet hit";
    std::vector<double> expected = before;
    expected.insert(expected.end(), c.felt.begin(), c.felt.end());
    EXPECT_EQ(shakes(), expected);
  }
}

TEST_F(GamepadPlay, TheMouseTakesTheCursorBackUntilTheStickMovesAgain) {
  StartPlaying();
  pad->RightStick(1, 0);
  Turn(2);
  ASSERT_EQ(Cursor(), (TPoint{680, 300}));

  form->FormMouseMove(0, 300, 200);
  Turn(10);
  EXPECT_EQ(Cursor(), (TPoint{300, 200})) << "the stick held still leaves the mouse its cursor";
  pad->RightStick(0.99, 0.01);  // a waver of the hand
  Turn(3);
  EXPECT_EQ(Cursor(), (TPoint{300, 200}));
  pad->RightStick(0.9, 0.4);
  Turn();
  EXPECT_EQ(Cursor(), *AimCursor(TStick{0.9, 0.4}, TPadTuning{}));

  // Let go and pushed again, the stick has the cursor at once.
  form->FormMouseMove(0, 500, 100);
  pad->RightStick(0, 0);
  Turn();
  EXPECT_EQ(Cursor(), (TPoint{500, 100}));
  pad->RightStick(0, 1);
  Turn();
  EXPECT_EQ(Cursor(), (TPoint{400, 580}));
}

TEST_F(GamepadPlay, TheMappingFileBesideTheProgramIsRead) {
  TVirtualGamepad joystick(10);
  ASSERT_TRUE(joystick.Plugged());
  std::ofstream(dir.Path() / "gamecontrollerdb.txt")
      << joystick.Guid() << ",Arcade stick,a:b1,back:b8,start:b9,leftx:a0,lefty:a1,platform:"
      << kMappingPlatform << ",\n";
  Start();
  GameWorld() = TWorld{};
  RandSeed(7);
  GenerateWorld(GameWorld());
  form->Scenes().Apply(TSceneRequest::Switch(TSceneId::Game));
  Turn();
  joystick.RawButton(9, true);  // Start, by the file
  Turn();
  EXPECT_EQ(form->CurrentScene(), TSceneId::Pause);
  joystick.RawButton(9, false);
  Turn();
  joystick.RawButton(1, true);  // A resumes
  Turn();
  EXPECT_EQ(form->CurrentScene(), TSceneId::Game);
}

// The bot holds nothing but the gamepad: it looks at the world as a player looks at the screen
// and moves the sticks and pulls the trigger.
TEST_F(GamepadPlay, AWholeGameFromTheMenuToYouWinWithTheGamepadAlone) {
  StartWithPad();
  Press(TPadButton::A);  // the focus shows on NEW GAME
  Press(TPadButton::A);
  ASSERT_EQ(form->CurrentScene(), TSceneId::Game);
  SCOPED_TRACE(SeedNote());  // the world NEW GAME made from the clock
  ASSERT_GT(GameWorld().Enemies.Count, 0);

  bool pulled = false;
  TPoint lastPlace = PlayerAt();
  int stillTurns = 0, detour = 0;
  double detourX = 0, detourY = 0;
  for (int turn = 0; turn < 60000 && !GameWorld().GameWon && !GameWorld().GameLost; ++turn) {
    // The nearest enemy still standing.
    double bestX = 0, bestY = 0, best = 1e18;
    for (int32_t i = 0; i < GameWorld().Enemies.Count; ++i) {
      const TEnemy& e = GameWorld().Enemies.Items[i];
      if (e.HP <= 0) continue;
      const double dx = e.X + 32 - GameWorld().Player.X, dy = e.Y + 32 - GameWorld().Player.Y;
      if (std::hypot(dx, dy) < best) {
        best = std::hypot(dx, dy);
        bestX = dx;
        bestY = dy;
      }
    }
    if (best == 1e18) break;
    pad->RightStick(bestX / best, bestY / best);
    if (detour > 0) {
      --detour;
      pad->LeftStick(detourX, detourY);
    } else if (best > 220) {
      pad->LeftStick(bestX / best, bestY / best);
    } else {
      pad->LeftStick(0, 0);
    }
    // Walking but not getting on: round the rough ground by a side step.
    if (best > 220 && Distance(PlayerAt(), lastPlace) < 1) {
      if (++stillTurns > 60) {
        detourX = -bestY / best;
        detourY = bestX / best;
        detour = 90;
        stillTurns = 0;
      }
    } else {
      stillTurns = 0;
    }
    lastPlace = PlayerAt();
    pulled = !pulled && best < 400;
    pad->Trigger(TPadButton::RightTrigger, pulled ? 1 : 0);
    Turn();
  }
  EXPECT_TRUE(GameWorld().GameWon) << "living enemies left, player HP " << GameWorld().PlayerHP;
  EXPECT_FALSE(GameWorld().GameLost);
}

}  // namespace
