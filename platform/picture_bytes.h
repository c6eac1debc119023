// Bounds-checked reading of little-endian picture headers and pixel data, shared by the
// picture readers. Every access checks the remaining length first, so a hostile file can at
// worst make a reader throw, never read past its input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/bitmap_ex.h"

class TPictureBytes {
 public:
  TPictureBytes(const uint8_t* data, size_t size, const std::string& name)
      : data_(data), size_(size), name_(name) {}

  size_t Size() const { return size_; }
  size_t Position() const { return pos_; }
  size_t Remaining() const { return size_ - pos_; }
  const uint8_t* Data() const { return data_; }

  [[noreturn]] void Fail(const std::string& reason) const { throw EPictureError(name_ + ": " + reason); }

  void Seek(size_t pos, const char* what) {
    if (pos > size_) Fail(std::string(what) + " lies past the end of the data");
    pos_ = pos;
  }
  void Skip(size_t n, const char* what) {
    if (n > Remaining()) Fail(std::string("truncated ") + what);
    pos_ += n;
  }
  // A pointer to the next n bytes, which are known to exist.
  const uint8_t* Take(size_t n, const char* what) {
    if (n > Remaining()) Fail(std::string("truncated ") + what);
    const uint8_t* p = data_ + pos_;
    pos_ += n;
    return p;
  }
  uint8_t U8(const char* what) { return *Take(1, what); }
  uint16_t U16(const char* what) {
    const uint8_t* p = Take(2, what);
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
  }
  uint32_t U32(const char* what) {
    const uint8_t* p = Take(4, what);
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
  }
  int32_t I32(const char* what) { return static_cast<int32_t>(U32(what)); }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  const std::string& name_;
};

// Refuses sizes no reader may allocate for: checked from the header, before any pixel buffer.
inline void CheckPictureSize(const TPictureBytes& in, int64_t width, int64_t height) {
  if (width <= 0 || height <= 0)
    in.Fail("invalid picture size " + std::to_string(width) + "x" + std::to_string(height));
  if (width > kMaxPictureSide || height > kMaxPictureSide || width * height > kMaxPicturePixels)
    in.Fail("picture size " + std::to_string(width) + "x" + std::to_string(height) + " exceeds the limit");
}
