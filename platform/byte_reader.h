// Bounds-checked reading of little-endian data from the front of a byte range, shared by the
// readers of every binary file the game loads (pictures, glyph fonts, saved games). A read
// that would pass the end returns false and moves nothing; each caller then throws its own
// error in its own words, so the bounds are checked in one place and the messages stay
// where the file formats are known.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Unchecked loads, for bytes a reader has already made sure of.
inline uint16_t LoadLE16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t LoadLE32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

class TByteReader {
 public:
  TByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  explicit TByteReader(const std::vector<uint8_t>& bytes) : TByteReader(bytes.data(), bytes.size()) {}

  size_t Size() const { return size_; }
  size_t Position() const { return pos_; }
  size_t Remaining() const { return size_ - pos_; }
  const uint8_t* Data() const { return data_; }

  // Moves to pos, which may be the very end.
  [[nodiscard]] bool Seek(size_t pos) {
    if (pos > size_) return false;
    pos_ = pos;
    return true;
  }
  [[nodiscard]] bool Skip(size_t n) {
    if (n > Remaining()) return false;
    pos_ += n;
    return true;
  }
  // Points bytes at the next n and moves past them.
  [[nodiscard]] bool Take(size_t n, const uint8_t*& bytes) {
    if (n > Remaining()) return false;
    bytes = data_ + pos_;
    pos_ += n;
    return true;
  }
  [[nodiscard]] bool U8(uint8_t& v) {
    const uint8_t* p = nullptr;
    if (!Take(1, p)) return false;
    v = *p;
    return true;
  }
  [[nodiscard]] bool U16(uint16_t& v) {
    const uint8_t* p = nullptr;
    if (!Take(2, p)) return false;
    v = LoadLE16(p);
    return true;
  }
  [[nodiscard]] bool U32(uint32_t& v) {
    const uint8_t* p = nullptr;
    if (!Take(4, p)) return false;
    v = LoadLE32(p);
    return true;
  }
  [[nodiscard]] bool I32(int32_t& v) {
    uint32_t u = 0;
    if (!U32(u)) return false;
    v = static_cast<int32_t>(u);
    return true;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};
