#include "game/composition.h"

#include <algorithm>
#include <array>

#include "app/shell_state.h"
#include "game/angle_tables.h"
#include "game/walk.h"
#include "gfx/draw_list.h"
#include "platform/clock.h"
#include "platform/power_draw.h"

namespace {

constexpr int32_t M = MinimapSize;

// Screen coordinates are kept well inside the 32-bit range so that the corner helpers can add
// sizes to them; anything that far out is off the screen anyway.
constexpr int64_t kScreenLimit = int64_t{1} << 30;
int32_t Screen(int64_t v) {
  return static_cast<int32_t>(std::clamp(v, -kScreenLimit, kScreenLimit));
}

TArea ViewArea() {
  return TArea{World.ViewRect.Left, World.ViewRect.Top, int64_t{World.ViewRect.Right} - World.ViewRect.Left,
               int64_t{World.ViewRect.Bottom} - World.ViewRect.Top};
}

void Queue(int16_t depth, TAGFImage** image, const TPoint4& corners, uint32_t color, const TTexCoord& tex,
           int32_t effect) {
  if (DrawList == nullptr) return;
  DrawList->Add(MakeDrawItem(depth, image, corners, cColor4(color), tex, effect));
}

TPoint4 ScreenRect(int64_t mapX, int64_t mapY, int32_t w, int32_t h) {
  return pRect4(Screen(mapX - World.ViewRect.Left), Screen(mapY - World.ViewRect.Top), w, h);
}

// A turned sprite's corners: the square's corners for its rotation, shifted to its centre.
TPoint4 TurnedSquare(int64_t screenX, int64_t screenY, int32_t degrees) {
  const int32_t cx = Screen(screenX);
  const int32_t cy = Screen(screenY);
  const int32_t turns = AngleToRotation(degrees) % 256;
  TPoint4 corners = kTurnedSquareCorners[static_cast<size_t>(turns < 0 ? turns + 256 : turns)];
  for (TPoint& p : corners) {
    p.X += cx;
    p.Y += cy;
  }
  return corners;
}

// A full list drops what comes; building those items would be wasted work.
bool Crowded() {
  return DrawList == nullptr || DrawList->Count() >= DrawList->Capacity();
}

const TTexCoord kSolidPatch = MakeTexCoord(0, 0, 3, 3, 0, false, false);
const TTexCoord kMarker = MakeTexCoord(3, 0, 16, 16, 0, false, false);

// A 4 x 4 dot on the minimap for a map position.
void QueueMinimapDot(double x, double y, uint32_t color) {
  const double fx = World.MapWidth != 0 ? x / World.MapWidth * M : 0.0;
  const double fy = World.MapHeight != 0 ? y / World.MapHeight * M : 0.0;
  const int64_t left = 3 + int64_t{Rnd(fx)} - 2;
  const int64_t top = (600 - M - 3) + int64_t{Rnd(fy)} - 2;
  Queue(kDepthMinimap, &GuiTexture, pRect4(Screen(left), Screen(top), 4, 4), color, kSolidPatch, 5);
}

}  // namespace

void BeginFrame() {
  if (DrawList != nullptr) DrawList->Clear();
}

void QueueBullet(const TMapBullet& bullet) {
  if (Crowded()) return;
  QueueBulletAt(bullet.Owner, Rnd(bullet.X), Rnd(bullet.Y));
}

void QueueBulletAt(uint8_t owner, int32_t mapX, int32_t mapY) {
  if (Crowded()) return;
  Queue(kDepthBullet, &GuiTexture, ScreenRect(mapX, mapY, 3, 3),
        owner == 0 ? kPlayerBulletColor : kEnemyBulletColor, kSolidPatch, 0);
}

void QueueScenery() {
  const TArea view = ViewArea();
  static const TTexCoord kTile = MakeTexCoord(0, 0, 384, 384, 0, false, false);
  for (const TPoint& tile : World.GroundTiles) {
    if (!Overlaps(TArea{tile.X, tile.Y, 384, 384}, view)) continue;
    Queue(kDepthGround, &GroundTexture, ScreenRect(tile.X, tile.Y, 384, 384), kWhite, kTile, 0);
  }

  const int32_t patches = std::clamp(World.RoughCount, 0, kMaxMapObjects);
  for (int32_t i = 0; i < patches; ++i) {
    const TMapObject& p = World.RoughPatches[i];
    if (!Overlaps(TArea{p.X, p.Y, 86, 51}, view)) continue;
    Queue(static_cast<int16_t>(p.Depth), &RoughTexture, ScreenRect(p.X, p.Y, 86, 51), kWhite,
          tPattern(p.Pattern), 4);
  }

  // A tree the player stands under turns translucent so the soldier stays visible.
  const TArea body{int64_t{Rnd(World.Player.X)} - 12, int64_t{Rnd(World.Player.Y)} - 23, 23, 29};
  const int32_t trees = std::clamp(World.TreeCount, 0, kMaxMapObjects);
  for (int32_t i = 0; i < trees; ++i) {
    const TMapObject& t = World.Trees[i];
    const TArea square{t.X, t.Y, 128, 128};
    const uint32_t color = Overlaps(body, square) ? kShadedTree : kWhite;
    if (!Overlaps(square, view)) continue;
    Queue(static_cast<int16_t>(t.Depth), &TreeTexture, ScreenRect(t.X, t.Y, 128, 128), color,
          tPattern(t.Pattern), 5);
  }
}

void QueueMarkers() {
  if (World.Player.TargetX != -1) {
    Queue(kDepthMarker, &GuiTexture,
          ScreenRect(int64_t{World.Player.TargetX} - 8, int64_t{World.Player.TargetY} - 8, 16, 16), kWalkMarkerColor,
          kMarker, 5);
  }
  if (World.ClickRefused) {
    if (GetTickCount() - World.ClickTick >= 1000) {
      World.ClickRefused = false;
    } else {
      Queue(kDepthMarker, &GuiTexture, ScreenRect(int64_t{World.ClickX} - 8, int64_t{World.ClickY} - 8, 16, 16),
            kRefusedMarkerColor, kMarker, 5);
    }
  }
}

void QueuePlayer() {
  Queue(kDepthPlayerLegs, &ManTexture, TurnedSquare(400, 300, World.Player.WalkAngle), kSoldierTint,
        tPattern(World.Player.Frame), 5);
  Queue(kDepthPlayerBody, &ManTexture, TurnedSquare(400, 300, World.PlayerAimAngle), kSoldierTint,
        tPattern(SaturatingAdd(World.Player.Frame, 16)), 5);
  QueueMinimapDot(World.Player.X, World.Player.Y, kWhite);
}

int32_t QueueEnemies() {
  const TArea view = ViewArea();
  const int32_t count = std::clamp(World.Enemies.Count, 0, kMaxEnemies);
  int32_t living = 0;
  for (int32_t i = 0; i < count; ++i) {
    const TEnemy& e = World.Enemies.Items[i];
    if (e.HP > 0) ++living;
    const TArea square{int64_t{Rnd(e.X)} - 32, int64_t{Rnd(e.Y)} - 32, 64, 64};
    if (Overlaps(square, view)) {
      const int64_t cx = Rnd(e.X - World.ViewRect.Left);
      const int64_t cy = Rnd(e.Y - World.ViewRect.Top);
      if (e.HP >= 0) {
        Queue(kDepthEnemyLegs, &ManTexture, TurnedSquare(cx, cy, e.WalkAngle), kSoldierTint,
              tPattern(e.Frame), 5);
        Queue(kDepthEnemyBody, &ManTexture, TurnedSquare(cx, cy, e.FaceAngle), kSoldierTint,
              tPattern(SaturatingAdd(e.Frame, 16)), 5);
      } else {
        Queue(kDepthBullet, &ManTexture, TurnedSquare(cx, cy, e.FaceAngle), kSoldierTint, tPattern(e.Frame),
              5);
      }
    }
    if (e.HP >= 0) QueueMinimapDot(e.X, e.Y, kEnemyDotColor);
  }
  return living;
}

void QueueBloodSpot(const TBloodSpot& spot) {
  if (Crowded()) return;
  // The culling square reaches further right and down than left and up.
  if (!Overlaps(TArea{int64_t{spot.X} - 32, int64_t{spot.Y} - 32, 96, 96}, ViewArea())) return;
  static const TTexCoord kSplash = MakeTexCoord(0, 0, 64, 64, 0, false, false);
  Queue(kDepthBlood, &BloodTexture,
        TurnedSquare(int64_t{spot.X} - World.ViewRect.Left, int64_t{spot.Y} - World.ViewRect.Top, spot.Angle),
        kBloodColor, kSplash, 5);
}

void QueueMinimapFrame() {
  const int32_t top = 600 - M - 6;
  Queue(kDepthMinimap, &GuiTexture, pRect4(0, top, M + 6, 3), kMinimapFrameColor, kSolidPatch, 5);
  Queue(kDepthMinimap, &GuiTexture, pRect4(M + 3, top, 3, M + 6), kMinimapFrameColor, kSolidPatch, 5);
  Queue(kDepthMinimap, &GuiTexture, pRect4(0, top, 3, M + 6), kMinimapFrameColor, kSolidPatch, 5);
  Queue(kDepthMinimap, &GuiTexture, pRect4(0, 597, M + 6, 3), kMinimapFrameColor, kSolidPatch, 5);
}

void FinishFrame() {
  if (DrawList != nullptr) DrawList->Sort(0, DrawList->Count() - 1);
}
