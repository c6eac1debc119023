// Frames per second of the game scene's render on a typical frame of the largest map: the
// twelve ground tiles a view can touch, the patches and trees under it, 40 soldiers, 100
// blood spots, 100 bullets, the minimap and the HUD. Offscreen with the software renderer,
// and in a real window when a display exists (run under xvfb-run -a). A third figure is the
// game's own share: the same render against a device with no renderer, whose draws return
// at once, so only the list walk, the HUD text layout and the calls remain.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "bench/bench_sound.h"
#include "game/game_scene.h"
#include "game/new_game.h"
#include "game/world.h"
#include "gfx/canv_font.h"
#include "gfx/draw_list.h"
#include "gui/shell_resources.h"
#include "platform/agf_image.h"
#include "platform/clock.h"
#include "platform/power_draw.h"
#include "tests/build_paths.h"

namespace {

constexpr int32_t kLargestMap = 2304;

// The game scene set up on a device, with one composed frame of the largest map in its draw list.
class TTypicalFrame {
 public:
  explicit TTypicalFrame(std::unique_ptr<TPowerDraw> device) : device_(std::move(device)) {
    shell_.Device = device_.get();
    shell_.AppDir = ImgDir() + "/../";
    shell_.LoadGuiTexture();
    scene_.Start();
    BuildWorld();
    scene_.Process();
  }
  ~TTypicalFrame() {
    scene_.Stop();
    shell_.ReleaseGuiTexture();
  }
  TPowerDraw& Device() { return *device_; }
  TShellResources& Shell() { return shell_; }
  TGameScene& Scene() { return scene_; }

 private:
  void BuildWorld() {
    // Laid out by hand rather than by the generator, whose seed comes from the clock: the
    // same frame on every run. Patch and tree densities are the generator's averages.
    TWorld& w = scene_.World;
    w = TWorld{};
    w.MapWidth = w.MapHeight = kLargestMap;
    BuildGroundTiles(w);
    w.RoughCount = 33;
    for (int32_t k = 0; k < w.RoughCount; ++k)
      w.RoughPatches[k] = {(k * 677) % 2200, (k * 1291) % 2250, 4, k % 4};
    w.TreeCount = 19;
    for (int32_t k = 0; k < w.TreeCount; ++k) w.Trees[k] = {(k * 911) % 2176, (k * 523) % 2176, 24, k % 4};
    // A view whose corner lies just left of and above a tile corner touches 4 x 3 tiles.
    w.Player.X = 1152 - 10 + 400;
    w.Player.Y = 1152 - 10 + 300;
    w.Player.TargetX = w.Player.TargetY = -1;
    w.PlayerHP = 40 * 284;
    w.MouseX = 600;
    w.MouseY = 200;
    const double left = w.Player.X - 400, top = w.Player.Y - 300;
    w.Enemies.Count = 40;
    for (int32_t i = 0; i < 40; ++i) {
      TEnemy& e = w.Enemies.Items[i];
      e = TEnemy{};
      e.HP = i % 8 == 7 ? -4 : 1000;  // a few already lie dead
      e.Frame = e.HP < 0 ? 52 : 0;
      e.X = left + 60 + (i % 8) * 95;
      e.Y = top + 60 + (i / 8) * 110;
      e.Speed = 2.0;
      e.TargetX = e.TargetY = -1;
      e.AnimInterval = 20;
      e.FireTick = clock_.Now();  // nobody shoots during the one composing tick
      e.HasFired = true;
    }
    w.BloodSpots.Count = 100;
    for (int32_t i = 0; i < 100; ++i) {
      w.BloodSpots.Items[i] =
          TBloodSpot{static_cast<int32_t>(left) + 20 + (i % 10) * 76,
                     static_cast<int32_t>(top) + 20 + (i / 10) * 56, (i * 37) % 360, clock_.Now()};
    }
    w.Bullets.Count = 100;
    for (int32_t i = 0; i < 100; ++i) {  // in the gaps between the soldiers' rows
      w.Bullets.Items[i] = TMapBullet{static_cast<uint8_t>(i % 2),
                                      TExtended(),
                                      TExtended(),
                                      TExtended::FromInt(left + 30 + (i % 25) * 30),
                                      TExtended::FromInt(top + 115 + (i / 25) * 110),
                                      TExtended()};
    }
  }

  TManualClock clock_{1000};
  std::unique_ptr<TPowerDraw> device_;
  TShellResources shell_;
  TGameScene scene_{shell_};
};

std::unique_ptr<TPowerDraw> MakeDevice(bool offscreen) {
  auto device = std::make_unique<TPowerDraw>();
  device->Offscreen = offscreen;
  device->Windowed = true;
  device->VSync = false;  // a vsync'd present would measure the display, not the frame
  if (device->Initialize() != 0 || device->SetVideoMode() != 0) return nullptr;
  return device;
}

void RenderFrame(TTypicalFrame& frame) {
  TPowerDraw& device = frame.Device();
  device.BeginScene();
  device.Clear(0xFF000000);
  frame.Scene().Render();
  device.EndScene();
  device.Present();
}

void RenderFrames(benchmark::State& state, TTypicalFrame& frame) {
  // The first frames upload the textures and, with a GL driver in software, compile its
  // shaders: that is start-up, not a frame.
  for (int i = 0; i < 10; ++i) RenderFrame(frame);
  for (auto _ : state) RenderFrame(frame);
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["sprites"] = frame.Scene().DrawList().Count();
}

// Arguments: 0 offscreen, 1 in a window; then 1 with sound on.
void BM_RenderTypicalFrame(benchmark::State& state) {
  const bool offscreen = state.range(0) == 0;
  TBenchSound sound(state.range(1) == 1);
  if (!sound.Why.empty()) return state.SkipWithError(sound.Why.c_str());
  if (!offscreen && std::getenv("DISPLAY") == nullptr) {
    state.SkipWithError("no display: run under xvfb-run -a for the window figure");
    return;
  }
  auto device = MakeDevice(offscreen);
  if (device == nullptr) {
    state.SkipWithError("the rendering device did not come up");
    return;
  }
  TTypicalFrame frame(std::move(device));
  state.SetLabel(offscreen ? "offscreen software" : "window");
  RenderFrames(state, frame);
}
BENCHMARK(BM_RenderTypicalFrame)->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1})->Unit(benchmark::kMillisecond)->UseRealTime();

// The render's own cost: the same frame with every draw refused at the device's door.
void BM_RenderOwnWork(benchmark::State& state) {
  auto device = MakeDevice(true);
  if (device == nullptr) {
    state.SkipWithError("the rendering device did not come up");
    return;
  }
  TTypicalFrame frame(std::move(device));
  TPowerDraw idle;  // never initialised: no renderer, so every draw returns at once
  frame.Shell().Device = &idle;
  TCanvFont* font = frame.Scene().Font();
  TPowerDraw* fontDevice = font->Device;
  font->Device = &idle;
  for (auto _ : state) frame.Scene().Render();
  font->Device = fontDevice;
  frame.Shell().Device = &frame.Device();
  state.counters["sprites"] = frame.Scene().DrawList().Count();
}
BENCHMARK(BM_RenderOwnWork)->Unit(benchmark::kMicrosecond);

}  // namespace
