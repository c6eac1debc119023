#include "game/world.h"

#include <algorithm>

TWorld World;

TPDR_ZBuffer* DrawList = nullptr;
TAGFImage* GroundTexture = nullptr;
TAGFImage* RoughTexture = nullptr;
TAGFImage* TreeTexture = nullptr;
TAGFImage* ManTexture = nullptr;
TAGFImage* BloodTexture = nullptr;
TCanvFont* GameFont = nullptr;

namespace {

// Shared by both lists: the later entries close the gap in order.
template <typename List>
void DeleteAt(List& list, int32_t index) {
  if (index < 0 || index >= list.Count) return;
  const int32_t last = std::min<int32_t>(list.Count, static_cast<int32_t>(list.Items.size()));
  if (index < last - 1) {
    std::move(list.Items.begin() + index + 1, list.Items.begin() + last, list.Items.begin() + index);
  }
  --list.Count;
}

}  // namespace

void TMapBulletArray::Delete(int32_t index) {
  DeleteAt(*this, index);
}
void TBloodArray::Delete(int32_t index) {
  DeleteAt(*this, index);
}

