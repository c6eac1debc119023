// Compression of the quick-save container: about 100 KB of saved-game-like content (a world
// header, thousands of small integer records, some noise), in and out of a memory stream.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/compressed_stream.h"
#include "platform/memory_stream.h"

namespace {

std::vector<uint8_t> SavedGameLikeContent() {
  TMemoryStream s;
  uint32_t noise = 0x9E3779B9u;
  auto next = [&noise] {
    noise ^= noise << 13;
    noise ^= noise >> 17;
    noise ^= noise << 5;
    return noise;
  };
  for (int32_t v : {2304, 2304, 284, 1150, 1170, 1300, 1400}) s.WriteInt32(v);
  while (s.Size() < 100 * 1024) {
    // Patches and trees: positions on the map, a small depth and a pattern number.
    for (int i = 0; i < 40; ++i) {
      s.WriteInt32(int32_t(next() % 2304));
      s.WriteInt32(int32_t(next() % 2304));
      s.WriteInt32(int32_t(next() % 4));
      s.WriteInt32(int32_t(next() % 8));
    }
    // Enemies: hit points, position, target, two angles.
    for (int i = 0; i < 20; ++i) {
      s.WriteInt32(1000 - int32_t(next() % 300));
      for (int k = 0; k < 4; ++k) s.WriteInt32(int32_t(next() % 2304));
      s.WriteInt32(int32_t(next() % 360));
      s.WriteInt32(int32_t(next() % 360));
    }
    // A little raw noise, as a payload would have in some field.
    for (int i = 0; i < 16; ++i) s.WriteUInt32(next());
  }
  std::vector<uint8_t> bytes = s.Bytes();
  bytes.resize(100 * 1024);
  return bytes;
}

void BM_CompressStream(benchmark::State& state) {
  const std::vector<uint8_t> plain = SavedGameLikeContent();
  TMemoryStream stream;
  size_t packed = 0;
  for (auto _ : state) {
    stream.Assign(plain);
    CompressStream(stream);
    packed = stream.Size();
    benchmark::DoNotOptimize(stream.Data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(plain.size()));
  state.counters["ratio"] = double(packed) / double(plain.size());
}
BENCHMARK(BM_CompressStream);

void BM_DecompressStream(benchmark::State& state) {
  const std::vector<uint8_t> plain = SavedGameLikeContent();
  TMemoryStream stream(plain);
  CompressStream(stream);
  const std::vector<uint8_t> packed = stream.Bytes();
  for (auto _ : state) {
    stream.Assign(packed);
    DecompressStream(stream);
    benchmark::DoNotOptimize(stream.Data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(plain.size()));
}
BENCHMARK(BM_DecompressStream);

}  // namespace
