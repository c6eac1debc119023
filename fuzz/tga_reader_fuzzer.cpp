// Feeds arbitrary bytes to the Tga picture reader.
#include <cstddef>
#include <cstdint>

#include "platform/bitmap_ex.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    const TBitmapEx picture = DecodeTga(data, size, "fuzz");
    if (picture.Pixels.size() != static_cast<size_t>(picture.Width) * picture.Height * 4) __builtin_trap();
  } catch (const EPictureError&) {
  }
  return 0;
}
