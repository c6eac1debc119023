// A growable in-memory byte stream with a read/write position, the container that the
// compressed streams, the glyph font files and the saved games are built in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class TMemoryStream {
 public:
  TMemoryStream() = default;
  explicit TMemoryStream(std::vector<uint8_t> bytes) : data_(std::move(bytes)) {}

  const std::vector<uint8_t>& Bytes() const { return data_; }
  const uint8_t* Data() const { return data_.data(); }
  size_t Size() const { return data_.size(); }
  size_t Position() const { return pos_; }
  void SetPosition(size_t p) { pos_ = p; }

  // Writes at the position, growing the stream as needed; advances the position.
  void Write(const void* src, size_t n);
  // Reads up to n bytes from the position; returns how many were read.
  size_t Read(void* dst, size_t n);
  // Replaces the whole content; the position goes to 0.
  void Assign(std::vector<uint8_t> bytes);
  void Clear();

  void WriteInt32(int32_t v);   // little-endian
  void WriteUInt16(uint16_t v); // little-endian
  void WriteUInt32(uint32_t v); // little-endian

 private:
  std::vector<uint8_t> data_;
  size_t pos_ = 0;
};
