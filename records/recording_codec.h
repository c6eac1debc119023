// The pieces of the recording file that its writer and its reader share: the magic, the kinds
// of record, the integer encodings and the framing of a block (layout in records/recording.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/byte_reader.h"
#include "platform/compressed_stream.h"

inline constexpr std::array<uint8_t, 8> kRecordingMagic = {'V', 'X', 'R', 'E', 'C', 0x0D, 0x0A, 0x1A};
inline constexpr size_t kRecordingFileStartBytes = 12;  // the magic and the version
inline constexpr size_t kBlockFrameBytes = 8;           // a block's size and CRC

enum class TRecordKind : uint8_t { Tick = 1, QuickSave = 2, QuickLoad = 3, Checkpoint = 4, End = 5 };

// The byte of an action's kind says whether a point and a clock of its own follow.
inline constexpr uint8_t kActionHasPoint = 0x80;
inline constexpr uint8_t kActionHasClock = 0x40;

inline uint64_t ZigZag(int64_t v) {
  return (static_cast<uint64_t>(v) << 1) ^ (v < 0 ? ~uint64_t{0} : 0);
}
inline int64_t UnZigZag(uint64_t u) {
  return static_cast<int64_t>(u >> 1) ^ -static_cast<int64_t>(u & 1);
}

// The plain content of a block as it is built.
class TRecordBytes {
 public:
  void U8(uint8_t v) { bytes_.push_back(v); }
  void U32(uint32_t v) { Fixed(v, 4); }
  void U64(uint64_t v) { Fixed(v, 8); }
  void Varint(uint64_t v) {
    while (v >= 0x80) {
      bytes_.push_back(static_cast<uint8_t>(v | 0x80));
      v >>= 7;
    }
    bytes_.push_back(static_cast<uint8_t>(v));
  }
  void SignedVarint(int64_t v) { Varint(ZigZag(v)); }
  void Sized(std::span<const uint8_t> data) {
    Varint(data.size());
    bytes_.insert(bytes_.end(), data.begin(), data.end());
  }

  size_t Size() const { return bytes_.size(); }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  void Clear() { bytes_.clear(); }

 private:
  void Fixed(uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i, v >>= 8) bytes_.push_back(static_cast<uint8_t>(v));
  }
  std::vector<uint8_t> bytes_;
};

// Varints from the front of a TByteReader: false when the data ends inside one or it runs past
// 64 bits; the reader is then left where it was.
[[nodiscard]] bool ReadVarint(TByteReader& in, uint64_t& v);

// The magic and the version, the start of every recording.
std::vector<uint8_t> RecordingFileStart();
// Adds a block holding `plain` to `out`: frame, CRC and the compressed container. A writer
// passes the compressor it keeps for all its blocks.
void AppendRecordingBlock(std::vector<uint8_t>& out, const std::vector<uint8_t>& plain,
                          TStreamCompressor& compressor);
void AppendRecordingBlock(std::vector<uint8_t>& out, const std::vector<uint8_t>& plain);
