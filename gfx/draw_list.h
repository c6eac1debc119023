// The depth-sorted draw list: each tick describes every sprite of the frame as an item,
// the list is sorted by depth, and each render draws it in that order.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/types.h"

class TAGFImage;

struct TZBufferItem {
  int16_t Depth = 0;            // larger depths are drawn later, on top
  TAGFImage** Image = nullptr;  // the variable holding the texture, looked up at draw time
  TPoint4 Corners{};            // top-left, top-right, bottom-right, bottom-left
  TColor4 Colors{};             // $AABBGGRR per corner
  TTexCoord TexCoord{};
  int32_t Effect = 0;  // 0 opaque, 4 texel alpha, 5 texel alpha x colour alpha
};

class TPDR_ZBuffer {
 public:
  TPDR_ZBuffer() = default;  // not ready, nothing allocated

  void Init(int32_t capacity);  // ignored when ready or capacity <= 0
  void Release();               // not ready, slots freed; Count and Capacity keep their values
  // Dropped when not ready or full. The count is 16-bit: a list made larger than that still
  // stops at 65535 items.
  void Add(const TZBufferItem& item) {
    if (TZBufferItem* slot = Append()) *slot = item;
  }
  // The same as Add, for a caller that fills the new last item in place: nullptr when not ready
  // or full.
  TZBufferItem* Append() {
    if (!ready_ || count_ >= capacity_ || count_ == 65535) return nullptr;
    if (ordered_) PutInOrder();
    return &items_[count_++];
  }
  void Clear();
  int32_t Count() const { return count_; }
  int32_t Capacity() const { return capacity_; }
  bool Ready() const { return ready_; }
  void GetItem(int32_t index, TZBufferItem& item) const;
  // Quicksort with Hoare partitioning around the middle item's depth; equal depths land in
  // the order this exact scheme gives, so overlapping sprites stay stable frame to frame.
  void Sort(int32_t lo, int32_t hi);

  // What the sort moves around: the depth and where the item came from. The items themselves
  // (nearly 90 bytes each) stay where they were added.
  struct TSortKey {
    int16_t depth;
    int32_t index;
  };

 private:
  // Moves the items into the sorted order before the list changes again.
  void PutInOrder();

  // Scratch space kept between frames: sorting allocates nothing once it has grown. While
  // ordered_, position k of the list holds items_[keys_[k].index].
  std::vector<TSortKey> keys_;
  std::vector<TZBufferItem> sorted_;
  bool ordered_ = false;
  // Per length, where the sort's scheme sends the positions of a range of equal depths.
  std::vector<std::vector<uint16_t>> equalRuns_;
  std::vector<TSortKey> runScratch_;
  int32_t capacity_ = 0;
  std::vector<TZBufferItem> items_;
  uint16_t count_ = 0;
  bool ready_ = false;
};

TTexCoord MakeTexCoord(int32_t x, int32_t y, int32_t w, int32_t h, int32_t pattern, bool flipVertical,
                       bool mirrorHorizontal);
inline TZBufferItem MakeDrawItem(int16_t depth, TAGFImage** image, const TPoint4& corners,
                                 const TColor4& colors, const TTexCoord& texCoord, int32_t effect) {
  // Every field named, so nothing is zeroed first: this runs for every sprite of every frame.
  return TZBufferItem{depth, image, corners, colors, texCoord, effect};
}
// Game degrees (counter-clockwise) to the device's 1/256 turns (clockwise): rnd(-deg*256/360).
int32_t AngleToRotation(int32_t degrees);
