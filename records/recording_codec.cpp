/*
 * Turns a block's plain content into compressed, framed bytes and decodes the variable-length
 * integers that blocks hold. RecordingFileStart gives a recording's first bytes, and
 * AppendRecordingBlock then adds one block at a time behind them.
 */
#include "records/recording_codec.h"

#include "platform/compressed_stream.h"
#include "platform/memory_stream.h"
#include "records/recording.h"

bool ReadVarint(TByteReader& in, uint64_t& v) {
  const size_t start = in.Position();
  uint64_t value = 0;
  for (int shift = 0; shift < 64; shift += 7) {
    uint8_t byte = 0;
    if (!in.U8(byte)) break;
    const uint64_t bits = byte & 0x7F;
    // The tenth byte may carry only the top bit of 64.
    if (shift == 63 && bits > 1) break;
    // Seven bits a byte, lowest first: the bytes AC 02 give 0x2C | 2 << 7 = 300.
    value |= bits << shift;
    if ((byte & 0x80) == 0) {
      v = value;
      return true;
    }
  }
  (void)in.Seek(start);
  return false;
}

std::vector<uint8_t> RecordingFileStart() {
  TRecordBytes start;
  for (uint8_t b : kRecordingMagic) start.U8(b);
  start.U32(kRecordingVersion);
  return start.Bytes();
}

void AppendRecordingBlock(std::vector<uint8_t>& out, const std::vector<uint8_t>& plain) {
  TStreamCompressor compressor;
  AppendRecordingBlock(out, plain, compressor);
}

void AppendRecordingBlock(std::vector<uint8_t>& out, const std::vector<uint8_t>& plain,
                          TStreamCompressor& compressor) {
  TMemoryStream stream(plain);
  compressor.Compress(stream);
  const std::vector<uint8_t>& stored = stream.Bytes();
  TRecordBytes frame;
  // Size and CRC are those of the compressed bytes, so a reader can check a block before
  // decompressing it.
  frame.U32(static_cast<uint32_t>(stored.size()));
  frame.U32(Crc32(stored.data(), stored.size()));
  out.insert(out.end(), frame.Bytes().begin(), frame.Bytes().end());
  out.insert(out.end(), stored.begin(), stored.end());
}
