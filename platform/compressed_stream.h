// The compressed container of saved games and glyph font files: the 4-byte little-endian
// length of the plain content, then one zlib stream of it (level 9, so it starts 78 DA).
// Both routines work in place on the whole stream, whatever its position, and leave the
// position at 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>

#include "platform/memory_stream.h"

struct EStreamError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Replaces the content by its compressed form. Returns 0.
int32_t CompressStream(TMemoryStream& stream);

// Compresses one content after another exactly as CompressStream does, to the same bytes,
// keeping zlib's working state between them: setting that state up afresh (some 270 KB,
// cleared) costs far more than compressing a small piece, so a writer that stores many small
// blocks keeps one of these.
class TStreamCompressor {
 public:
  TStreamCompressor();
  ~TStreamCompressor();
  TStreamCompressor(TStreamCompressor&&) noexcept;
  TStreamCompressor& operator=(TStreamCompressor&&) noexcept;

  void Compress(TMemoryStream& stream);

 private:
  struct TState;
  std::unique_ptr<TState> state_;
};

// Replaces the compressed content by the plain bytes, exactly as many as its length field
// announces. The zlib stream must end right after them with its Adler-32 checksum intact;
// anything after the stream's end is never looked at, and nothing beyond the announced
// length is ever inflated. Throws EStreamError (the stream keeps its content) when the
// length field is cut, the data is no zlib stream, it ends before that many bytes came out
// or before its checksum, it holds more than that many, or the checksum is wrong. Returns 0.
int32_t DecompressStream(TMemoryStream& stream);

// The CRC-32 of zlib and PNG (polynomial 0xEDB88320), for files that check their parts on their own.
uint32_t Crc32(const uint8_t* data, size_t size);

// The most a length field may announce; larger claims are refused before any allocation.
inline constexpr uint32_t kMaxDecompressedSize = 64u * 1024u * 1024u;
