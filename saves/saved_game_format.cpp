#include "saves/saved_game_format.h"

#include <iterator>
#include <span>
#include <string>
#include <tuple>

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

// "tree 3": how a rejection names one record of a list.
std::string RecordLabel(const char* list, size_t index) {
  return std::string(list) + " " + std::to_string(index);
}

void CheckMapObject(const TMapObject& o, const TMapBounds& map, const char* list, size_t index) {
  if (!map.PointInside(o.X, o.Y)) throw ESaveError(RecordLabel(list, index) + " lies far outside the map");
  if (o.Pattern < 0 || o.Pattern > kMaxPattern) {
    throw ESaveError(RecordLabel(list, index) + " has pattern " + std::to_string(o.Pattern) +
                     ", not 0 .. 15");
  }
}

void CheckEnemy(const TSavedEnemy& e, const TMapBounds& map, const char* list, size_t index) {
  if (!map.PositionInside(e.X, e.Y)) throw ESaveError(RecordLabel(list, index) + " lies far outside the map");
  if (!map.PointInside(e.TargetX, e.TargetY)) {
    throw ESaveError(RecordLabel(list, index) + "'s walk target lies far outside the map");
  }
}

// One 32-bit word of a record: what a short file says it ends before, and where the word
// lives in the record.
template <class Record>
struct TWordField {
  const char* Name;
  int32_t Record::*Member;
};

// A counted list: a count word, then that many records, each its fields' words in order.
// Name is the list's word in every message about it ("the tree count", "tree 3 ...").
template <class Item>
struct TListField {
  const char* Name;
  std::vector<Item> TSavedGame::*Member;
  int32_t Capacity;
  std::span<const TWordField<Item>> Fields;
  // Rejects a record no game could have written.
  void (*Check)(const Item& item, const TMapBounds& map, const char* list, size_t index);
};

// The file's layout, in file order: the header's words, then the lists. The writer and the
// reader both walk these tables, so a field's place in the file is stated here alone.
constexpr TWordField<TSavedGame> kHeaderFields[] = {
    {"map width", &TSavedGame::MapWidth},
    {"map height", &TSavedGame::MapHeight},
    {"player hit points", &TSavedGame::PlayerHP},
    {"player x", &TSavedGame::PlayerX},
    {"player y", &TSavedGame::PlayerY},
    {"player target x", &TSavedGame::PlayerTargetX},
    {"player target y", &TSavedGame::PlayerTargetY},
};
constexpr TWordField<TMapObject> kMapObjectFields[] = {
    {"x", &TMapObject::X},
    {"y", &TMapObject::Y},
    {"depth", &TMapObject::Depth},
    {"pattern", &TMapObject::Pattern},
};
// The facing angle comes before the walking angle in the file.
constexpr TWordField<TSavedEnemy> kEnemyFields[] = {
    {"enemy hit points", &TSavedEnemy::HP},
    {"enemy x", &TSavedEnemy::X},
    {"enemy y", &TSavedEnemy::Y},
    {"enemy target x", &TSavedEnemy::TargetX},
    {"enemy target y", &TSavedEnemy::TargetY},
    {"enemy facing angle", &TSavedEnemy::FaceAngle},
    {"enemy walking angle", &TSavedEnemy::WalkAngle},
};
constexpr auto kLists = std::make_tuple(
    TListField<TMapObject>{"rough patch", &TSavedGame::Rough, kMaxMapObjects, kMapObjectFields,
                           CheckMapObject},
    TListField<TMapObject>{"tree", &TSavedGame::Trees, kMaxMapObjects, kMapObjectFields, CheckMapObject},
    TListField<TSavedEnemy>{"enemy", &TSavedGame::Enemies, kMaxEnemies, kEnemyFields, CheckEnemy});

// The sizes saved_game_format.h promises its callers.
static_assert(4 * (std::size(kHeaderFields) + std::tuple_size_v<decltype(kLists)>) == 40);
static_assert(4 * std::size(kMapObjectFields) == 16);
static_assert(4 * std::size(kEnemyFields) == 28);

// Calls visit(list) for each list, in file order.
template <class Visit>
void ForEachList(Visit&& visit) {
  std::apply([&](const auto&... list) { (visit(list), ...); }, kLists);
}

class TWordWriter {
 public:
  void Put(int32_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    for (int shift = 0; shift < 32; shift += 8) bytes_.push_back(static_cast<uint8_t>(u >> shift));
  }
  template <class Record>
  void PutFields(const Record& record, std::span<const TWordField<Record>> fields) {
    for (const TWordField<Record>& f : fields) Put(record.*f.Member);
  }
  template <class Item>
  void PutList(const std::vector<Item>& items, const TListField<Item>& list) {
    Put(static_cast<int32_t>(items.size()));
    for (const Item& item : items) PutFields(item, list.Fields);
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
  template <class Record>
  void GetFields(Record& record, std::span<const TWordField<Record>> fields) {
    for (const TWordField<Record>& f : fields) record.*f.Member = Get(f.Name);
  }
  template <class Item>
  void GetList(std::vector<Item>& items, const TListField<Item>& list) {
    items.resize(GetCount(list.Name, list.Capacity, list.Fields.size()));
    for (Item& item : items) GetFields(item, list.Fields);
  }

 private:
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

  TByteReader in_;
};

std::vector<TMapObject> CaptureMapObjects(const std::array<TMapObject, kMaxMapObjects>& items,
                                          int32_t count) {
  const int32_t n = count < 0 ? 0 : (count > kMaxMapObjects ? kMaxMapObjects : count);
  return std::vector<TMapObject>(items.begin(), items.begin() + n);
}

void CheckMapSides(int32_t w, int32_t h) {
  if (w <= 0 || h <= 0 || w % kTileSide != 0 || h % kTileSide != 0) {
    throw ESaveError("the map size " + std::to_string(w) + " x " + std::to_string(h) +
                     " is not a positive multiple of 384");
  }
  if (static_cast<int64_t>(w) * h > INT32_MAX) {
    throw ESaveError("the map size " + std::to_string(w) + " x " + std::to_string(h) + " is too large");
  }
}

}  // namespace

TSavedGame CaptureWorld(const TWorld& w) {
  TSavedGame g;
  g.MapWidth = w.MapWidth;
  g.MapHeight = w.MapHeight;
  g.PlayerHP = w.PlayerHP;
  g.PlayerX = RoundToInt(w.Player.X);
  g.PlayerY = RoundToInt(w.Player.Y);
  g.PlayerTargetX = w.Player.TargetX;
  g.PlayerTargetY = w.Player.TargetY;
  g.Rough = CaptureMapObjects(w.RoughPatches, w.RoughCount);
  g.Trees = CaptureMapObjects(w.Trees, w.TreeCount);
  const int32_t enemies =
      w.Enemies.Count < 0 ? 0 : (w.Enemies.Count > kMaxEnemies ? kMaxEnemies : w.Enemies.Count);
  for (int32_t i = 0; i < enemies; ++i) {
    const TEnemy& e = w.Enemies.Items[i];
    g.Enemies.push_back(
        {e.HP, RoundToInt(e.X), RoundToInt(e.Y), e.TargetX, e.TargetY, e.FaceAngle, e.WalkAngle});
  }
  return g;
}

std::vector<uint8_t> EncodeSavedGame(const TSavedGame& g) {
  TWordWriter w;
  w.PutFields<TSavedGame>(g, kHeaderFields);
  ForEachList([&](const auto& list) { w.PutList(g.*list.Member, list); });
  return w.Take();
}

TSavedGame DecodeSavedGame(const std::vector<uint8_t>& bytes) {
  TWordReader r(bytes);
  TSavedGame g;
  r.GetFields<TSavedGame>(g, kHeaderFields);
  ForEachList([&](const auto& list) { r.GetList(g.*list.Member, list); });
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
  ForEachList([&](const auto& list) {
    const auto& items = g.*list.Member;
    for (size_t i = 0; i < items.size(); ++i) list.Check(items[i], map, list.Name, i);
  });
}

void ApplySavedGame(TWorld& w, const TSavedGame& g) {
  w.MapWidth = g.MapWidth;
  w.MapHeight = g.MapHeight;
  BuildGroundTiles(w);
  w.Bullets.Count = 0;
  w.BloodSpots.Count = 0;
  w.ShowItemBounds = false;
  w.GameWon = false;
  w.GameLost = false;

  w.PlayerHP = g.PlayerHP;
  w.Player.X = static_cast<double>(static_cast<uint32_t>(g.PlayerX));
  w.Player.Y = static_cast<double>(static_cast<uint32_t>(g.PlayerY));
  w.Player.TargetX = g.PlayerTargetX;
  w.Player.TargetY = g.PlayerTargetY;
  w.Player.Frame = 0;
  w.Player.AnimTick = GetTickCount();
  w.Player.StepTick = GetTickCount();

  std::copy(g.Rough.begin(), g.Rough.end(), w.RoughPatches.begin());
  w.RoughCount = static_cast<int32_t>(g.Rough.size());
  std::copy(g.Trees.begin(), g.Trees.end(), w.Trees.begin());
  w.TreeCount = static_cast<int32_t>(g.Trees.size());

  w.Enemies.Count = static_cast<int32_t>(g.Enemies.size());
  for (size_t i = 0; i < g.Enemies.size(); ++i) {
    const TSavedEnemy& s = g.Enemies[i];
    TEnemy& e = w.Enemies.Items[i];  // FireTick keeps what the slot held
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
