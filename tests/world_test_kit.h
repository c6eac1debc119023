// What the world tests share: a fixture that gives every test fresh lists, a draw list of the
// game's size, a manual clock and the game scene that plays the world, and draw-list queries.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/bullets.h"
#include "game/game_scene.h"
#include "game/new_game.h"
#include "game/world.h"
#include "gfx/draw_list.h"
#include "gui/shell_resources.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "tests/extended_values.h"
#include "tests/world_fill.h"
#include "tests/world_snapshot.h"

class TWorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    World = TWorld{};
    game_.DrawList().Init(512);
    RandSeed(1);
  }

  // The helpers of world_fill.h and world_snapshot.h on this test's world.
  void PlacePlayer(double x, double y) { ::PlacePlayer(World, x, y); }
  int32_t AddEnemy(double x, double y) { return ::AddEnemy(World, x, y); }
  void FillWorld(int32_t side) { ::FillWorld(World, side); }
  void FillWorldWithMarkers() { ::FillWorldWithMarkers(World); }
  TWorldSnapshot TakeWorldSnapshot() const { return ::TakeWorldSnapshot(World); }
  void BuildGroundTiles() { ::BuildGroundTiles(World); }
  void GenerateWorld(TDifficulty difficulty = TDifficulty::Normal) { ::GenerateWorld(World, difficulty); }

  // A bullet whose next advance puts its 3 x 3 box at (x, y).
  void BulletLandingAt(uint8_t owner, double x, double y) {
    TMapBullet& b = World.Bullets.Items[World.Bullets.Count++];
    b = TMapBullet{};
    b.Owner = owner;
    b.StepX = kBulletSpeed;
    b.X = Ext(x) - kBulletSpeed;
    b.Y = Ext(y);
  }

  // The draw list the last tick composed.
  std::vector<TZBufferItem> Items() const {
    std::vector<TZBufferItem> out;
    const TPDR_ZBuffer& list = game_.DrawList();
    for (int32_t i = 0; i < list.Count(); ++i) {
      TZBufferItem item;
      list.GetItem(i, item);
      out.push_back(item);
    }
    return out;
  }
  std::vector<TZBufferItem> ItemsAt(int16_t depth) const {
    std::vector<TZBufferItem> out;
    for (const auto& item : Items()) {
      if (item.Depth == depth) out.push_back(item);
    }
    return out;
  }

  TManualClock clock_{100000};
  // The game scene owns the world, the draw list, the textures and the sound queue; ticks and
  // actions reach the world through it, as in the game. It needs no start-up here: the tests
  // draw nothing, and the list is made ready above.
  TShellResources shell_;
  TGameScene game_{shell_};
  TWorld& World = game_.World;
  TSoundEvents& SoundEvents = game_.SoundEvents();
};

// A 2304 x 2304 map with its ground and the player standing at (1000, 1000).
class TPlayfieldTest : public TWorldTest {
 protected:
  void SetUp() override {
    TWorldTest::SetUp();
    World.MapWidth = World.MapHeight = 2304;
    BuildGroundTiles();
    PlacePlayer(1000, 1000);
  }
};
