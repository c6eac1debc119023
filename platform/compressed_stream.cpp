#include "platform/compressed_stream.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "platform/byte_reader.h"

namespace {

constexpr size_t kLengthFieldSize = 4;

// zlib counts in uInt; feed it in pieces no larger than that so any size works.
constexpr size_t kZlibChunk = std::numeric_limits<uInt>::max();

uInt ChunkOf(size_t remaining) {
  return static_cast<uInt>(remaining < kZlibChunk ? remaining : kZlibChunk);
}

// Owns a z_stream so an exception between init and end cannot leak zlib's state.
struct TInflater {
  z_stream z{};
  bool open = false;
  ~TInflater() {
    if (open) inflateEnd(&z);
  }
};

struct TDeflater {
  z_stream z{};
  bool open = false;
  ~TDeflater() {
    if (open) deflateEnd(&z);
  }
};

std::string ZlibMessage(const z_stream& z, int code) {
  if (z.msg != nullptr) return z.msg;
  return "zlib error " + std::to_string(code);
}

// After the announced bytes are out, the stream must end there with its checksum intact.
// The output window is closed (avail_out 0), so whatever the stream still holds is never
// inflated: a stream longer than its length field is refused without a byte more of output.
void CheckStreamEnd(TInflater& inf, size_t& inLeft) {
  uint8_t none = 0;
  for (;;) {
    inf.z.next_out = &none;
    inf.z.avail_out = 0;
    if (inf.z.avail_in == 0 && inLeft > 0) {
      inf.z.avail_in = ChunkOf(inLeft);
      inLeft -= inf.z.avail_in;
    }
    const int rc = inflate(&inf.z, Z_NO_FLUSH);
    if (rc == Z_STREAM_END) return;
    if (rc == Z_OK) continue;  // it read more of the input: the end may still come
    if (rc == Z_MEM_ERROR) throw std::bad_alloc();
    if (rc == Z_NEED_DICT) throw EStreamError("DecompressStream: the stream needs a preset dictionary");
    if (rc == Z_DATA_ERROR)
      throw EStreamError("DecompressStream: the stream's checksum or end is wrong (" +
                         ZlibMessage(inf.z, rc) + ")");
    if (rc == Z_BUF_ERROR && inf.z.avail_in == 0 && inLeft == 0)
      throw EStreamError("DecompressStream: the data ends before the stream's end and checksum");
    if (rc == Z_BUF_ERROR)
      throw EStreamError("DecompressStream: the stream holds more bytes than its length field says");
    throw EStreamError("DecompressStream: " + ZlibMessage(inf.z, rc));
  }
}

}  // namespace

struct TStreamCompressor::TState {
  TDeflater d;
};

TStreamCompressor::TStreamCompressor() : state_(std::make_unique<TState>()) {}

TStreamCompressor::~TStreamCompressor() = default;
TStreamCompressor::TStreamCompressor(TStreamCompressor&&) noexcept = default;
TStreamCompressor& TStreamCompressor::operator=(TStreamCompressor&&) noexcept = default;

void TStreamCompressor::Compress(TMemoryStream& stream) {
  const std::vector<uint8_t>& plain = stream.Bytes();
  if (plain.size() > std::numeric_limits<uint32_t>::max())
    throw EStreamError("CompressStream: content too large for the length field");

  if (!state_) state_ = std::make_unique<TState>();  // moved from
  TDeflater& d = state_->d;
  if (!d.open) {
    if (deflateInit(&d.z, Z_BEST_COMPRESSION) != Z_OK) throw std::bad_alloc();
    d.open = true;
  } else if (deflateReset(&d.z) != Z_OK) {
    throw EStreamError("CompressStream: " + ZlibMessage(d.z, Z_STREAM_ERROR));
  }

  std::vector<uint8_t> out(kLengthFieldSize + deflateBound(&d.z, static_cast<uLong>(plain.size())));
  const uint32_t n = static_cast<uint32_t>(plain.size());
  out[0] = static_cast<uint8_t>(n);
  out[1] = static_cast<uint8_t>(n >> 8);
  out[2] = static_cast<uint8_t>(n >> 16);
  out[3] = static_cast<uint8_t>(n >> 24);

  // deflate takes a non-const input pointer but never writes through it.
  d.z.next_in = const_cast<Bytef*>(plain.data());
  size_t inLeft = plain.size();
  size_t produced = kLengthFieldSize;
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    if (d.z.avail_in == 0 && inLeft > 0) {
      d.z.avail_in = ChunkOf(inLeft);
      inLeft -= d.z.avail_in;
    }
    if (produced == out.size()) out.resize(out.size() * 2);
    d.z.next_out = out.data() + produced;
    d.z.avail_out = ChunkOf(out.size() - produced);
    const uInt before = d.z.avail_out;
    rc = deflate(&d.z, inLeft == 0 ? Z_FINISH : Z_NO_FLUSH);
    produced += before - d.z.avail_out;
    if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) {
      if (rc == Z_MEM_ERROR) throw std::bad_alloc();
      throw EStreamError("CompressStream: " + ZlibMessage(d.z, rc));
    }
  }
  out.resize(produced);
  stream.Assign(std::move(out));
}

int32_t CompressStream(TMemoryStream& stream) {
  TStreamCompressor().Compress(stream);
  return 0;
}

int32_t DecompressStream(TMemoryStream& stream) {
  const std::vector<uint8_t>& packed = stream.Bytes();
  uint32_t n = 0;
  if (TByteReader header(packed); !header.U32(n))
    throw EStreamError("DecompressStream: the length field is cut short");
  // A hostile length must not make us allocate: refuse it before anything else.
  if (n > kMaxDecompressedSize)
    throw EStreamError("DecompressStream: declared length " + std::to_string(n) + " exceeds the limit");

  // The output grows as the data really inflates, so a small file announcing a large length
  // costs no more memory than it can actually fill.
  const size_t firstSize = std::max<size_t>(size_t{64} * 1024, packed.size() * 8);
  std::vector<uint8_t> plain(std::min<size_t>(n, firstSize));
  size_t produced = 0;
  TInflater inf;
  if (inflateInit(&inf.z) != Z_OK) throw std::bad_alloc();
  inf.open = true;
  inf.z.next_in = const_cast<Bytef*>(packed.data() + kLengthFieldSize);
  size_t inLeft = packed.size() - kLengthFieldSize;
  bool ended = false;
  // The output window never reaches past n bytes, so inflate can never produce more than we
  // asked for, however large the stream claims to be.
  while (produced < n) {
    if (produced == plain.size()) plain.resize(std::min<size_t>(n, plain.size() * 2));
    inf.z.next_out = plain.data() + produced;
    inf.z.avail_out = static_cast<uInt>(plain.size() - produced);  // <= kMaxDecompressedSize
    if (inf.z.avail_in == 0) {
      if (inLeft == 0) throw EStreamError("DecompressStream: the data ends before the declared length");
      inf.z.avail_in = ChunkOf(inLeft);
      inLeft -= inf.z.avail_in;
    }
    const uInt before = inf.z.avail_out;
    const int rc = inflate(&inf.z, Z_NO_FLUSH);
    produced += before - inf.z.avail_out;
    if (rc == Z_STREAM_END && produced == n) ended = true;
    if (produced == n) break;
    if (rc == Z_STREAM_END)
      throw EStreamError("DecompressStream: the stream holds fewer bytes than its length field says");
    if (rc == Z_MEM_ERROR) throw std::bad_alloc();
    if (rc == Z_NEED_DICT) throw EStreamError("DecompressStream: the stream needs a preset dictionary");
    if (rc != Z_OK && rc != Z_BUF_ERROR) throw EStreamError("DecompressStream: " + ZlibMessage(inf.z, rc));
    if (rc == Z_BUF_ERROR && inf.z.avail_in > 0 && inf.z.avail_out > 0)
      throw EStreamError("DecompressStream: the inflater made no progress");
  }
  // A save damaged on the disk must not load as if it were whole: the checksum over the
  // plain bytes is the only thing that can tell, so it is always checked.
  if (!ended) CheckStreamEnd(inf, inLeft);
  stream.Assign(std::move(plain));
  return 0;
}

uint32_t Crc32(const uint8_t* data, size_t size) {
  uLong crc = crc32(0L, Z_NULL, 0);
  while (size > 0) {
    const uInt n = ChunkOf(size);
    crc = crc32(crc, data, n);
    data += n;
    size -= n;
  }
  return static_cast<uint32_t>(crc);
}
