// A typical game frame (about 430 quads) drawn through TPowerDraw, on the software renderer
// offscreen and on a real window under X. Besides frames per second it reports the rate of
// the same quads, recorded once and fed straight to SDL_RenderGeometry, and our own share
// of the frame: the time of a frame drawn with the device's dry run (everything of ours,
// nothing handed to SDL) against the real one.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <memory>
#include <vector>

#include "platform/agf_image.h"
#include "platform/draw_reference.h"
#include "platform/power_draw.h"

namespace {

// A small fixed generator so every run draws the same frame.
struct TFrameRandom {
  uint32_t state = 12345;
  int32_t Next(int32_t n) {
    state = state * 1664525u + 1013904223u;
    return static_cast<int32_t>((state >> 8) % static_cast<uint32_t>(n));
  }
};

// Pictures like the game's: noise for colour, a soft disc per pattern for alpha.
TBitmapEx MakePicture(int w, int h, int patternW, int patternH, bool alphaDiscs, uint32_t seed) {
  TBitmapEx p(w, h, 0);
  TFrameRandom rnd{seed};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* t = p.At(x, y);
      t[0] = static_cast<uint8_t>(96 + rnd.Next(128));
      t[1] = static_cast<uint8_t>(64 + rnd.Next(128));
      t[2] = static_cast<uint8_t>(32 + rnd.Next(128));
      t[3] = 255;
      if (alphaDiscs) {
        const float dx = (x % patternW + 0.5f) / patternW - 0.5f;
        const float dy = (y % patternH + 0.5f) / patternH - 0.5f;
        const float r = std::sqrt(dx * dx + dy * dy) * 2.0f;
        t[3] = r >= 1.0f ? 0 : r < 0.8f ? 255 : static_cast<uint8_t>((1.0f - r) * 5.0f * 255.0f);
      }
    }
  return p;
}

struct TFrameScene {
  std::unique_ptr<TAGFImage> ground, rough, tree, man, blood, gui, font;

  explicit TFrameScene(TPowerDraw* device) {
    auto load = [&](std::unique_ptr<TAGFImage>& image, TBitmapEx picture, int pw, int ph, int format) {
      image = std::make_unique<TAGFImage>(device);
      image->LoadFromPicture(std::move(picture), pw, ph, 512, 512, format);
    };
    load(ground, MakePicture(384, 384, 384, 384, false, 1), 0, 0, D3DFMT_R5G6B5);
    load(rough, MakePicture(516, 102, 86, 51, true, 2), 86, 51, D3DFMT_A8R8G8B8);
    load(tree, MakePicture(512, 256, 128, 128, true, 3), 128, 128, D3DFMT_A8R8G8B8);
    load(man, MakePicture(512, 512, 64, 64, true, 4), 64, 64, D3DFMT_A8R8G8B8);
    load(blood, MakePicture(64, 64, 64, 64, true, 5), 0, 0, D3DFMT_A8R8G8B8);
    load(gui, MakePicture(256, 256, 256, 256, false, 6), 0, 0, D3DFMT_A8R8G8B8);
    load(font, MakePicture(256, 256, 16, 16, true, 7), 0, 0, D3DFMT_A8R8G8B8);
    Compose();
  }

  static TTexCoord Rect(int x, int y, int w, int h) {
    TTexCoord t;
    t.SrcLeft = x;
    t.SrcTop = y;
    t.SrcRight = x + w;
    t.SrcBottom = y + h;
    return t;
  }

  // The draw calls of one frame in depth order, worked out beforehand as the game's tick
  // composes its draw list; the render only hands them to the device.
  struct TDrawCall {
    TAGFImage* image;
    TPoint4 corners;
    TColor4 colors;
    TTexCoord texCoord;
    int32_t effect;
  };
  std::vector<TDrawCall> calls;

  void Compose() {
    TFrameRandom rnd;
    auto add = [&](TAGFImage* image, const TPoint4& corners, uint32_t color, const TTexCoord& tc,
                   int32_t effect) {
      calls.push_back(TDrawCall{image, corners, cColor4(color), tc, effect});
    };
    for (int i = 0; i < 12; ++i)
      add(ground.get(), pRect4(-150 + (i % 4) * 384, -100 + (i / 4) * 384, 384, 384), 0xFFFFFFFF,
          Rect(0, 0, 384, 384), 0);
    for (int i = 0; i < 20; ++i)
      add(rough.get(), pRect4(rnd.Next(760) - 20, rnd.Next(560) - 20, 86, 51), 0xFFFFFFFF,
          tPattern(rnd.Next(12)), 4);
    for (int i = 0; i < 100; ++i)
      add(blood.get(), pRotate4c(rnd.Next(800), rnd.Next(600), 64, 64, rnd.Next(256)), 0xCC000066,
          Rect(0, 0, 64, 64), 5);
    for (int i = 0; i < 100; ++i)
      add(gui.get(), pRect4(rnd.Next(800), rnd.Next(600), 3, 3), i % 2 ? 0xFF000084 : 0xFF840000,
          Rect(0, 0, 3, 3), 0);
    for (int i = 0; i < 40; ++i)
      add(man.get(), pRotate4c(rnd.Next(800), rnd.Next(600), 64, 64, rnd.Next(256)), 0xFF8888FF,
          tPattern(rnd.Next(64)), 5);
    for (int i = 0; i < 10; ++i)
      add(tree.get(), pRect4(rnd.Next(700), rnd.Next(500), 128, 128), i == 0 ? 0x66FFFFFF : 0xFFFFFFFF,
          tPattern(rnd.Next(8)), 5);
    for (int i = 0; i < 150; ++i) {
      const int code = rnd.Next(256);
      add(font.get(), pRect4(10 + (i % 50) * 12, 380 + (i / 50) * 18, 12, 16), 0xFF000088,
          Rect((code % 16) * 16, (code / 16) * 16, 12, 16), 5);
    }
    add(gui.get(), pRect4(400, 300, 14, 20), 0xFFFFFFFF, Rect(242, 0, 14, 20), 4);
  }

  int Draw(TPowerDraw& d) {
    int quads = 0;
    for (const TDrawCall& c : calls)
      quads += d.TextureMap(c.image, c.corners, c.colors, c.texCoord, c.effect) == 0;
    return quads;
  }
};

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

void RunFrames(benchmark::State& state, TPowerDraw& device) {
  TFrameScene scene(&device);
  // Record one frame for the reference drawer (and warm the textures up).
  TQuadRecording recording;
  device.BeginScene();
  device.Clear(0xFF000000);
  recording.Start(device);
  const int quads = scene.Draw(device);
  recording.Stop(device);
  device.EndScene();
  device.Present();
  if (quads < 300 || recording.Count() != static_cast<size_t>(quads)) {
    state.SkipWithError("the frame did not draw");
    return;
  }

  auto frame = [&] {
    device.BeginScene();
    device.Clear(0xFF000000);
    scene.Draw(device);
    device.EndScene();
    device.Present();
  };
  double ours = 0.0, reference = 0.0, dry = 0.0, processor = 0.0;
  for (auto _ : state) {
    const std::clock_t c0 = std::clock();
    const auto t0 = std::chrono::steady_clock::now();
    frame();
    const auto t1 = std::chrono::steady_clock::now();
    processor += static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC;
    device.BeginScene();
    device.Clear(0xFF000000);
    recording.Replay(device);
    device.EndScene();
    device.Present();
    const auto t2 = std::chrono::steady_clock::now();
    SetDrawDryRun(device, true);
    scene.Draw(device);
    SetDrawDryRun(device, false);
    const auto t3 = std::chrono::steady_clock::now();
    ours += Seconds(t1 - t0);
    reference += Seconds(t2 - t1);
    dry += Seconds(t3 - t2);
    state.SetIterationTime(Seconds(t1 - t0));
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["quads"] = quads;
  state.counters["fps"] = frames / ours;
  // The same quads fed straight to SDL_RenderGeometry.
  state.counters["sdl_only_fps"] = frames / reference;
  // Our own work per frame (the quads of a dry-run frame) against the whole frame.
  state.counters["our_share_pct"] = 100.0 * dry / ours;
  // Processor time of the whole process (SDL's and the GL driver's threads included) per
  // frame: on a busy machine a steadier figure than the frame rate.
  state.counters["cpu_ms_per_frame"] = 1000.0 * processor / frames;
}

void BM_FrameSoftware(benchmark::State& state) {
  TPowerDraw device;
  device.Offscreen = true;
  device.Antialias = true;
  if (device.Initialize() != 0 || device.SetVideoMode() != 0) {
    state.SkipWithError("no offscreen device");
    return;
  }
  RunFrames(state, device);
}
BENCHMARK(BM_FrameSoftware)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Needs a display: run under `xvfb-run -a -s "-screen 0 1024x768x24"`.
void BM_FrameXvfb(benchmark::State& state) {
  TPowerDraw device;
  device.Windowed = true;
  device.VSync = false;
  device.Antialias = state.range(0) != 0;  // the game samples linearly; 0 shows what that costs
  if (device.Initialize() != 0 || device.SetVideoMode() != 0) {
    state.SkipWithError("no display (run under xvfb-run)");
    return;
  }
  RunFrames(state, device);
}
BENCHMARK(BM_FrameXvfb)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
