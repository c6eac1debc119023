#include "game/world_hash.h"

#include <algorithm>
#include <bit>

#include "game/world.h"
#include "platform/bit_cast.h"

namespace {

class THasher {
 public:
  void Word(uint64_t w) {
    h_ ^= w * kMul1;
    h_ = std::rotl(h_, 29) * kMul2;
  }
  void Int(int32_t v) { Word(static_cast<uint32_t>(v)); }
  void Stamp(uint32_t v) { Word(v); }
  void Bool(bool v) { Word(v ? 1 : 0); }
  void Real(double v) { Word(BitCast<uint64_t>(v)); }
  // As sign, exponent and significand, the value being 0.significand * 2^exponent with the
  // significand's top bit set: the very words, read from the stored form, that frexp would give.
  void Real(TExtended v) {
    if (v.IsNaN()) return Words(kNaNMark, 0, 0);
    const TSoftExtended bits = v.Bits();
    const uint64_t sign = bits.SignExponent >> 15;
    const int32_t biased = bits.SignExponent & 0x7FFF;
    if (biased == 0x7FFF) return Words(sign, kInfinityMark, 0);
    if (bits.Significand == 0) return Words(sign, 0, 0);
    // Denormals take the exponent 1, as the x87 reads them, and are brought to the top bit.
    const int shift = std::countl_zero(bits.Significand);
    const int32_t exponent = (biased == 0 ? 1 : biased) - 16382 - shift;
    Words(sign, static_cast<uint32_t>(exponent), bits.Significand << shift);
  }
  uint64_t Value() const {
    // The finishing mix of SplitMix64: every input bit reaches every output bit.
    uint64_t z = h_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }

 private:
  static constexpr uint64_t kMul1 = 0x9E3779B97F4A7C15ull;
  static constexpr uint64_t kMul2 = 0xC2B2AE3D27D4EB4Full;
  static constexpr uint64_t kNaNMark = 2;
  static constexpr uint64_t kInfinityMark = 0x10000;  // beyond any finite exponent

  void Words(uint64_t a, uint64_t b, uint64_t c) {
    Word(a);
    Word(b);
    Word(c);
  }

  uint64_t h_ = 0x5652454320484153ull;
};

// The records of a list in use: its count clamped to the list's capacity, so that a damaged
// count never reads past the list.
size_t InUse(int32_t count, size_t capacity) {
  return count <= 0 ? 0 : std::min(static_cast<size_t>(count), capacity);
}

void HashMapObjects(THasher& h, const std::array<TMapObject, kMaxMapObjects>& items, int32_t count) {
  h.Int(count);
  for (size_t i = 0; i < InUse(count, items.size()); ++i) {
    const TMapObject& o = items[i];
    h.Int(o.X);
    h.Int(o.Y);
    h.Int(o.Depth);
    h.Int(o.Pattern);
  }
}

void HashSoldier(THasher& h, const TSoldier& s) {
  h.Real(s.X);
  h.Real(s.Y);
  h.Real(s.Speed);
  h.Int(s.TargetX);
  h.Int(s.TargetY);
  h.Stamp(s.StepTick);
  h.Int(s.Frame);
  h.Stamp(s.AnimTick);
  h.Int(s.AnimInterval);
  h.Int(s.WalkAngle);
}

void HashEnemies(THasher& h, const TEnemyArray& enemies) {
  h.Int(enemies.Count);
  const size_t used = InUse(enemies.Count, enemies.Items.size());
  for (size_t i = 0; i < enemies.Items.size(); ++i) {
    const TEnemy& e = enemies.Items[i];
    if (i < used) {
      HashSoldier(h, e);
      h.Int(e.HP);
      h.Int(e.FaceAngle);
    }
    h.Stamp(e.FireTick);
    h.Bool(e.HasFired);
  }
}

void HashBullets(THasher& h, const TMapBulletArray& bullets) {
  h.Int(bullets.Count);
  for (size_t i = 0; i < InUse(bullets.Count, bullets.Items.size()); ++i) {
    const TMapBullet& b = bullets.Items[i];
    h.Word(b.Owner);
    h.Real(b.StepX);
    h.Real(b.StepY);
    h.Real(b.X);
    h.Real(b.Y);
    h.Real(b.Travelled);
  }
}

void HashBlood(THasher& h, const TBloodArray& blood) {
  h.Int(blood.Count);
  for (size_t i = 0; i < InUse(blood.Count, blood.Items.size()); ++i) {
    const TBloodSpot& s = blood.Items[i];
    h.Int(s.X);
    h.Int(s.Y);
    h.Int(s.Angle);
    h.Stamp(s.Tick);
  }
}

}  // namespace

uint64_t WorldHash(const TWorld& w) {
  THasher h;
  h.Int(w.MapWidth);
  h.Int(w.MapHeight);
  h.Word(w.GroundTiles.size());
  for (const TPoint& p : w.GroundTiles) {
    h.Int(p.X);
    h.Int(p.Y);
  }
  HashMapObjects(h, w.RoughPatches, w.RoughCount);
  HashMapObjects(h, w.Trees, w.TreeCount);

  h.Bool(w.ClickRefused);
  h.Int(w.ClickX);
  h.Int(w.ClickY);
  h.Stamp(w.ClickTick);

  HashSoldier(h, w.Player);
  h.Int(w.PlayerHP);
  h.Int(w.PlayerAimAngle);

  HashEnemies(h, w.Enemies);
  HashBullets(h, w.Bullets);
  HashBlood(h, w.BloodSpots);

  h.Int(w.ViewRect.Left);
  h.Int(w.ViewRect.Top);
  h.Int(w.ViewRect.Right);
  h.Int(w.ViewRect.Bottom);
  h.Bool(w.ShowItemBounds);
  h.Bool(w.GameWon);
  h.Bool(w.GameLost);
  h.Int(w.MouseX);
  h.Int(w.MouseY);
  return h.Value();
}
