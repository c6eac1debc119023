// Feeds arbitrary bytes to the glyph font loader (no device: the texture keeps its texels
// in memory only) and measures a text with whatever loaded.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "gfx/canv_font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TCanvFont font(nullptr);
  TMemoryStream stream(std::vector<uint8_t>(data, data + size));
  try {
    font.LoadFromStream(stream);
    (void)font.TextWidth("Fuzz", 384);
    (void)font.TextHeight("Fuzz", 768);
  } catch (const std::runtime_error&) {
  }
  font.Release();
  return 0;
}
