// For the fuzzers' own mutators (libFuzzer builds only): a compressed container's plain content,
// changed by libFuzzer's own mutations, so that they reach the parser behind the zlib stream
// instead of dying in it. Nothing when the container does not decompress.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/compressed_stream.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

inline std::optional<std::vector<uint8_t>> MutatedPlain(std::vector<uint8_t> compressed) {
  TMemoryStream stream(std::move(compressed));
  try {
    DecompressStream(stream);
  } catch (const EStreamError&) {
    return std::nullopt;
  }
  std::vector<uint8_t> plain = stream.Bytes();
  const size_t used = plain.size();
  plain.resize(used * 2 + 64);
  plain.resize(LLVMFuzzerMutate(plain.data(), used, plain.size()));
  return plain;
}
