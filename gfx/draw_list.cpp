#include "gfx/draw_list.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/numeric.h"

void TPDR_ZBuffer::Init(int32_t capacity) {
  if (ready_ || capacity <= 0) return;
  count_ = 0;
  capacity_ = capacity;
  items_.assign(static_cast<size_t>(capacity), TZBufferItem{});
  // Scratch for every length the list can reach, so that sorting allocates only when it first
  // meets a length.
  keys_.reserve(static_cast<size_t>(capacity));
  runScratch_.reserve(static_cast<size_t>(capacity));
  equalRuns_.resize(static_cast<size_t>(std::min(capacity, 65535)) + 1);
  ready_ = true;
}

void TPDR_ZBuffer::Release() {
  ready_ = false;
  ordered_ = false;
  items_.clear();
  items_.shrink_to_fit();
}

void TPDR_ZBuffer::Clear() {
  if (!ready_) return;
  count_ = 0;
  ordered_ = false;
}

void TPDR_ZBuffer::GetItem(int32_t index, TZBufferItem& item) const {
  if (!ready_ || index < 0 || index >= static_cast<int32_t>(items_.size())) return;
  const bool reordered = ordered_ && index < count_;
  item = items_[static_cast<size_t>(reordered ? keys_[static_cast<size_t>(index)].index : index)];
}

void TPDR_ZBuffer::PutInOrder() {
  if (!ordered_) return;
  ordered_ = false;
  sorted_.resize(count_);
  for (size_t k = 0; k < count_; ++k) sorted_[k] = items_[static_cast<size_t>(keys_[k].index)];
  std::copy(sorted_.begin(), sorted_.begin() + count_, items_.begin());
}

namespace {

// Hoare partitioning around the middle key's depth. The two parts of a partition are disjoint,
// so sorting the smaller one by recursion and the larger one in this loop gives the same order
// as sorting left then right, with the stack depth kept logarithmic.
//
// A range whose keys all have one depth (a frame full of bullets gives hundreds) is only ever
// rearranged by the scheme, never compared into another order: the positions it ends in depend
// on its length alone. `runs`, when given, keeps that arrangement per length, worked out once by
// the scheme itself, and applies it at once (through `scratch`, so that a sort of lengths met
// before allocates nothing).
struct TEqualRuns {
  std::vector<std::vector<uint16_t>>& arrangements;
  std::vector<TPDR_ZBuffer::TSortKey>& scratch;
};
void HoareSort(std::vector<TPDR_ZBuffer::TSortKey>& keys, int32_t lo, int32_t hi, const TEqualRuns* runs);

// Where the scheme sends each position of an all-equal range of length n.
const std::vector<uint16_t>& EqualRun(const TEqualRuns& runs, int32_t n) {
  if (runs.arrangements.size() <= static_cast<size_t>(n))
    runs.arrangements.resize(static_cast<size_t>(n) + 1);
  std::vector<uint16_t>& run = runs.arrangements[static_cast<size_t>(n)];
  if (run.empty()) {
    std::vector<TPDR_ZBuffer::TSortKey>& probe = runs.scratch;
    probe.resize(static_cast<size_t>(n));
    for (int32_t k = 0; k < n; ++k) probe[static_cast<size_t>(k)] = TPDR_ZBuffer::TSortKey{0, k};
    HoareSort(probe, 0, n - 1, nullptr);
    run.reserve(static_cast<size_t>(n));
    for (const auto& key : probe) run.push_back(static_cast<uint16_t>(key.index));
  }
  return run;
}

constexpr int32_t kShortestKeptRun = 16;

void HoareSort(std::vector<TPDR_ZBuffer::TSortKey>& keys, int32_t lo, int32_t hi, const TEqualRuns* runs) {
  while (lo < hi) {
    if (runs != nullptr && hi - lo + 1 >= kShortestKeptRun) {
      const int16_t first = keys[static_cast<size_t>(lo)].depth;
      int32_t k = lo + 1;
      while (k <= hi && keys[static_cast<size_t>(k)].depth == first) ++k;
      if (k > hi) {
        const std::vector<uint16_t>& run = EqualRun(*runs, hi - lo + 1);
        std::vector<TPDR_ZBuffer::TSortKey>& before = runs->scratch;
        before.assign(keys.begin() + lo, keys.begin() + hi + 1);
        for (size_t p = 0; p < run.size(); ++p) keys[static_cast<size_t>(lo) + p] = before[run[p]];
        return;
      }
    }
    const int16_t pivot = keys[static_cast<size_t>(lo + (hi - lo) / 2)].depth;
    int32_t i = lo;
    int32_t j = hi;
    while (i <= j) {
      while (keys[static_cast<size_t>(i)].depth < pivot) ++i;
      while (keys[static_cast<size_t>(j)].depth > pivot) --j;
      if (i <= j) {
        std::swap(keys[static_cast<size_t>(i)], keys[static_cast<size_t>(j)]);
        ++i;
        --j;
      }
    }
    if (j - lo < hi - i) {
      if (j > lo) HoareSort(keys, lo, j, runs);
      lo = i;
    } else {
      if (i < hi) HoareSort(keys, i, hi, runs);
      hi = j;
    }
  }
}

}  // namespace

void TPDR_ZBuffer::Sort(int32_t lo, int32_t hi) {
  if (!ready_ || count_ == 0) return;
  lo = std::max(lo, 0);
  hi = std::min(hi, static_cast<int32_t>(count_) - 1);
  if (lo >= hi) return;
  PutInOrder();
  // Only the keys move; the items stay where they were added and are read through the keys
  // until the next change of the list.
  keys_.resize(count_);
  for (int32_t k = 0; k < count_; ++k)
    keys_[static_cast<size_t>(k)] = TSortKey{items_[static_cast<size_t>(k)].Depth, k};
  const TEqualRuns runs{equalRuns_, runScratch_};
  HoareSort(keys_, lo, hi, &runs);
  ordered_ = true;
}

TTexCoord MakeTexCoord(int32_t x, int32_t y, int32_t w, int32_t h, int32_t pattern, bool flipVertical,
                       bool mirrorHorizontal) {
  TTexCoord t;
  t.Pattern = pattern;
  t.SrcLeft = x;
  t.SrcTop = y;
  t.SrcRight = SaturatingAdd(x, w);
  t.SrcBottom = SaturatingAdd(y, h);
  t.FlipVertical = flipVertical;
  t.MirrorHorizontal = mirrorHorizontal;
  return t;
}

int32_t AngleToRotation(int32_t degrees) {
  // Every sprite of every frame comes through here, so it is worked in integers, exactly:
  // -deg*256/360 is -32*deg/45, never a half (2*32*deg is even, 45 odd), so rounding it to the
  // nearest is floor((2*32*deg + 45) / 90), and its size is under 2^31.
  const int64_t twice = -64 * int64_t{degrees} + 45;
  const int64_t floored = twice >= 0 ? twice / 90 : -((-twice + 89) / 90);
  return static_cast<int32_t>(floored);
}
