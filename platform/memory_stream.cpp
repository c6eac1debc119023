/*
 * Reads and writes share one position, so bytes just written can be read back only after the
 * position is moved back.
 */
#include "platform/memory_stream.h"

#include <algorithm>
#include <cstring>

void TMemoryStream::Write(const void* src, size_t n) {
  if (n == 0) return;
  // A write inside the data overwrites it; one that starts past the end leaves zeros in the gap.
  if (pos_ + n > data_.size()) data_.resize(pos_ + n);
  std::memcpy(data_.data() + pos_, src, n);
  pos_ += n;
}

size_t TMemoryStream::Read(void* dst, size_t n) {
  // SetPosition may have gone past the end, where the subtraction below would wrap.
  if (pos_ >= data_.size()) return 0;
  const size_t count = std::min(n, data_.size() - pos_);
  std::memcpy(dst, data_.data() + pos_, count);
  pos_ += count;
  return count;
}

void TMemoryStream::Assign(std::vector<uint8_t> bytes) {
  data_ = std::move(bytes);
  pos_ = 0;
}

void TMemoryStream::Clear() {
  data_.clear();
  pos_ = 0;
}

void TMemoryStream::WriteInt32(int32_t v) { WriteUInt32(static_cast<uint32_t>(v)); }

void TMemoryStream::WriteUInt16(uint16_t v) {
  const uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
  Write(b, 2);
}

void TMemoryStream::WriteUInt32(uint32_t v) {
  // Shifts make the order independent of the machine: 0x01020304 is stored as 04 03 02 01.
  const uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                        static_cast<uint8_t>(v >> 24)};
  Write(b, 4);
}
