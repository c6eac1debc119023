// The picture readers' view of their input: the shared bounds-checked reader, with every
// shortfall turned into an EPictureError naming the file and the part that was cut off. A
// hostile file can at worst make a reader throw, never read past its input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/bitmap_ex.h"
#include "platform/byte_reader.h"

class TPictureBytes {
 public:
  TPictureBytes(const uint8_t* data, size_t size, const std::string& name) : in_(data, size), name_(name) {}

  size_t Size() const { return in_.Size(); }
  size_t Position() const { return in_.Position(); }
  size_t Remaining() const { return in_.Remaining(); }
  const uint8_t* Data() const { return in_.Data(); }

  [[noreturn]] void Fail(const std::string& reason) const { throw EPictureError(name_ + ": " + reason); }

  void Seek(size_t pos, const char* what) {
    if (!in_.Seek(pos)) Fail(std::string(what) + " lies past the end of the data");
  }
  void Skip(size_t n, const char* what) {
    if (!in_.Skip(n)) Truncated(what);
  }
  // A pointer to the next n bytes, which are known to exist.
  const uint8_t* Take(size_t n, const char* what) {
    const uint8_t* p = nullptr;
    if (!in_.Take(n, p)) Truncated(what);
    return p;
  }
  uint8_t U8(const char* what) { return Read<uint8_t, &TByteReader::U8>(what); }
  uint16_t U16(const char* what) { return Read<uint16_t, &TByteReader::U16>(what); }
  uint32_t U32(const char* what) { return Read<uint32_t, &TByteReader::U32>(what); }
  int32_t I32(const char* what) { return Read<int32_t, &TByteReader::I32>(what); }

 private:
  [[noreturn]] void Truncated(const char* what) const { Fail(std::string("truncated ") + what); }
  template <typename T, bool (TByteReader::*read)(T&)>
  T Read(const char* what) {
    T v{};
    if (!(in_.*read)(v)) Truncated(what);
    return v;
  }

  TByteReader in_;
  const std::string& name_;
};

// Refuses sizes no reader may allocate for: checked from the header, before any pixel buffer.
inline void CheckPictureSize(const TPictureBytes& in, int64_t width, int64_t height) {
  if (width <= 0 || height <= 0)
    in.Fail("invalid picture size " + std::to_string(width) + "x" + std::to_string(height));
  if (width > kMaxPictureSide || height > kMaxPictureSide || width * height > kMaxPicturePixels)
    in.Fail("picture size " + std::to_string(width) + "x" + std::to_string(height) + " exceeds the limit");
}
