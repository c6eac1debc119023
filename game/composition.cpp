#include "game/composition.h"

#include <algorithm>
#include <array>

#include "game/angle_tables.h"
#include "game/sprites.h"
#include "game/walk.h"
#include "gfx/draw_list.h"
#include "platform/numeric.h"
#include "platform/power_draw.h"

namespace {

constexpr int32_t M = MinimapSize;

// Screen coordinates are kept well inside the 32-bit range so that the corner helpers can add
// sizes to them; anything that far out is off the screen anyway.
constexpr int64_t kScreenLimit = int64_t{1} << 30;
int32_t Screen(int64_t v) {
  return static_cast<int32_t>(std::clamp(v, -kScreenLimit, kScreenLimit));
}

TArea ViewArea(const TWorld& w) {
  return TArea{w.ViewRect.Left, w.ViewRect.Top, int64_t{w.ViewRect.Right} - w.ViewRect.Left,
               int64_t{w.ViewRect.Bottom} - w.ViewRect.Top};
}

void Queue(TSprites& s, int16_t depth, TAGFImage** image, const TPoint4& corners, uint32_t color,
           const TTexCoord& tex, int32_t effect) {
  TZBufferItem* item = s.List != nullptr ? s.List->Append() : nullptr;
  if (item == nullptr) return;
  item->Depth = depth;
  item->Image = image;
  item->Corners = corners;
  item->Colors = cColor4(color);
  item->TexCoord = tex;
  item->Effect = effect;
}

TPoint4 ScreenRect(const TRect& view, int64_t mapX, int64_t mapY, int32_t width, int32_t height) {
  return pRect4(Screen(mapX - view.Left), Screen(mapY - view.Top), width, height);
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
bool Crowded(const TSprites& s) {
  return s.List == nullptr || s.List->Count() >= s.List->Capacity();
}

const TTexCoord kSolidPatch = MakeTexCoord(0, 0, 3, 3, 0, false, false);
// The patch's middle texel alone: stretched far, a filtering device takes no colour from the
// texels beside the patch at the far edges.
const TTexCoord kSolidMiddle = MakeTexCoord(1, 1, 1, 1, 0, false, false);
const TTexCoord kMarker = MakeTexCoord(3, 0, 16, 16, 0, false, false);

// Where a map position lies on the minimap, on the screen (unclamped: a saved game may put a
// soldier far off its map).
struct TMinimapPoint {
  int64_t X, Y;
};
TMinimapPoint MinimapPoint(const TWorld& w, double x, double y) {
  const double fx = w.MapWidth != 0 ? x / w.MapWidth * M : 0.0;
  const double fy = w.MapHeight != 0 ? y / w.MapHeight * M : 0.0;
  return TMinimapPoint{3 + int64_t{Rnd(fx)}, (600 - M - 3) + int64_t{Rnd(fy)}};
}

void QueueMinimapBar(TSprites& s, int64_t left, int64_t top, int32_t width, int32_t height, uint32_t color,
                     const TTexCoord& tex) {
  Queue(s, kDepthMinimap, s.Gui, pRect4(Screen(left), Screen(top), width, height), color, tex,
        kBlendTexelColorAlpha);
}

// A 4 x 4 dot on the minimap for a map position.
void QueueMinimapDot(TSprites& s, const TWorld& w, double x, double y, uint32_t color) {
  if (Crowded(s)) return;
  const TMinimapPoint c = MinimapPoint(w, x, y);
  QueueMinimapBar(s, c.X - 2, c.Y - 2, 4, 4, color, kSolidPatch);
}

// A plus 8 across with arms 2 thick, centred where the dot would be: a shape that reads apart
// from the dots without their colours.
void QueueMinimapPlus(TSprites& s, const TWorld& w, double x, double y, uint32_t color) {
  if (Crowded(s)) return;
  const TMinimapPoint c = MinimapPoint(w, x, y);
  QueueMinimapBar(s, c.X - 4, c.Y - 1, 8, 2, color, kSolidMiddle);
  QueueMinimapBar(s, c.X - 1, c.Y - 4, 2, 8, color, kSolidMiddle);
}

// A bullet's 3 x 3 sprite, in its side's colour.
void QueueBulletSprite(TSprites& s, const TRect& view, uint8_t owner, int32_t mapX, int32_t mapY) {
  Queue(s, kDepthBullet, s.Gui, ScreenRect(view, mapX, mapY, 3, 3),
        owner == 0 ? kPlayerBulletColor : kEnemyBulletColor, kSolidPatch, kBlendNone);
}

}  // namespace

void BeginFrame(TSprites& s) {
  if (s.List != nullptr) s.List->Clear();
}

void QueueBullets(TSprites& s, const TWorld& w, const TBulletSightings& bullets) {
  for (int32_t i = 0; i < bullets.Count && !Crowded(s); ++i) {
    const TBulletSighting& b = bullets.Items[static_cast<size_t>(i)];
    QueueBulletSprite(s, w.ViewRect, b.Owner, b.X, b.Y);
  }
}

void QueueBullets(TSprites& s, const TWorld& w) {
  QueueBullets(s, w, SightBullets(w));
}

void QueueBullet(TSprites& s, const TWorld& w, const TMapBullet& bullet) {
  if (Crowded(s)) return;
  QueueBulletAt(s, w, bullet.Owner, Rnd(bullet.X), Rnd(bullet.Y));
}

void QueueBulletAt(TSprites& s, const TWorld& w, uint8_t owner, int32_t mapX, int32_t mapY) {
  if (Crowded(s)) return;
  QueueBulletSprite(s, w.ViewRect, owner, mapX, mapY);
}

void QueueScenery(TSprites& s, const TWorld& w) {
  if (Crowded(s)) return;
  const TArea view = ViewArea(w);
  static const TTexCoord kTile = MakeTexCoord(0, 0, 384, 384, 0, false, false);
  // A list that fills up on the way takes nothing more: the rest of the scenery is dropped.
  for (const TPoint& tile : w.GroundTiles) {
    if (Crowded(s)) return;
    if (!Overlaps(TArea{tile.X, tile.Y, 384, 384}, view)) continue;
    Queue(s, kDepthGround, &s.Textures->Ground, ScreenRect(w.ViewRect, tile.X, tile.Y, 384, 384), kWhite,
          kTile, kBlendNone);
  }

  const int32_t patches = std::clamp(w.RoughCount, 0, kMaxMapObjects);
  for (int32_t i = 0; i < patches; ++i) {
    if (Crowded(s)) return;
    const TMapObject& p = w.RoughPatches[i];
    if (!Overlaps(TArea{p.X, p.Y, 86, 51}, view)) continue;
    Queue(s, static_cast<int16_t>(p.Depth), &s.Textures->Rough, ScreenRect(w.ViewRect, p.X, p.Y, 86, 51),
          kWhite, tPattern(p.Pattern), kBlendTexelAlpha);
  }

  // A tree the player stands under turns translucent so the soldier stays visible.
  const TArea body = SoldierBody(w.Player.X, w.Player.Y);
  const int32_t trees = std::clamp(w.TreeCount, 0, kMaxMapObjects);
  for (int32_t i = 0; i < trees; ++i) {
    if (Crowded(s)) return;
    const TMapObject& t = w.Trees[i];
    const TArea square{t.X, t.Y, 128, 128};
    const uint32_t color = Overlaps(body, square) ? kShadedTree : kWhite;
    if (!Overlaps(square, view)) continue;
    Queue(s, static_cast<int16_t>(t.Depth), &s.Textures->Tree, ScreenRect(w.ViewRect, t.X, t.Y, 128, 128),
          color, tPattern(t.Pattern), kBlendTexelColorAlpha);
  }
}

void QueueMarkers(TSprites& s, const TWorld& w) {
  if (w.Player.TargetX != -1) {
    Queue(s, kDepthMarker, s.Gui,
          ScreenRect(w.ViewRect, int64_t{w.Player.TargetX} - 8, int64_t{w.Player.TargetY} - 8, 16, 16),
          kWalkMarkerColor, kMarker, kBlendTexelColorAlpha);
  }
  // The tick has already taken away a refused click's marker that has been shown long enough.
  if (w.ClickRefused) {
    Queue(s, kDepthMarker, s.Gui,
          ScreenRect(w.ViewRect, int64_t{w.ClickX} - 8, int64_t{w.ClickY} - 8, 16, 16), kRefusedMarkerColor,
          kMarker, kBlendTexelColorAlpha);
  }
}

void QueuePlayer(TSprites& s, const TWorld& w) {
  Queue(s, kDepthPlayerLegs, &s.Textures->Man, TurnedSquare(400, 300, w.Player.WalkAngle), kSoldierTint,
        tPattern(w.Player.Frame), kBlendTexelColorAlpha);
  Queue(s, kDepthPlayerBody, &s.Textures->Man, TurnedSquare(400, 300, w.PlayerAimAngle), kSoldierTint,
        tPattern(SaturatingAdd(w.Player.Frame, kUpperBodyOffset)), kBlendTexelColorAlpha);
  if (s.View.MinimapShapes) {
    QueueMinimapPlus(s, w, w.Player.X, w.Player.Y, kWhite);
  } else {
    QueueMinimapDot(s, w, w.Player.X, w.Player.Y, kWhite);
  }
}

void QueueEnemies(TSprites& s, const TWorld& w) {
  const TArea view = ViewArea(w);
  const int32_t count = std::clamp(w.Enemies.Count, 0, kMaxEnemies);
  for (int32_t i = 0; i < count; ++i) {
    const TEnemy& e = w.Enemies.Items[i];
    if (Crowded(s)) return;
    const TArea square{int64_t{Rnd(e.X)} - 32, int64_t{Rnd(e.Y)} - 32, 64, 64};
    if (Overlaps(square, view)) {
      const int64_t cx = Rnd(e.X - w.ViewRect.Left);
      const int64_t cy = Rnd(e.Y - w.ViewRect.Top);
      if (e.HP >= 0) {
        Queue(s, kDepthEnemyLegs, &s.Textures->Man, TurnedSquare(cx, cy, e.WalkAngle), kSoldierTint,
              tPattern(e.Frame), kBlendTexelColorAlpha);
        Queue(s, kDepthEnemyBody, &s.Textures->Man, TurnedSquare(cx, cy, e.FaceAngle), kSoldierTint,
              tPattern(SaturatingAdd(e.Frame, kUpperBodyOffset)), kBlendTexelColorAlpha);
      } else {
        Queue(s, kDepthBullet, &s.Textures->Man, TurnedSquare(cx, cy, e.FaceAngle), kSoldierTint,
              tPattern(e.Frame), kBlendTexelColorAlpha);
      }
    }
    if (e.HP >= 0) QueueMinimapDot(s, w, e.X, e.Y, kEnemyDotColor);
  }
}

void QueueBloodSpots(TSprites& s, const TWorld& w) {
  const int32_t count = std::clamp(w.BloodSpots.Count, 0, kMaxBloodSpots);
  // A full list takes no more sprites: on a crowded frame the rest are not even looked at.
  for (int32_t i = 0; i < count && !Crowded(s); ++i)
    QueueBloodSpot(s, w, w.BloodSpots.Items[static_cast<size_t>(i)]);
}

void QueueBloodSpot(TSprites& s, const TWorld& w, const TBloodSpot& spot) {
  if (Crowded(s)) return;
  // The culling square reaches further right and down than left and up.
  if (!Overlaps(TArea{int64_t{spot.X} - 32, int64_t{spot.Y} - 32, 96, 96}, ViewArea(w))) return;
  static const TTexCoord kSplash = MakeTexCoord(0, 0, 64, 64, 0, false, false);
  Queue(s, kDepthBlood, &s.Textures->Blood,
        TurnedSquare(int64_t{spot.X} - w.ViewRect.Left, int64_t{spot.Y} - w.ViewRect.Top, spot.Angle),
        kBloodColor, kSplash, kBlendTexelColorAlpha);
}

void QueueMinimapFrame(TSprites& s) {
  const int32_t top = 600 - M - 6;
  Queue(s, kDepthMinimap, s.Gui, pRect4(0, top, M + 6, 3), kMinimapFrameColor, kSolidPatch,
        kBlendTexelColorAlpha);
  Queue(s, kDepthMinimap, s.Gui, pRect4(M + 3, top, 3, M + 6), kMinimapFrameColor, kSolidPatch,
        kBlendTexelColorAlpha);
  Queue(s, kDepthMinimap, s.Gui, pRect4(0, top, 3, M + 6), kMinimapFrameColor, kSolidPatch,
        kBlendTexelColorAlpha);
  Queue(s, kDepthMinimap, s.Gui, pRect4(0, 597, M + 6, 3), kMinimapFrameColor, kSolidPatch,
        kBlendTexelColorAlpha);
}

void FinishFrame(TSprites& s) {
  if (s.List != nullptr) s.List->Sort(0, s.List->Count() - 1);
}
