/*
 * Encodes a picture as a PNG in memory and writes byte buffers to disk. EncodePng emits the
 * signature, then the header, one chunk with all the pixels and an empty end chunk, each framed by
 * PutChunk.
 */
#include "tools/art/png_writer.h"

#include <zlib.h>

#include <fstream>
#include <stdexcept>

namespace {

// High byte first, as PNG wants its numbers.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  PutU32(out, static_cast<uint32_t>(data.size()));
  const size_t typeAt = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  // The checksum covers the type and the data but not the length, hence the start at typeAt.
  const uLong crc = crc32(0L, out.data() + typeAt, static_cast<uInt>(4 + data.size()));
  PutU32(out, static_cast<uint32_t>(crc));
}

}  // namespace

std::vector<uint8_t> EncodePng(const TBitmapEx& picture) {
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  PutU32(header, static_cast<uint32_t>(picture.Width));
  PutU32(header, static_cast<uint32_t>(picture.Height));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter set, no interlace
  PutChunk(out, "IHDR", header);

  // Each row starts with filter type 0: the bytes as they are.
  std::vector<uint8_t> raw;
  // One filter byte per row plus four per pixel: a 2 x 2 picture takes 2 * (2 * 4 + 1) = 18 bytes.
  raw.reserve(static_cast<size_t>(picture.Height) * (picture.Width * 4 + 1));
  for (int32_t y = 0; y < picture.Height; ++y) {
    raw.push_back(0);
    const uint8_t* row = picture.At(0, y);
    raw.insert(raw.end(), row, row + picture.Width * 4);
  }
  // Worst-case room going in; compress2 replaces it with the real length, to which the buffer is
  // then cut.
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK)
    throw std::runtime_error("PNG: deflate failed");
  packed.resize(packedSize);
  PutChunk(out, "IDAT", packed);
  PutChunk(out, "IEND", {});
  return out;
}

void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  // An existing file of that name is emptied first.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) throw std::runtime_error("cannot create " + path);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!file) throw std::runtime_error("cannot write " + path);
}
