// Feeds arbitrary bytes to the compressed-container reader.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/compressed_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TMemoryStream stream(std::vector<uint8_t>(data, data + size));
  try {
    DecompressStream(stream);
  } catch (const EStreamError&) {
    if (stream.Size() != size) __builtin_trap();  // a failed decompression must keep the content
  }
  return 0;
}
