// The quick-load fuzzer's mutator (libFuzzer builds only): most mutations change the plain
// record inside the container and compress it again, so that they reach the record parser and
// its checks instead of dying in the zlib stream; the rest change the file's bytes as they lie.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/mutate_plain.h"
#include "platform/compressed_stream.h"

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
  if (seed % 8 == 0) return LLVMFuzzerMutate(data, size, maxSize);
  auto plain = MutatedPlain(std::vector<uint8_t>(data, data + size));
  if (!plain) return LLVMFuzzerMutate(data, size, maxSize);
  TMemoryStream stream(std::move(*plain));
  CompressStream(stream);
  if (stream.Size() > maxSize) return LLVMFuzzerMutate(data, size, maxSize);
  std::memcpy(data, stream.Data(), stream.Size());
  return stream.Size();
}
