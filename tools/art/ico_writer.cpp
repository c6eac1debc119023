/*
 * Packs ready-made PNG images into one icon file: a header, a directory of fixed-size entries,
 * then the image bytes. The directory comes before the data it points to, so EncodeIco works out
 * each offset from the sizes alone.
 */
#include "tools/art/ico_writer.h"

#include <stdexcept>

namespace {

// Low byte first: 0x1234 becomes 34 12.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

}  // namespace

std::vector<uint8_t> EncodeIco(const std::vector<std::vector<uint8_t>>& pngs, const std::vector<int>& sides) {
  if (pngs.size() != sides.size() || pngs.empty() || pngs.size() > 0xFFFF)
    throw std::invalid_argument("an icon file needs one side per image");
  constexpr uint32_t kHeader = 6, kEntry = 16;
  std::vector<uint8_t> out;
  Put16(out, 0);  // reserved
  Put16(out, 1);  // an icon, not a cursor
  Put16(out, uint32_t(pngs.size()));
  // Two images put the first at 6 + 2 * 16 = 38; if it has 1000 bytes, the second starts at 1038.
  uint32_t offset = kHeader + kEntry * uint32_t(pngs.size());
  for (size_t i = 0; i < pngs.size(); ++i) {
    const int side = sides[i];
    if (side < 1 || side > 256) throw std::invalid_argument("icon sides run from 1 to 256 pixels");
    out.push_back(uint8_t(side == 256 ? 0 : side));  // 0 stands for 256
    out.push_back(uint8_t(side == 256 ? 0 : side));
    out.push_back(0);  // no palette
    out.push_back(0);  // reserved
    Put16(out, 1);     // colour planes
    Put16(out, 32);    // bits per pixel
    Put32(out, uint32_t(pngs[i].size()));
    Put32(out, offset);
    offset += uint32_t(pngs[i].size());
  }
  // Must keep the order of the directory entries, or their offsets point to the wrong images.
  for (const auto& png : pngs) out.insert(out.end(), png.begin(), png.end());
  return out;
}
