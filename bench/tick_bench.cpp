// The cost of one game tick on the heaviest worlds: the largest generated map filled on every
// grid cell, and an extreme one at the lists' capacities for enemies and rough patches.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/bench_sound.h"

#include "game/game_scene.h"
#include "game/world.h"
#include "gfx/draw_list.h"
#include "gui/shell_resources.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "tests/world_fill.h"

namespace {

// The game scene on a shell without a device: the tick composes the frame into the scene's
// own draw list, which is made ready by hand since nothing is drawn.
class TBenchWorld {
 public:
  TBenchWorld() { game_.DrawList().Init(512); }

  // 500 bullets of both sides and 5000 blood spots of every age, scattered over the map; the
  // player walks a long way, so the walk and the view change every tick.
  void AddTraffic() {
    RandSeed(7);
    World.Bullets.Count = 0;
    while (!World.Bullets.Full()) {
      TMapBullet& b = World.Bullets.Items[World.Bullets.Count++];
      b.Owner = static_cast<uint8_t>(Random(2));
      b.StepX = TExtended::FromDouble((Random(97) - 48) / 10.0);
      b.StepY = TExtended::FromDouble((Random(97) - 48) / 10.0);
      b.X = TExtended::FromInt(Random(World.MapWidth));
      b.Y = TExtended::FromInt(Random(World.MapHeight));
      b.Travelled = TExtended::FromInt(Random(300));
    }
    World.BloodSpots.Count = 0;
    for (int32_t i = 0; i < 5000; ++i) {
      World.BloodSpots.Items[World.BloodSpots.Count++] =
          TBloodSpot{Random(World.MapWidth), Random(World.MapHeight), Random(360),
                     clock_.Now() - static_cast<uint32_t>(Random(13000))};
    }
    World.PlayerHP = 1 << 30;  // the game must not end while measured
    World.Player.TargetX = World.MapWidth - 200;
    World.Player.TargetY = World.MapHeight - 200;
    World.MouseX = 650;
    World.MouseY = 120;
  }

  // A snapshot of the world is a copy; putting it back every few iterations keeps the world as
  // heavy as it started (bullets fly out of range, blood ages, enemies die).
  void Save() {
    saved_ = World;
    savedNow_ = clock_.Now();
  }

  void Restore() {
    World = saved_;
    clock_.Set(savedNow_);
    RandSeed(11);
  }

  void Run(benchmark::State& state) {
    Save();
    Restore();
    int64_t n = 0;
    for (auto _ : state) {
      if (++n % 32 == 0) {
        state.PauseTiming();
        Restore();
        state.ResumeTiming();
      }
      clock_.Advance(7);
      game_.Process();
      benchmark::DoNotOptimize(game_.DrawList().Count());
    }
    state.counters["bullets"] = World.Bullets.Count;
    state.counters["items"] = game_.DrawList().Count();
  }

  TManualClock clock_{1000000};

 private:
  TShellResources shell_;
  TGameScene game_{shell_};

 public:
  TWorld& World = game_.World;

 private:
  TWorld saved_;
  uint32_t savedNow_ = 0;
};

// Argument 1: with sound on, the tick's events going to the mixer playing on its own thread.
void BM_TickLargestMap(benchmark::State& state) {
  TBenchSound sound(state.range(0) == 1);
  if (!sound.Why.empty()) return state.SkipWithError(sound.Why.c_str());
  auto world = std::make_unique<TBenchWorld>();
  FillWorld(world->World, 2304);  // 121 enemies, 300 rough patches, 324 trees
  world->AddTraffic();
  world->Run(state);
}
BENCHMARK(BM_TickLargestMap)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_TickExtreme(benchmark::State& state) {
  TBenchSound sound(state.range(0) == 1);
  if (!sound.Why.empty()) return state.SkipWithError(sound.Why.c_str());
  auto world = std::make_unique<TBenchWorld>();
  TWorld& w = world->World;
  FillWorld(w, 2304);
  // Every slot the lists have for enemies and rough patches, scattered over the map.
  RandSeed(3);
  w.RoughCount = 0;
  while (w.RoughCount < kMaxMapObjects) {
    w.RoughPatches[w.RoughCount] = TMapObject{Random(2304 - 86), Random(2304 - 51), 4, Random(16)};
    ++w.RoughCount;
  }
  while (w.Enemies.Count < kMaxEnemies) AddEnemy(w, 100 + Random(2104), 100 + Random(2104));
  world->AddTraffic();
  world->Run(state);
}
BENCHMARK(BM_TickExtreme)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
