/*
 * Places objects in a world with a known view, runs either a single queue function or a whole
 * game_.Process(), and reads the resulting draw list back through Items and ItemsAt. The checks
 * cover each item's corners, texture, pattern, colour, depth and effect. World positions become
 * screen positions by subtracting the view's left and top, so most expected numbers are that
 * difference. The draw list lives in game_ and keeps its items between direct queue calls, whereas
 * Process builds a new frame.
 */
#include "game/composition.h"

#include <gtest/gtest.h>

#include "game/bullets.h"
#include "game/game_scene.h"
#include "game/tick.h"
#include "gui/shell_resources.h"
#include "platform/power_draw.h"
#include "tests/extended_values.h"
#include "tests/world_test_kit.h"

namespace {

// The view is (1000, 1000) to (1800, 1600) with the player at its centre.
class CompositionTest : public TWorldTest {
 protected:
  // The view is written by hand because the queue functions read World.ViewRect directly, without
  // a Process call. It is 800 x 600, which puts the player at 400, 300 on the screen.
  void SetUp() override {
    TWorldTest::SetUp();
    World.MapWidth = World.MapHeight = 2304;
    PlacePlayer(1400, 1300);
    World.ViewRect = TRect{1000, 1000, 1800, 1600};
  }
  static TPoint4 Rect(int32_t x, int32_t y, int32_t w, int32_t h) { return pRect4(x, y, w, h); }
  // Takes the centre of a 64 x 64 sprite in screen coordinates, unlike Rect, which takes the top
  // left corner.
  static TPoint4 Turned(int32_t cx, int32_t cy, int32_t degrees) {
    return pRotate4c(cx, cy, 64, 64, AngleToRotation(degrees));
  }

  // The frame's target: the scene's draw list and the textures it names.
  TSprites sprites_ = game_.Sprites();
  // This must stay a reference: the tests compare an item's Image with the addresses of these
  // textures, and a copy would have others.
  TGameTextures& textures_ = game_.Textures();
};

}  // namespace

// Cases come in pairs one pixel apart. A box that only touches the view is left out: a tile at x
// 616 ends at 616 + 384 = 1000, the view's left edge, and is dropped, while 617 overlaps by one
// pixel and is queued. On the right, 1800 is out and 1799 is in.
TEST_F(CompositionTest, CullingIsStrictAtEveryEdge) {
  enum Kind { Tile, Patch, Tree, Enemy, Blood };
  const struct {
    Kind kind;
    // Scenery is given by its top left corner, enemies and blood by their centre. An enemy at 968
    // therefore covers 936 to 1000 and is culled, though its centre is only 32 pixels outside.
    int32_t x, y;
    bool queued;
  } cases[] = {
      // (x, y, 384, 384)
      {Tile, 616, 1100, false},
      {Tile, 617, 1100, true},
      {Tile, 1800, 1100, false},
      {Tile, 1799, 1100, true},
      {Tile, 1100, 616, false},
      {Tile, 1100, 1600, false},
      {Tile, 1100, 1599, true},
      // (x, y, 86, 51)
      {Patch, 914, 1100, false},
      {Patch, 915, 1100, true},
      {Patch, 1100, 949, false},
      {Patch, 1100, 950, true},
      {Patch, 1100, 1600, false},
      // (x, y, 128, 128)
      {Tree, 872, 1100, false},
      {Tree, 873, 1100, true},
      {Tree, 1100, 1600, false},
      {Tree, 1100, 1599, true},
      // (rnd(x) - 32, rnd(y) - 32, 64, 64)
      {Enemy, 968, 1100, false},
      {Enemy, 969, 1100, true},
      {Enemy, 1832, 1100, false},
      {Enemy, 1831, 1100, true},
      {Enemy, 1100, 968, false},
      {Enemy, 1100, 1632, false},
      // (x - 32, y - 32, 96, 96): reaches 64 right and down but 32 left and up
      {Blood, 936, 1100, false},
      {Blood, 937, 1100, true},
      {Blood, 1832, 1100, false},
      {Blood, 1831, 1100, true},
      {Blood, 1100, 936, false},
      {Blood, 1100, 937, true},
      {Blood, 1100, 1632, false},
      {Blood, 1100, 1631, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " at " << c.x << "," << c.y);
    // The draw list and the world outlive each round, so both are emptied; otherwise an earlier
    // case would be counted again.
    game_.DrawList().Clear();
    World.GroundTiles.clear();
    // Resetting the counts is enough, since entries beyond them are not read.
    World.RoughCount = World.TreeCount = World.Enemies.Count = 0;
    switch (c.kind) {
      case Tile:
        World.GroundTiles.push_back(TPoint{c.x, c.y});
        break;
      case Patch:
        World.RoughPatches[World.RoughCount++] = TMapObject{c.x, c.y, 4, 3};
        break;
      case Tree:
        World.Trees[World.TreeCount++] = TMapObject{c.x, c.y, 24, 3};
        break;
      case Enemy:
        AddEnemy(c.x, c.y);
        break;
      // Nothing goes into the world for blood, because QueueBloodSpot is handed its spot directly.
      case Blood:
        break;
    }
    if (c.kind == Enemy) {
      QueueEnemies(sprites_, World);
      // The minimap dot is queued whatever the culling; look at the sprites only.
      EXPECT_EQ(ItemsAt(kDepthEnemyLegs).size(), c.queued ? 1u : 0u);
    } else if (c.kind == Blood) {
      QueueBloodSpot(sprites_, World, TBloodSpot{c.x, c.y, 0, 0});
      EXPECT_EQ(game_.DrawList().Count(), c.queued ? 1 : 0);
    } else {
      // One call handles tiles, patches and trees, so an item count of 1 proves that only the
      // object placed in this round was queued.
      QueueScenery(sprites_, World);
      EXPECT_EQ(game_.DrawList().Count(), c.queued ? 1 : 0);
    }
  }
}

TEST_F(CompositionTest, SceneryItems) {
  World.GroundTiles = {TPoint{768, 1152}};
  // The checks below expect the third number back as the item's depth and the fourth as its
  // pattern.
  World.RoughPatches[0] = TMapObject{1050, 1020, 4, 9};
  World.RoughCount = 1;
  World.Trees[0] = TMapObject{1100, 1030, 24, 11};
  // The player's body spans x 1388..1411 and y 1277..1306 (exclusive ends).
  World.Trees[1] = TMapObject{1411, 1200, 24, 2};  // touches it: not shaded
  // Both trees run from y 1200 to 1328 and so cover the body's height, which leaves x alone to
  // decide. The body's last column is 1410, where this tree begins.
  World.Trees[2] = TMapObject{1410, 1200, 24, 2};  // overlaps it by a pixel
  World.TreeCount = 3;
  QueueScenery(sprites_, World);
  const auto items = Items();
  ASSERT_EQ(items.size(), 5u);

  EXPECT_EQ(items[0].Depth, 0);
  EXPECT_EQ(items[0].Image, &textures_.Ground);
  // 768 - 1000 = -232 and 1152 - 1000 = 152. A tile that is partly outside keeps its full size and
  // a negative corner; it is not cut to the view.
  EXPECT_EQ(items[0].Corners, Rect(-232, 152, 384, 384));
  EXPECT_EQ(items[0].Colors, cColor4(kWhite));
  EXPECT_EQ(items[0].TexCoord, MakeTexCoord(0, 0, 384, 384, 0, false, false));
  EXPECT_EQ(items[0].Effect, 0);

  EXPECT_EQ(items[1].Depth, 4);
  EXPECT_EQ(items[1].Image, &textures_.Rough);
  EXPECT_EQ(items[1].Corners, Rect(50, 20, 86, 51));
  EXPECT_EQ(items[1].TexCoord, tPattern(9));
  EXPECT_EQ(items[1].Effect, 4);

  EXPECT_EQ(items[2].Depth, 24);
  EXPECT_EQ(items[2].Image, &textures_.Tree);
  EXPECT_EQ(items[2].Corners, Rect(100, 30, 128, 128));
  EXPECT_EQ(items[2].TexCoord, tPattern(11));
  EXPECT_EQ(items[2].Effect, 5);
  EXPECT_EQ(items[2].Colors, cColor4(kWhite));
  EXPECT_EQ(items[3].Colors, cColor4(kWhite));
  // Shading is decided per tree: only the one that overlaps the player changes colour, and the two
  // before it stay white.
  EXPECT_EQ(items[4].Colors, cColor4(kShadedTree));
}

TEST_F(CompositionTest, PlayerSpritesMarkersAndAim) {
  World.MapWidth = World.MapHeight = 1152;
  PlacePlayer(576, 576);
  AddEnemy(100, 100);  // keeps the game running
  World.Player.WalkAngle = 90;
  World.Player.Frame = 4;
  // The player is drawn at 400, 300, so the mouse is level with it and to its right, which this
  // angle convention calls 270.
  World.MouseX = 700;  // straight right of the screen centre
  World.MouseY = 300;
  World.Player.TargetX = 600;
  World.Player.TargetY = 650;
  World.ClickRefused = true;
  World.ClickX = 20;
  World.ClickY = 40;
  // One millisecond short of the 1000 for which the marker is shown, so the first frame still has
  // it and the clock step at the end removes it.
  World.ClickTick = clock_.Now() - 999;
  game_.Process();  // no time has passed: the player neither steps nor animates
  const TRect v = World.ViewRect;
  // The view is centred on the player: 576 - 400 = 176 and 576 - 300 = 276.
  EXPECT_EQ(v, (TRect{176, 276, 976, 876}));
  EXPECT_EQ(World.PlayerAimAngle, 270);

  const auto legs = ItemsAt(kDepthPlayerLegs);
  const auto body = ItemsAt(kDepthPlayerBody);
  ASSERT_EQ(legs.size(), 1u);
  ASSERT_EQ(body.size(), 1u);
  // Legs turn with WalkAngle and the body with the aim angle. The two inputs differ here, 90 and
  // 270, so that swapping them would fail.
  EXPECT_EQ(legs[0].Corners, Turned(400, 300, 90));
  EXPECT_EQ(legs[0].TexCoord, tPattern(4));
  EXPECT_EQ(legs[0].Image, &textures_.Man);
  EXPECT_EQ(legs[0].Colors, cColor4(kSoldierTint));
  EXPECT_EQ(legs[0].Effect, 5);
  EXPECT_EQ(body[0].Corners, Turned(400, 300, 270));
  // The body uses the pattern 16 above that of the legs: frame 4 gives 20.
  EXPECT_EQ(body[0].TexCoord, tPattern(20));

  // Items of equal depth come out of the sort in no queue order: find them by colour.
  auto withColor = [this](int16_t depth, uint32_t color) {
    std::vector<TZBufferItem> out;
    for (const auto& item : ItemsAt(depth)) {
      if (item.Colors == cColor4(color)) out.push_back(item);
    }
    return out;
  };
  ASSERT_EQ(ItemsAt(kDepthMarker).size(), 2u);
  const auto walkMarker = withColor(kDepthMarker, kWalkMarkerColor);
  const auto refusedMarker = withColor(kDepthMarker, kRefusedMarkerColor);
  ASSERT_EQ(walkMarker.size(), 1u);
  ASSERT_EQ(refusedMarker.size(), 1u);
  // Both 16 x 16 round their point.
  EXPECT_EQ(walkMarker[0].Corners, Rect(600 - v.Left - 8, 650 - v.Top - 8, 16, 16));
  // This gives -164, -244, well outside the view, so markers are queued without culling.
  EXPECT_EQ(refusedMarker[0].Corners, Rect(20 - v.Left - 8, 40 - v.Top - 8, 16, 16));
  for (const auto& m : ItemsAt(kDepthMarker)) {
    EXPECT_EQ(m.Image, &shell_.GuiTexture);
    EXPECT_EQ(m.TexCoord, MakeTexCoord(3, 0, 16, 16, 0, false, false));
    EXPECT_EQ(m.Effect, 5);
  }

  // The player's dot on a 1152 map at (576, 576) and the enemy's at (100, 100).
  ASSERT_EQ(ItemsAt(kDepthMinimap).size(), 6u);
  // The six items are two dots and the four bars of the minimap frame, all at one depth; only
  // colour separates them.
  const auto playerDot = withColor(kDepthMinimap, kWhite);
  const auto enemyDot = withColor(kDepthMinimap, kEnemyDotColor);
  ASSERT_EQ(playerDot.size(), 1u);
  ASSERT_EQ(enemyDot.size(), 1u);
  // Inside its 3-pixel frame the minimap is 192 pixels wide, so on this map 6 world units make one
  // pixel. 576 / 6 = 96, plus the inner corner at 3, 405 and minus half a dot gives 97, 499.
  EXPECT_EQ(playerDot[0].Corners, Rect(97, 499, 4, 4));
  // 100 / 6 = 16.67 rounds to 17, which puts the dot at 18, 420.
  EXPECT_EQ(enemyDot[0].Corners, Rect(3 + 17 - 2, 405 + 17 - 2, 4, 4));
  EXPECT_EQ(playerDot[0].Effect, 5);

  // 1000 ms after the refused click the marker is gone, and stays gone.
  clock_.Advance(1);
  game_.Process();
  EXPECT_FALSE(World.ClickRefused);
  // The walk marker is what remains. A count of 1 also shows that the second Process did not add
  // to the first frame's items.
  EXPECT_EQ(ItemsAt(kDepthMarker).size(), 1u);
}

// The bars outline a 198 x 198 square in the bottom left corner of the 600-pixel-high screen: 402
// + 198 = 600. They overlap at the corners, and the check by index fixes their queue order as top,
// right, left, bottom.
TEST_F(CompositionTest, MinimapFrameBars) {
  QueueMinimapFrame(sprites_);
  const auto items = Items();
  ASSERT_EQ(items.size(), 4u);
  const TPoint4 bars[] = {Rect(0, 402, 198, 3), Rect(195, 402, 3, 198), Rect(0, 402, 3, 198),
                          Rect(0, 597, 198, 3)};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(items[i].Corners, bars[i]) << "bar " << i;
    EXPECT_EQ(items[i].Depth, 110);
    EXPECT_EQ(items[i].Image, &shell_.GuiTexture);
    EXPECT_EQ(items[i].Colors, cColor4(kMinimapFrameColor));
    EXPECT_EQ(items[i].TexCoord, MakeTexCoord(0, 0, 3, 3, 0, false, false));
    EXPECT_EQ(items[i].Effect, 5);
  }
}

TEST_F(CompositionTest, EnemySpritesAndDots) {
  // The odd left edge is deliberate, because halves round to the even number. With 1000, rounding
  // before or after the subtraction would both give 102 for x 1102.5; with 1001 the results
  // differ.
  World.ViewRect = TRect{1001, 1000, 1801, 1600};
  const int32_t walking = AddEnemy(1102.5, 1100);
  World.Enemies.Items[walking].Frame = 3;
  World.Enemies.Items[walking].WalkAngle = 45;
  World.Enemies.Items[walking].FaceAngle = 180;
  const int32_t dying = AddEnemy(1200, 1200);
  World.Enemies.Items[dying].HP = -4;
  World.Enemies.Items[dying].Frame = 40;
  World.Enemies.Items[dying].FaceAngle = 300;
  AddEnemy(100, 100);  // off the screen: a dot only
  // Zero is the border between two rules: this enemy no longer counts as living, yet it keeps its
  // dot. It stands off the screen, so it adds no sprites to the counts below.
  const int32_t zero = AddEnemy(50, 50);
  World.Enemies.Items[zero].HP = 0;
  QueueEnemies(sprites_, World);
  EXPECT_EQ(LivingEnemies(World), 2) << "hit points above 0 only";

  // The centre is rnd(x - L): rnd(101.5) = 102, where rnd(x) - L would give 101.
  const auto legs = ItemsAt(kDepthEnemyLegs);
  const auto body = ItemsAt(kDepthEnemyBody);
  // The dying enemy is in view too, so a single pair of legs and body shows that it has neither.
  ASSERT_EQ(legs.size(), 1u);
  ASSERT_EQ(body.size(), 1u);
  EXPECT_EQ(legs[0].Corners, Turned(102, 100, 45));
  EXPECT_EQ(legs[0].TexCoord, tPattern(3));
  EXPECT_EQ(body[0].Corners, Turned(102, 100, 180));
  EXPECT_EQ(body[0].TexCoord, tPattern(19));
  // A dying enemy is one sprite at the bullets' depth. It turns with FaceAngle and uses its frame
  // as the pattern directly, without the 16 added for a standing body.
  const auto bodies = ItemsAt(kDepthBullet);
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(bodies[0].Corners, Turned(199, 200, 300));
  EXPECT_EQ(bodies[0].TexCoord, tPattern(40));
  // Dots for the living and the zero-point enemy, none for the dying one.
  EXPECT_EQ(ItemsAt(kDepthMinimap).size(), 3u);
}

TEST_F(CompositionTest, BloodSpotItem) {
  // 1100 - 1000 and 1200 - 1000 give the centre 100, 200, and the third number is the rotation in
  // degrees. The drawn square is 64 wide, smaller than the 96-wide box used for culling.
  QueueBloodSpot(sprites_, World, TBloodSpot{1100, 1200, 90, 0});
  const auto items = Items();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].Depth, 7);
  EXPECT_EQ(items[0].Image, &textures_.Blood);
  EXPECT_EQ(items[0].Corners, Turned(100, 200, 90));
  EXPECT_EQ(items[0].Colors, cColor4(kBloodColor));
  EXPECT_EQ(items[0].TexCoord, MakeTexCoord(0, 0, 64, 64, 0, false, false));
  EXPECT_EQ(items[0].Effect, 5);
}

TEST_F(CompositionTest, BulletItems) {
  TMapBullet b;
  b.X = Ext(1010.5);  // rounds to 1010
  b.Y = Ext(1020.4);
  QueueBullet(sprites_, World, b);
  b.Owner = 1;
  b.X = Ext(-5000);  // bullets are not culled
  QueueBullet(sprites_, World, b);
  const auto items = Items();
  ASSERT_EQ(items.size(), 2u);
  // A bullet's position is its top left corner, not its centre: 1010 - 1000 = 10 and 1020 - 1000 =
  // 20.
  EXPECT_EQ(items[0].Corners, Rect(10, 20, 3, 3));
  EXPECT_EQ(items[0].Colors, cColor4(kPlayerBulletColor));
  EXPECT_EQ(items[0].Effect, 0);
  EXPECT_EQ(items[0].TexCoord, MakeTexCoord(0, 0, 3, 3, 0, false, false));
  // -5000 - 1000 = -6000. The second bullet differs in Owner as well, which is what changes its
  // colour.
  EXPECT_EQ(items[1].Corners, Rect(-6000, 20, 3, 3));
  EXPECT_EQ(items[1].Colors, cColor4(kEnemyBulletColor));
}

TEST_F(CompositionTest, AWholeFrameIsSortedAndACrowdedOneLosesItsLastKinds) {
  FillWorld(2304);
  PlacePlayer(1150, 1150);
  game_.Process();
  // The lowest 16-bit value, so the first item passes whatever its depth. Equal depths are
  // allowed.
  int16_t previous = -32768;
  for (const auto& item : Items()) {
    EXPECT_GE(item.Depth, previous);
    previous = item.Depth;
  }
  // The player's dot, 121 enemy dots and the four bars of the frame.
  EXPECT_EQ(ItemsAt(kDepthMinimap).size(), 1u + 121u + 4u);

  // Blood all over the view: the list fills up and the minimap frame is what is lost.
  World.BloodSpots.Count = 0;
  // 600 spots exceed the list's 512 places. With the player at 1150, 1150 the view spans 750 to
  // 1550 and 850 to 1450; the spots lie within x 800 to 1399 and y 900 to 1199, so culling removes
  // none.
  for (int32_t i = 0; i < 600; ++i) {
    World.BloodSpots.Items[World.BloodSpots.Count++] =
        TBloodSpot{800 + i % 700, 900 + i / 2, i % 360, clock_.Now()};
  }
  clock_.Advance(7);
  game_.Process();
  // Items queued once the list is full are dropped, and the count stays at the limit.
  EXPECT_EQ(game_.DrawList().Count(), 512);
  // Exactly the four bars are missing. The dots survive because they take their places before the
  // list fills up, so changing the queue order would change what a crowded frame loses.
  EXPECT_EQ(ItemsAt(kDepthMinimap).size(), 1u + 121u);
}
