// The readable world snapshot the replay hashes. Reals are written as their exact bits in a
// fixed hexadecimal form of our own (no printf %a, whose form differs between C libraries), so
// the text, and with it the hash, is the same on every platform.
#include <cstring>
#include <optional>
#include <string>

#include "game/world.h"
#include "gfx/draw_list.h"
#include "game/game_scene.h"
#include "platform/random.h"
#include "tools/replay/replay.h"

namespace {

std::string Hex(uint64_t v, int digits) {
  static const char kDigits[] = "0123456789abcdef";
  std::string s(static_cast<size_t>(digits), '0');
  for (int i = digits - 1; i >= 0; --i, v >>= 4) s[static_cast<size_t>(i)] = kDigits[v & 15];
  return s;
}

// sign, significand bits and binary exponent: "+1.0000000000000p+0"-like but from raw fields.
std::string Real(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  const bool negative = bits >> 63;
  const int64_t exponent = static_cast<int64_t>((bits >> 52) & 0x7FF);
  const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
  std::string s = negative ? "-" : "";
  if (exponent == 0 && fraction == 0) return s + "0";
  if (exponent == 0x7FF) return s + (fraction == 0 ? "inf" : "nan");
  const bool subnormal = exponent == 0;
  s += subnormal ? "0x0." : "0x1.";
  s += Hex(fraction, 13);
  const int64_t e = subnormal ? -1022 : exponent - 1023;
  return s + "p" + std::to_string(e);
}

// x87 extended: a 64-bit significand with its integer bit, 15 exponent bits and the sign.
std::string Real(TExtended v) {
  const TSoftExtended bits = v.Bits();
  const bool negative = bits.SignExponent >> 15;
  const int64_t exponent = bits.SignExponent & 0x7FFF;
  std::string s = negative ? "-" : "";
  if (bits.Significand == 0) return s + "0";
  return s + "0x" + Hex(bits.Significand, 16) + "p" + std::to_string(exponent - 16383 - 63);
}

std::string Int(int64_t v) { return std::to_string(v); }

// How tick stamps are written: as the game holds them, or as the milliseconds from an origin
// (negative before it), so that runs started from different tick counts read alike.
struct TStamps {
  std::optional<uint32_t> Origin;
  std::string operator()(uint32_t stamp) const {
    return Origin ? Int(static_cast<int32_t>(stamp - *Origin)) : Int(stamp);
  }
  // A stamp the game reads only while `read` holds.
  std::string Readable(uint32_t stamp, bool read) const { return Origin && !read ? "none" : (*this)(stamp); }
};

// The last shot. HasFired goes with a non-zero FireTick in every game but one whose enemy fired
// at tick 0 exactly; only such a stamp says so, so the text of every other world stays as it was.
std::string FireTick(const TEnemy& e, const TStamps& stamp) {
  const std::string text = stamp.Readable(e.FireTick, e.HasFired);
  if (stamp.Origin || e.HasFired == (e.FireTick != 0)) return text;
  return text + (e.HasFired ? ",fired" : ",unfired");
}

struct TLines {
  std::string text;
  void Var(const char* name, const std::string& value) { text += std::string(name) + "=" + value + "\n"; }
};

std::string Rect(const TRect& r) {
  return Int(r.Left) + "," + Int(r.Top) + "," + Int(r.Right) + "," + Int(r.Bottom);
}

std::string MapObject(const char* list, int32_t i, const TMapObject& o) {
  return std::string(list) + "[" + Int(i) + "] X=" + Int(o.X) + " Y=" + Int(o.Y) + " Depth=" + Int(o.Depth) +
         " Pattern=" + Int(o.Pattern) + "\n";
}

std::string Enemy(int32_t i, const TEnemy& e, const TStamps& stamp) {
  return "Enemies[" + Int(i) + "] HP=" + Int(e.HP) + " X=" + Real(e.X) + " Y=" + Real(e.Y) +
         " Speed=" + Real(e.Speed) + " TargetX=" + Int(e.TargetX) + " TargetY=" + Int(e.TargetY) +
         " StepTick=" + stamp(e.StepTick) + " Frame=" + Int(e.Frame) + " AnimTick=" + stamp(e.AnimTick) +
         " AnimInterval=" + Int(e.AnimInterval) + " WalkAngle=" + Int(e.WalkAngle) +
         " FaceAngle=" + Int(e.FaceAngle) + " FireTick=" + FireTick(e, stamp) + "\n";
}

std::string Bullet(int32_t i, const TMapBullet& b) {
  return "Bullets[" + Int(i) + "] Owner=" + Int(b.Owner) + " StepX=" + Real(b.StepX) + " StepY=" + Real(b.StepY) +
         " X=" + Real(b.X) + " Y=" + Real(b.Y) + " Travelled=" + Real(b.Travelled) + "\n";
}

std::string Blood(int32_t i, const TBloodSpot& s, const TStamps& stamp) {
  return "BloodSpots[" + Int(i) + "] X=" + Int(s.X) + " Y=" + Int(s.Y) + " Angle=" + Int(s.Angle) +
         " Tick=" + stamp(s.Tick) + "\n";
}

const char* ImageName(TAGFImage* const* image, const TGameTextures& t, TAGFImage* const* gui) {
  if (image == nullptr) return "none";
  if (image == &t.Ground) return "Ground";
  if (image == &t.Rough) return "Rough";
  if (image == &t.Tree) return "Tree";
  if (image == &t.Man) return "Man";
  if (image == &t.Blood) return "Blood";
  if (image == gui) return "Gui";
  return "other";
}

std::string DrawItem(int32_t i, const TZBufferItem& item, const TGameTextures& textures, TAGFImage* const* gui) {
  std::string s = "DrawList[" + Int(i) + "] Depth=" + Int(item.Depth) + " Image=" + ImageName(item.Image, textures, gui) +
                  " Corners=";
  for (size_t k = 0; k < 4; ++k) s += (k ? ";" : "") + Int(item.Corners[k].X) + "," + Int(item.Corners[k].Y);
  s += " Colors=";
  for (size_t k = 0; k < 4; ++k) s += (k ? ";" : "") + Hex(item.Colors[k], 8);
  const TTexCoord& t = item.TexCoord;
  s += " Tex=" + Int(t.Pattern) + "," + Int(t.SrcLeft) + "," + Int(t.SrcTop) + "," + Int(t.SrcRight) + "," +
       Int(t.SrcBottom) + "," + Int(t.FlipVertical) + "," + Int(t.MirrorHorizontal);
  return s + " Effect=" + Int(item.Effect) + "\n";
}

}  // namespace

std::string WorldSnapshotText(TSceneId scene, const TGameScene& game, TAGFImage* const* gui,
                              std::optional<uint32_t> tickOrigin) {
  const TWorld& w = game.World;
  const TStamps stamp{tickOrigin};
  TLines l;
  l.Var("Scene", Int(static_cast<int64_t>(scene)));
  l.Var("RandomState", Hex(RandomState(), 16));
  l.Var("MapWidth", Int(w.MapWidth));
  l.Var("MapHeight", Int(w.MapHeight));
  std::string tiles;
  for (const TPoint& p : w.GroundTiles) tiles += (tiles.empty() ? "" : ";") + Int(p.X) + "," + Int(p.Y);
  l.Var("GroundTiles", tiles);
  l.Var("RoughCount", Int(w.RoughCount));
  l.Var("TreeCount", Int(w.TreeCount));
  l.Var("ClickRefused", Int(w.ClickRefused));
  l.Var("ClickX", Int(w.ClickX));
  l.Var("ClickY", Int(w.ClickY));
  l.Var("ClickTick", stamp.Readable(w.ClickTick, w.ClickRefused));
  l.Var("PlayerHP", Int(w.PlayerHP));
  l.Var("PlayerX", Real(w.Player.X));
  l.Var("PlayerY", Real(w.Player.Y));
  l.Var("PlayerSpeed", Real(w.Player.Speed));
  l.Var("PlayerTargetX", Int(w.Player.TargetX));
  l.Var("PlayerTargetY", Int(w.Player.TargetY));
  l.Var("PlayerStepTick", stamp(w.Player.StepTick));
  l.Var("PlayerFrame", Int(w.Player.Frame));
  l.Var("PlayerAnimTick", stamp(w.Player.AnimTick));
  l.Var("PlayerAnimInterval", Int(w.Player.AnimInterval));
  l.Var("PlayerWalkAngle", Int(w.Player.WalkAngle));
  l.Var("PlayerAimAngle", Int(w.PlayerAimAngle));
  l.Var("ViewRect", Rect(w.ViewRect));
  l.Var("ShowItemBounds", Int(w.ShowItemBounds));
  l.Var("GameWon", Int(w.GameWon));
  l.Var("GameLost", Int(w.GameLost));
  l.Var("MouseX", Int(w.MouseX));
  l.Var("MouseY", Int(w.MouseY));
  for (int32_t i = 0; i < w.RoughCount && i < kMaxMapObjects; ++i)
    l.text += MapObject("RoughPatches", i, w.RoughPatches[i]);
  for (int32_t i = 0; i < w.TreeCount && i < kMaxMapObjects; ++i) l.text += MapObject("Trees", i, w.Trees[i]);
  l.Var("Enemies.Count", Int(w.Enemies.Count));
  for (int32_t i = 0; i < w.Enemies.Count && i < kMaxEnemies; ++i) l.text += Enemy(i, w.Enemies.Items[i], stamp);
  l.Var("Bullets.Count", Int(w.Bullets.Count));
  for (int32_t i = 0; i < w.Bullets.Count && i < kMaxBullets; ++i) l.text += Bullet(i, w.Bullets.Items[i]);
  l.Var("BloodSpots.Count", Int(w.BloodSpots.Count));
  for (int32_t i = 0; i < w.BloodSpots.Count && i < kMaxBloodSpots; ++i)
    l.text += Blood(i, w.BloodSpots.Items[static_cast<size_t>(i)], stamp);
  if (const TPDR_ZBuffer* list = &game.DrawList(); list->Ready()) {
    l.Var("DrawList.Count", Int(list->Count()));
    TZBufferItem item;
    for (int32_t i = 0; i < list->Count(); ++i) {
      list->GetItem(i, item);
      l.text += DrawItem(i, item, game.Textures(), gui);
    }
  }
  return l.text;
}
