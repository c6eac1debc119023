// The recording fuzzer's mutator (libFuzzer builds only): most mutations change the plain
// content of one block and compress and frame it again with a right CRC, so that they reach
// the record parser instead of dying at the block's check; the rest change the file's bytes
// as they lie (frames, CRCs, cuts).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/mutate_plain.h"
#include "platform/byte_reader.h"
#include "records/recording_codec.h"

namespace {

struct TBlockSpan {
  size_t At, Size;  // the frame's start and the whole block's size
};

// The whole blocks of a file, as far as its frames go.
std::vector<TBlockSpan> BlocksOf(const uint8_t* data, size_t size) {
  std::vector<TBlockSpan> blocks;
  size_t at = kRecordingFileStartBytes;
  while (at + kBlockFrameBytes <= size) {
    const size_t stored = LoadLE32(data + at);
    if (stored > size - at - kBlockFrameBytes) break;
    blocks.push_back({at, kBlockFrameBytes + stored});
    at += kBlockFrameBytes + stored;
  }
  return blocks;
}

}  // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
  const std::vector<TBlockSpan> blocks = BlocksOf(data, size);
  if (seed % 8 == 0 || blocks.empty()) return LLVMFuzzerMutate(data, size, maxSize);
  const TBlockSpan block = blocks[(seed / 8) % blocks.size()];
  const auto plain =
      MutatedPlain(std::vector<uint8_t>(data + block.At + kBlockFrameBytes, data + block.At + block.Size));
  if (!plain) return LLVMFuzzerMutate(data, size, maxSize);
  std::vector<uint8_t> out(data, data + block.At);
  AppendRecordingBlock(out, *plain);
  out.insert(out.end(), data + block.At + block.Size, data + size);
  if (out.size() > maxSize) return LLVMFuzzerMutate(data, size, maxSize);
  std::memcpy(data, out.data(), out.size());
  return out.size();
}
