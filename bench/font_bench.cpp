// Start-up cost of the game's three fonts: two built from system fonts, one loaded from
// the glyph font file the asset generator writes.
#include <benchmark/benchmark.h>

#include <memory>

#include "gfx/canv_font.h"
#include "platform/canvas.h"
#include "platform/power_draw.h"
#include "tools/art/glyph_font_writer.h"

namespace {

// One offscreen device for every run, as the game has one device for all its fonts.
TPowerDraw* BenchDevice() {
  static std::unique_ptr<TPowerDraw> device = [] {
    auto d = std::make_unique<TPowerDraw>();
    d->Offscreen = true;
    if (d->Initialize() != 0 || d->SetVideoMode() != 0) d.reset();
    return d;
  }();
  return device.get();
}

void BuildFont(benchmark::State& state, const char* face, int32_t size) {
  TPowerDraw* device = BenchDevice();
  if (device == nullptr) {
    state.SkipWithError("no offscreen device");
    return;
  }
  for (auto _ : state) {
    TCanvFont font(device);
    font.Font().Size = size;
    font.Font().Name = face;
    font.BuildFromFont();
    benchmark::DoNotOptimize(font.Glyphs[65].Width);
    font.Release();
  }
}

void BM_BuildFromFont_CourierNew8(benchmark::State& state) {
  BuildFont(state, "Courier New", 8);
}
void BM_BuildFromFont_System12(benchmark::State& state) {
  BuildFont(state, "System", 12);
}

void BM_LoadGlyphFontFile(benchmark::State& state) {
  TPowerDraw* device = BenchDevice();
  if (device == nullptr) {
    state.SkipWithError("no offscreen device");
    return;
  }
  static const std::vector<uint8_t> file = RenderGlyphFontFile(TGlyphFontSource{});  // img\tahoma.gft
  for (auto _ : state) {
    TCanvFont font(device);
    TMemoryStream stream(file);
    font.LoadFromStream(stream);
    benchmark::DoNotOptimize(font.Glyphs[65].Width);
    font.Release();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
}

}  // namespace

BENCHMARK(BM_BuildFromFont_CourierNew8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildFromFont_System12)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadGlyphFontFile)->Unit(benchmark::kMillisecond);
