#include "saves/saved_game_format.h"

#include <cstring>
#include <string>

#include "game/new_game.h"
#include "game/sprites.h"
#include "platform/byte_reader.h"
#include "platform/clock.h"
#include "platform/numeric.h"
#include "saves/saved_game.h"

namespace {

// Ground tiles are 384 px squares; the tile grid is exact only for multiples of that.
constexpr int32_t kTileSide = 384;
constexpr int32_t kMaxPattern = 15;
constexpr size_t kMapObjectWords = 4;
constexpr size_t kEnemyWords = 7;

class TWordWriter {
 public:
  void Put(int32_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    for (int shift = 0; shift < 32; shift += 8) bytes_.push_back(static_cast<uint8_t>(u >> shift));
  }
  std::vector<uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
};

// Reads words from the front; every read names the field so a short file says where it ends.
class TWordReader {
 public:
  explicit TWordReader(const std::vector<uint8_t>& bytes) : in_(bytes) {}

  int32_t Get(const char* field) {
    int32_t v = 0;
    if (!in_.I32(v)) throw ESaveError(std::string("the data ends before the ") + field);
    return v;
  }
  // Refuses a count before anything is allocated for it.
  int32_t GetCount(const char* what, int32_t capacity, size_t wordsPerRecord) {
    const int32_t n = Get((std::string(what) + " count").c_str());
    if (n < 0 || n > capacity) {
      throw ESaveError(std::string("the ") + what + " count " + std::to_string(n) + " lies outside 0 .. " +
                       std::to_string(capacity));
    }
    if (in_.Remaining() / 4 / wordsPerRecord < static_cast<size_t>(n)) {
      throw ESaveError(std::string("the data ends inside the ") + what + " records (" + std::to_string(n) +
                       " announced)");
    }
    return n;
  }

 private:
  TByteReader in_;
};

void PutMapObjects(TWordWriter& w, const std::vector<TMapObject>& objects) {
  w.Put(static_cast<int32_t>(objects.size()));
  for (const TMapObject& o : objects) {
    w.Put(o.X);
    w.Put(o.Y);
    w.Put(o.Depth);
    w.Put(o.Pattern);
  }
}

std::vector<TMapObject> GetMapObjects(TWordReader& r, const char* what) {
  std::vector<TMapObject> objects(r.GetCount(what, kMaxMapObjects, kMapObjectWords));
  for (TMapObject& o : objects) {
    o.X = r.Get("x");
    o.Y = r.Get("y");
    o.Depth = r.Get("depth");
    o.Pattern = r.Get("pattern");
  }
  return objects;
}

std::vector<TMapObject> CaptureMapObjects(const std::array<TMapObject, kMaxMapObjects>& items,
                                          int32_t count) {
  const int32_t n = count < 0 ? 0 : (count > kMaxMapObjects ? kMaxMapObjects : count);
  return std::vector<TMapObject>(items.begin(), items.begin() + n);
}

struct TMapBounds {
  int64_t Width, Height;

  bool PositionInside(int32_t rawX, int32_t rawY) const {  // stored positions are unsigned
    return static_cast<uint32_t>(rawX) <= Width + kSavedPositionSlack &&
           static_cast<uint32_t>(rawY) <= Height + kSavedPositionSlack;
  }
  bool PointInside(int32_t x, int32_t y) const {  // targets and sprite corners are signed
    return x >= -kSavedPositionSlack && x <= Width + kSavedPositionSlack && y >= -kSavedPositionSlack &&
           y <= Height + kSavedPositionSlack;
  }
};

void CheckMapSides(int32_t w, int32_t h) {
  if (w <= 0 || h <= 0 || w % kTileSide != 0 || h % kTileSide != 0) {
    throw ESaveError("the map size " + std::to_string(w) + " x " + std::to_string(h) +
                     " is not a positive multiple of 384");
  }
  if (static_cast<int64_t>(w) * h > INT32_MAX) {
    throw ESaveError("the map size " + std::to_string(w) + " x " + std::to_string(h) + " is too large");
  }
}

void CheckMapObjects(const std::vector<TMapObject>& objects, const TMapBounds& map, const char* what) {
  for (size_t i = 0; i < objects.size(); ++i) {
    const TMapObject& o = objects[i];
    if (!map.PointInside(o.X, o.Y)) {
      throw ESaveError(std::string(what) + " " + std::to_string(i) + " lies far outside the map");
    }
    if (o.Pattern < 0 || o.Pattern > kMaxPattern) {
      throw ESaveError(std::string(what) + " " + std::to_string(i) + " has pattern " +
                       std::to_string(o.Pattern) + ", not 0 .. 15");
    }
  }
}

}  // namespace

TSavedGame CaptureWorld() {
  TSavedGame g;
  g.MapWidth = World.MapWidth;
  g.MapHeight = World.MapHeight;
  g.PlayerHP = World.PlayerHP;
  g.PlayerX = RoundToInt(World.Player.X);
  g.PlayerY = RoundToInt(World.Player.Y);
  g.PlayerTargetX = World.Player.TargetX;
  g.PlayerTargetY = World.Player.TargetY;
  g.Rough = CaptureMapObjects(World.RoughPatches, World.RoughCount);
  g.Trees = CaptureMapObjects(World.Trees, World.TreeCount);
  const int32_t enemies =
      World.Enemies.Count < 0 ? 0 : (World.Enemies.Count > kMaxEnemies ? kMaxEnemies : World.Enemies.Count);
  for (int32_t i = 0; i < enemies; ++i) {
    const TEnemy& e = World.Enemies.Items[i];
    g.Enemies.push_back(
        {e.HP, RoundToInt(e.X), RoundToInt(e.Y), e.TargetX, e.TargetY, e.FaceAngle, e.WalkAngle});
  }
  return g;
}

std::vector<uint8_t> EncodeSavedGame(const TSavedGame& g) {
  TWordWriter w;
  w.Put(g.MapWidth);
  w.Put(g.MapHeight);
  w.Put(g.PlayerHP);
  w.Put(g.PlayerX);
  w.Put(g.PlayerY);
  w.Put(g.PlayerTargetX);
  w.Put(g.PlayerTargetY);
  PutMapObjects(w, g.Rough);
  PutMapObjects(w, g.Trees);
  w.Put(static_cast<int32_t>(g.Enemies.size()));
  for (const TSavedEnemy& e : g.Enemies) {
    // The facing angle comes before the walking angle in the file.
    for (int32_t v : {e.HP, e.X, e.Y, e.TargetX, e.TargetY, e.FaceAngle, e.WalkAngle}) w.Put(v);
  }
  return w.Take();
}

TSavedGame DecodeSavedGame(const std::vector<uint8_t>& bytes) {
  TWordReader r(bytes);
  TSavedGame g;
  g.MapWidth = r.Get("map width");
  g.MapHeight = r.Get("map height");
  g.PlayerHP = r.Get("player hit points");
  g.PlayerX = r.Get("player x");
  g.PlayerY = r.Get("player y");
  g.PlayerTargetX = r.Get("player target x");
  g.PlayerTargetY = r.Get("player target y");
  g.Rough = GetMapObjects(r, "rough patch");
  g.Trees = GetMapObjects(r, "tree");
  g.Enemies.resize(r.GetCount("enemy", kMaxEnemies, kEnemyWords));
  for (TSavedEnemy& e : g.Enemies) {
    e.HP = r.Get("enemy hit points");
    e.X = r.Get("enemy x");
    e.Y = r.Get("enemy y");
    e.TargetX = r.Get("enemy target x");
    e.TargetY = r.Get("enemy target y");
    e.FaceAngle = r.Get("enemy facing angle");
    e.WalkAngle = r.Get("enemy walking angle");
  }
  return g;
}

void ValidateSavedGame(const TSavedGame& g) {
  CheckMapSides(g.MapWidth, g.MapHeight);
  const TMapBounds map{g.MapWidth, g.MapHeight};
  // A lost game sets the hit points to 0 and cannot be saved, so negative ones are forged.
  if (g.PlayerHP < 0)
    throw ESaveError("the player's hit points " + std::to_string(g.PlayerHP) + " are negative");
  if (!map.PositionInside(g.PlayerX, g.PlayerY)) throw ESaveError("the player lies far outside the map");
  if (!map.PointInside(g.PlayerTargetX, g.PlayerTargetY)) {
    throw ESaveError("the player's walk target lies far outside the map");
  }
  CheckMapObjects(g.Rough, map, "rough patch");
  CheckMapObjects(g.Trees, map, "tree");
  for (size_t i = 0; i < g.Enemies.size(); ++i) {
    const TSavedEnemy& e = g.Enemies[i];
    if (!map.PositionInside(e.X, e.Y))
      throw ESaveError("enemy " + std::to_string(i) + " lies far outside the map");
    if (!map.PointInside(e.TargetX, e.TargetY)) {
      throw ESaveError("enemy " + std::to_string(i) + "'s walk target lies far outside the map");
    }
  }
}

void ApplySavedGame(const TSavedGame& g) {
  World.MapWidth = g.MapWidth;
  World.MapHeight = g.MapHeight;
  BuildGroundTiles();
  World.Bullets.Count = 0;
  World.BloodSpots.Count = 0;
  World.ShowItemBounds = false;
  World.GameWon = false;
  World.GameLost = false;

  World.PlayerHP = g.PlayerHP;
  World.Player.X = static_cast<double>(static_cast<uint32_t>(g.PlayerX));
  World.Player.Y = static_cast<double>(static_cast<uint32_t>(g.PlayerY));
  World.Player.TargetX = g.PlayerTargetX;
  World.Player.TargetY = g.PlayerTargetY;
  World.Player.Frame = 0;
  World.Player.AnimTick = GetTickCount();
  World.Player.StepTick = GetTickCount();

  std::copy(g.Rough.begin(), g.Rough.end(), World.RoughPatches.begin());
  World.RoughCount = static_cast<int32_t>(g.Rough.size());
  std::copy(g.Trees.begin(), g.Trees.end(), World.Trees.begin());
  World.TreeCount = static_cast<int32_t>(g.Trees.size());

  World.Enemies.Count = static_cast<int32_t>(g.Enemies.size());
  for (size_t i = 0; i < g.Enemies.size(); ++i) {
    const TSavedEnemy& s = g.Enemies[i];
    TEnemy& e = World.Enemies.Items[i];  // FireTick keeps what the slot held
    e.HP = s.HP;
    e.X = static_cast<double>(static_cast<uint32_t>(s.X));
    e.Y = static_cast<double>(static_cast<uint32_t>(s.Y));
    e.TargetX = s.TargetX;
    e.TargetY = s.TargetY;
    e.FaceAngle = s.FaceAngle;
    e.WalkAngle = s.WalkAngle;
    e.Speed = 2.0;
    e.StepTick = GetTickCount();
    e.Frame = 0;
    e.AnimTick = GetTickCount();
    e.AnimInterval = 20;
    if (e.HP <= 0) e.Frame = kDeadFrame;
  }
}
