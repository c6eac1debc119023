// What the game lets be heard: the events the world and the input queue, where they are heard
// from, the sounds following the scenes, and play left exactly as it is with sound on.
#include "game/game_sounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "app/scene_stack.h"
#include "game/composition.h"
#include "game/game_scene.h"
#include "game/sound_events.h"
#include "game/tick.h"
#include "game/walk.h"
#include "gui/shell_resources.h"
#include "menus/main_menu.h"
#include "menus/pause.h"
#include "platform/audio.h"
#include "settings/bindings.h"
#include "tests/build_paths.h"
#include "tests/extended_values.h"
#include "tests/world_test_kit.h"

namespace {

class GameSoundsTest : public TPlayfieldTest {
 protected:
  void SetUp() override {
    TPlayfieldTest::SetUp();
    SoundEvents.Clear();
  }
  void TearDown() override {
    SoundEvents.Clear();
    TPlayfieldTest::TearDown();
  }
  // One tick without handing the events on, so the test sees what it queued.
  void Tick() {
    clock_.Advance(7);
    TSprites sprites = game_.Sprites();
    WorldTick(World, grid_, SoundEvents, sprites);
  }
  std::vector<TSound> Heard() const {
    std::vector<TSound> sounds;
    for (const TSoundEvent& e : SoundEvents) sounds.push_back(e.What);
    return sounds;
  }
  int Count(TSound sound) const {
    int n = 0;
    for (const TSoundEvent& e : SoundEvents) n += e.What == sound;
    return n;
  }

  TPatchGrid grid_;  // the rough patches' filing for the ticks run here
};

std::vector<std::string> BuiltSoundFiles() {
  std::vector<std::string> paths;
  for (const char* file : kSoundFiles) paths.push_back(BinaryDir() + "/snd/" + file);
  return paths;
}

// The loudest sample of `frames` stereo frames mixed now.
int Loudest(int frames) {
  std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
  Audio::MixOffline(out.data(), frames);
  int peak = 0;
  for (int16_t s : out) peak = std::max(peak, std::abs(int{s}));
  return peak;
}

}  // namespace

TEST_F(GameSoundsTest, ShotsHitsAndDeathsAreQueuedWhereTheyHappen) {
  AddEnemy(1200, 1000);  // tough: only hit
  const int32_t weak = AddEnemy(1300, 1300);
  World.Enemies.Items[weak].HP = 100;
  BulletLandingAt(0, 1198, 992);  // into the tough one
  BulletLandingAt(0, 1298, 1292);  // kills the weak one
  BulletLandingAt(1, 998, 990);   // into the player
  Tick();

  std::vector<TSoundEvent> events(SoundEvents.begin(), SoundEvents.end());
  ASSERT_EQ(Count(TSound::EnemyHit), 2);
  EXPECT_EQ(Count(TSound::EnemyDeath), 1);
  EXPECT_EQ(Count(TSound::PlayerHit), 1);
  for (const TSoundEvent& e : events) {
    if (e.What == TSound::EnemyDeath) {
      EXPECT_EQ(e.Soldier, weak);
      EXPECT_EQ(e.X, World.Enemies.Items[weak].X);
    }
    if (e.What == TSound::PlayerHit) {
      EXPECT_EQ(e.Soldier, kSoundOfPlayer);
    }
  }

  // A dying enemy cannot die again: the next bullet passes through it, silently.
  SoundEvents.Clear();
  BulletLandingAt(0, World.Enemies.Items[weak].X - 2, World.Enemies.Items[weak].Y - 8);
  Tick();
  EXPECT_EQ(Count(TSound::EnemyDeath), 0);
}

TEST_F(GameSoundsTest, TheInputQueuesTheShotAndTheRefusedClick) {
  World.ViewRect = TRect{600, 700, 1400, 1300};
  game_.Act(PointAction(TActionKind::Fire, TPoint{500, 300}));
  game_.Act(PointAction(TActionKind::WalkTo, TPoint{400, 300}));  // a walk target well inside the map
  game_.Act(PointAction(TActionKind::WalkTo, TPoint{10, 300}));   // x = 610: inside too
  EXPECT_EQ(Heard(), std::vector<TSound>{TSound::PlayerShot});

  World.ViewRect = TRect{-400, -300, 400, 300};
  game_.Act(PointAction(TActionKind::WalkTo, TPoint{420, 320}));  // (20, 20): inside the map's margin
  EXPECT_EQ(Heard(), (std::vector<TSound>{TSound::PlayerShot, TSound::RefusedClick}));

  // A full bullet list takes no shot, and none is heard.
  SoundEvents.Clear();
  World.Bullets.Count = kMaxBullets;
  game_.Act(PointAction(TActionKind::Fire, TPoint{500, 300}));
  EXPECT_TRUE(Heard().empty());
}

// The scene counts the hits on the player at the very ticks that take his hit points, however
// many land together, and nothing else the world or the input makes heard.
TEST_F(GameSoundsTest, TheSceneCountsEachHitOnThePlayerAtTheTickItLands) {
  AddEnemy(2150, 2150);  // far off: the game runs, and nobody shoots
  const int32_t target = AddEnemy(2100, 1000);
  const auto enemyBullet = [&](double x, double y) {
    BulletLandingAt(1, x, y);
    World.Bullets.Items[World.Bullets.Count - 1].StepX =
        Ext(2.4);  // so that it meets the player in a few ticks
    World.Bullets.Items[World.Bullets.Count - 1].X = Ext(x) - Ext(2.4);
  };
  enemyBullet(950, 990);
  enemyBullet(950, 1000);         // side by side: both land in one tick
  enemyBullet(900, 995);          // some ticks later
  BulletLandingAt(0, 2098, 992);  // the player's own shot into an enemy, too far off to answer
  UpdateViewRect(World);
  game_.Act(PointAction(TActionKind::Fire, TPoint{600, 300}));

  const uint32_t start = game_.PlayerHits();
  std::vector<uint32_t> hitsAt;  // the count's rise at each tick that takes hit points
  for (int t = 0; t < 60; ++t) {
    const int32_t hp = World.PlayerHP;
    const uint32_t before = game_.PlayerHits();
    clock_.Advance(7);
    game_.Process();
    const int32_t hits = (hp - World.PlayerHP) / kEnemyBulletDamage;
    EXPECT_EQ(game_.PlayerHits() - before, static_cast<uint32_t>(hits)) << "tick " << t;
    if (hits > 0) hitsAt.push_back(game_.PlayerHits() - before);
  }
  EXPECT_EQ(hitsAt, (std::vector<uint32_t>{2, 1}));
  EXPECT_EQ(game_.PlayerHits() - start, 3u);
  EXPECT_LT(World.Enemies.Items[target].HP, 1000) << "the enemy was hit too, and is not counted";
}

TEST_F(GameSoundsTest, EachEndingIsHeardOnce) {
  const int32_t last = AddEnemy(1200, 1000);
  World.Enemies.Items[last].HP = 100;
  BulletLandingAt(0, 1198, 992);
  Tick();
  EXPECT_EQ(Count(TSound::Win), 1);
  EXPECT_EQ(Count(TSound::Lose), 0);
  for (int t = 0; t < 20; ++t) Tick();
  EXPECT_EQ(Count(TSound::Win), 1);

  SoundEvents.Clear();
  World = TWorld{};
  World.MapWidth = World.MapHeight = 2304;
  PlacePlayer(1000, 1000);
  AddEnemy(1500, 1500);
  World.PlayerHP = 10;
  BulletLandingAt(1, 998, 990);
  for (int t = 0; t < 20; ++t) Tick();
  EXPECT_EQ(Count(TSound::Lose), 1);
  EXPECT_EQ(Count(TSound::Win), 0);
}

TEST_F(GameSoundsTest, FootstepsFallTwiceInEveryStride) {
  AddEnemy(200, 2100);  // far away: the game goes on
  World.Player.TargetX = 1900;
  World.Player.TargetY = 1000;
  World.Player.AnimInterval = 10;
  int strides = 0;
  for (int t = 0; t < 300; ++t) {
    const int32_t before = World.Player.Frame;
    Tick();
    strides += World.Player.Frame < before;
  }
  ASSERT_GE(strides, 3);
  EXPECT_NEAR(Count(TSound::Footstep), 2 * strides, 2);
  for (const TSoundEvent& e : SoundEvents) EXPECT_EQ(e.Soldier, kSoundOfPlayer);

  // Standing still is silent.
  SoundEvents.Clear();
  World.Player.TargetX = -1;
  for (int t = 0; t < 50; ++t) Tick();
  EXPECT_EQ(Count(TSound::Footstep), 0);
}

TEST_F(GameSoundsTest, EnemiesInViewAreHeardFiringFromWhereTheyStand) {
  const int32_t e = AddEnemy(1250, 1000);
  World.Enemies.Items[e].HP = 1 << 30;  // the player's bullets are not fired here anyway
  World.PlayerHP = 1 << 30;
  for (int t = 0; t < 600 && Count(TSound::EnemyShot) == 0; ++t) Tick();
  ASSERT_GE(Count(TSound::EnemyShot), 1);
  for (const TSoundEvent& ev : SoundEvents) {
    if (ev.What != TSound::EnemyShot) continue;
    EXPECT_EQ(ev.Soldier, e);
    EXPECT_NEAR(ev.X, 1250, 40);
  }
}

TEST(SoundPlacement, TheDistanceLawAndThePan) {
  const struct {
    double dx, dy;
    bool heard;
    float gain, pan;
  } cases[] = {
      {0, 0, true, 1.0f, 0.0f},          {150, 0, true, 1.0f, 0.3f},
      {300, 0, true, 0.5f, 0.6f},        {-800, 0, true, 0.1875f, -0.8f},
      {0, -600, true, 0.25f, 0.0f},      {0, 1600, true, 0.09375f, 0.0f},
      {0, 1601, false, 0.0f, 0.0f},      {std::nan(""), 0, false, 0.0f, 0.0f},
      {std::numeric_limits<double>::infinity(), 0, false, 0.0f, 0.0f},
  };
  for (const auto& c : cases) {
    const TSoundPlacement p = PlaceSound(c.dx, c.dy);
    EXPECT_EQ(p.Heard, c.heard) << c.dx << ", " << c.dy;
    EXPECT_NEAR(p.Gain, c.gain, 1e-6) << c.dx << ", " << c.dy;
    EXPECT_NEAR(p.Pan, c.pan, 1e-6) << c.dx << ", " << c.dy;
  }
}

// The world, Random and the draw list come out the same whether anything is listening.
TEST_F(GameSoundsTest, PlayIsTheSameWithSoundOnAndOff) {
  int heard = 0;
  auto play = [&](bool sound) {
    World = TWorld{};
    clock_.Set(100000);
    RandSeed(77);
    GenerateWorld();
    if (sound) {
      ASSERT_EQ(Audio::OpenOffline(BuiltSoundFiles()), "");
    }
    game_.Enter();  // the queue starts empty and the outdoors starts
    std::vector<int16_t> mix(2 * 48 * 7);
    for (int t = 0; t < 1500; ++t) {
      if (t % 50 == 0) game_.Act(PointAction(TActionKind::Fire, TPoint{300 + t % 200, 200}));
      if (t % 300 == 0) game_.Act(PointAction(TActionKind::WalkTo, TPoint{100 + t % 600, 450}));
      clock_.Advance(7);
      game_.Process();
      Audio::MixOffline(mix.data(), 48 * 7);
      for (int16_t v : mix) heard = std::max(heard, std::abs(int{v}));
    }
    Audio::Close();
  };
  play(false);
  const TWorld silent = World;
  const uint64_t silentRandom = RandomState();
  play(true);
  EXPECT_TRUE(World == silent);
  EXPECT_EQ(RandomState(), silentRandom);
  EXPECT_GT(heard, 16000) << "the shots were mixed";
}

TEST(SceneSounds, TheOutdoorsFollowsTheScenesAndMHushesIt) {
  ASSERT_EQ(Audio::OpenOffline(BuiltSoundFiles()), "");
  // The shell's scenes and their transitions, as a new game, the pause and Escape make them.
  TShellResources shell;
  TMainMenuScene menu{shell};
  TGameScene game{shell};
  TGamePauseScene pause{shell};
  TSceneStack scenes;
  scenes.Add(menu);
  scenes.Add(game);
  scenes.Add(pause);
  scenes.Apply(TSceneRequest::Switch(TSceneId::MainMenu));
  Loudest(4800);
  EXPECT_EQ(Loudest(4800), 0) << "the menu is quiet until something happens";

  scenes.Apply(TSceneRequest::Switch(TSceneId::Game));
  EXPECT_GT(Loudest(48000), 0) << "the ambience plays";
  PlayInterfaceSound(TSound::ButtonPress);
  Audio::Play(static_cast<int>(TSound::PlayerShot), 1.0f, 0.0f, TSoundGroup::World);
  scenes.Apply(TSceneRequest::Open(TSceneId::Pause));
  Loudest(4800);  // the click ends
  EXPECT_EQ(Loudest(48000), 0) << "the pause is silent, not a hum";
  scenes.Apply(TSceneRequest::CloseThis());
  EXPECT_GT(Loudest(4800), 3000) << "the held shot goes on";

  scenes.Apply(TSceneRequest::Switch(TSceneId::MainMenu));
  EXPECT_EQ(Loudest(48000), 0) << "back in the menu, the game's sounds are gone";
  PlayInterfaceSound(TSound::ButtonHover);
  EXPECT_GT(Loudest(4800), 0);

  // M mutes in the menu and in the game; in the pause it is one more key that resumes.
  const TBindings bindings = DefaultBindings();
  const TInput m{TInputKind::Key, VK_M};
  EXPECT_EQ(bindings.Find(TInputContext::Pause, m), TActionKind::Resume) << "in the pause any key resumes";
  EXPECT_EQ(bindings.Find(TInputContext::Game, TInput{TInputKind::Key, VK_P}), TActionKind::Pause);
  EXPECT_EQ(bindings.Find(TInputContext::Game, m), TActionKind::Mute);
  EXPECT_EQ(bindings.Find(TInputContext::Menu, m), TActionKind::Mute);
  Audio::SetMuted(true);
  scenes.Apply(TSceneRequest::Switch(TSceneId::Game));
  EXPECT_EQ(Loudest(48000), 0);
  Audio::SetMuted(false);
  EXPECT_GT(Loudest(48000), 0);
  Audio::Close();
}

// The options screen's samples, from the main menu: each heard at the volumes set (the
// master's button sound is an effect too) and ending by itself.
TEST(SceneSounds, EachVolumeSampleIsHeardAtTheVolumesAndEnds) {
  ASSERT_EQ(Audio::OpenOffline(BuiltSoundFiles()), "");
  TShellResources shell;
  TMainMenuScene menu{shell};
  TSceneStack scenes;
  scenes.Add(menu);
  scenes.Apply(TSceneRequest::Switch(TSceneId::MainMenu));
  const struct {
    TVolumes volumes;
    bool master, effects, ambience;  // heard
  } cases[] = {
      {{100, 100, 100}, true, true, true},
      {{100, 0, 100}, false, false, true},
      {{100, 100, 0}, true, true, false},
      {{0, 100, 100}, false, false, false},
      {{10, 10, 10}, true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "master " << c.volumes.Master << ", effects " << c.volumes.Effects
                                    << ", ambience " << c.volumes.Ambience);
    Audio::SetVolumes(c.volumes);
    for (const auto& [sample, heard] : {std::pair{TVolumeSample::Master, c.master},
                                        std::pair{TVolumeSample::Effects, c.effects},
                                        std::pair{TVolumeSample::Ambience, c.ambience}}) {
      PlayVolumeSample(sample);
      EXPECT_EQ(Loudest(48000) > 0, heard) << "sample " << static_cast<int>(sample);
      EXPECT_EQ(Loudest(4800), 0) << "sample " << static_cast<int>(sample) << " is over within a second";
    }
  }
  Audio::SetVolumes(TVolumes{});
  Audio::Close();
}

// The outdoors answers to the ambience volume. Under the pause screen the world's sounds are
// held: the ambience sample still plays and ends, a new sample cuts the one before short, and
// the world's own ambience, held the while, goes on once the game does.
TEST(SceneSounds, AVolumeSampleUnderThePauseLeavesTheWorldsAmbienceHeld) {
  ASSERT_EQ(Audio::OpenOffline(BuiltSoundFiles()), "");
  TShellResources shell;
  TGameScene game{shell};
  TGamePauseScene pause{shell};
  TSceneStack scenes;
  scenes.Add(game);
  scenes.Add(pause);
  scenes.Apply(TSceneRequest::Switch(TSceneId::Game));
  Audio::SetVolumes({100, 0, 100});
  EXPECT_GT(Loudest(4800), 0);
  Audio::SetVolumes({100, 100, 0});
  EXPECT_EQ(Loudest(4800), 0);
  Audio::SetVolumes(TVolumes{});
  scenes.Apply(TSceneRequest::Open(TSceneId::Pause));
  EXPECT_EQ(Loudest(4800), 0);

  PlayVolumeSample(TVolumeSample::Ambience);
  Loudest(43200);
  EXPECT_GT(Loudest(4800), 0) << "the last tenth of a second, fading out";
  EXPECT_EQ(Loudest(4800), 0) << "over after a second; the world's ambience still held";

  PlayVolumeSample(TVolumeSample::Ambience);
  EXPECT_GT(Loudest(4800), 0);
  PlayVolumeSample(TVolumeSample::Master);  // a short click
  Loudest(4800);
  EXPECT_EQ(Loudest(4800), 0) << "the click cut the ambience sample short";

  scenes.Apply(TSceneRequest::CloseThis());
  EXPECT_GT(Loudest(4800), 0) << "the world's ambience goes on";
  Audio::Close();
}
