// What the world tests share: a fixture that gives every test fresh lists, a draw list of the
// game's size, a manual clock and the game scene that plays the world, and draw-list queries.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/game_scene.h"
#include "game/new_game.h"
#include "game/world.h"
#include "gfx/draw_list.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "tests/world_fill.h"

class TWorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    World = TWorld{};
    drawList_ = std::make_unique<TPDR_ZBuffer>();
    drawList_->Init(512);
    DrawList = drawList_.get();
    RandSeed(1);
  }
  void TearDown() override {
    DrawList = nullptr;
    World = TWorld{};
  }

  TManualClock clock_{100000};
  std::unique_ptr<TPDR_ZBuffer> drawList_;
  // Ticks and actions reach the world through the scene, as in the game; the world itself is
  // the game's one value, so the scene needs no start-up of its own here.
  TGameScene game_;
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

// A bullet whose next advance puts its 3 x 3 box at (x, y).
inline void BulletLandingAt(uint8_t owner, double x, double y) {
  TMapBullet& b = World.Bullets.Items[World.Bullets.Count++];
  b = TMapBullet{};
  b.Owner = owner;
  b.StepX = 4.8L;
  b.X = x - 4.8L;
  b.Y = y;
}

inline std::vector<TZBufferItem> Items() {
  std::vector<TZBufferItem> out;
  for (int32_t i = 0; i < DrawList->Count(); ++i) {
    TZBufferItem item;
    DrawList->GetItem(i, item);
    out.push_back(item);
  }
  return out;
}

inline std::vector<TZBufferItem> ItemsAt(int16_t depth) {
  std::vector<TZBufferItem> out;
  for (const auto& item : Items()) {
    if (item.Depth == depth) out.push_back(item);
  }
  return out;
}
