// What recording costs the tick: writing a typical tick (most only add a few bytes to the
// block in memory; one in 150 compresses the block and hands it to the system), the block
// store on its own, and the world hash a checkpoint takes every three seconds.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/bullets.h"
#include "game/game_scene.h"
#include "game/new_game.h"
#include "game/world.h"
#include "game/world_hash.h"
#include "gui/shell_resources.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/random.h"
#include "records/carried_state.h"
#include "records/game_recorder.h"
#include "records/playback.h"
#include "records/recording_reader.h"
#include "records/recording_writer.h"
#include "tests/world_fill.h"

namespace {

TRecordingHeader BenchHeader() {
  return TRecordingHeader{TDifficulty::Normal, 1, 1797500000, "bench", std::vector<uint8_t>(20000, 7), 0, {}};
}

// A tick as the game scene takes one while a player plays: the aim follows the mouse every
// tick, a walk click now and then, bursts of fire.
std::vector<TAction> TypicalTick(int64_t n) {
  std::vector<TAction> actions{
      PointAction(TActionKind::Aim, TPoint{int32_t(400 + n % 97), int32_t(300 - n % 61)})};
  if (n % 40 == 0)
    actions.push_back(PointAction(TActionKind::WalkTo, TPoint{int32_t(n % 800), int32_t(n % 600)}));
  if (n % 5 == 0) actions.push_back(Command(TActionKind::Fire));
  return actions;
}

// A writer on a fresh file in the temporary folder (a writer never replaces a file).
std::unique_ptr<TRecordingWriter> FreshWriter(std::unique_ptr<TRecordingWriter> old,
                                              const std::string& path) {
  old.reset();
  std::filesystem::remove(TRecordingWriter::PartPath(path));
  auto writer = std::make_unique<TRecordingWriter>();
  writer->Begin(path, BenchHeader());
  return writer;
}

void BM_RecordTypicalTick(benchmark::State& state) {
  const std::string path = (std::filesystem::temp_directory_path() / "vorlix_recording_bench.vrec").string();
  std::vector<std::vector<TAction>> ticks;
  for (int64_t n = 0; n < 600; ++n) ticks.push_back(TypicalTick(n));
  auto writer = FreshWriter(nullptr, path);
  uint32_t clock = 1000;
  int64_t n = 0;
  for (auto _ : state) {
    writer->Tick(clock += 7, ticks[static_cast<size_t>(n++ % 600)]);
    // Stay under the recording's greatest length however long the run.
    if (n % 1000000 == 0) {
      state.PauseTiming();
      writer = FreshWriter(std::move(writer), path);
      state.ResumeTiming();
    }
  }
  writer.reset();
  std::filesystem::remove(TRecordingWriter::PartPath(path));
}
BENCHMARK(BM_RecordTypicalTick);

// The one tick in 150 that stores a second of typical ticks as a block.
void BM_StoreBlockOfTypicalTicks(benchmark::State& state) {
  auto encoder = std::make_unique<TRecordingEncoder>(BenchHeader());
  encoder->TakeStored();
  uint32_t clock = 1000;
  int64_t n = 0;
  size_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // A new recording before this one reaches its greatest length.
    if (static_cast<uint64_t>(n) + kTicksPerBlock >= kMaxRecordedTicks) {
      encoder = std::make_unique<TRecordingEncoder>(BenchHeader());
      encoder->TakeStored();
      n = 0;
    }
    for (uint64_t t = 0; t < kTicksPerBlock; ++t) encoder->Tick(clock += 7, TypicalTick(n++));
    state.ResumeTiming();
    encoder->StoreBlock();
    bytes = encoder->TakeStored().size();
  }
  state.counters["block_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_StoreBlockOfTypicalTicks)->Unit(benchmark::kMicrosecond);

// Argument: the blood spots (5000 in a heavy game, the list's capacity at most).
void BM_WorldHash(benchmark::State& state) {
  auto world = std::make_unique<TWorld>();
  TWorld& w = *world;
  FillWorld(w, 2304);
  RandSeed(7);
  while (!w.Bullets.Full())
    w.Bullets.Items[w.Bullets.Count++] = TMapBullet{1,
                                                    kBulletSpeed,
                                                    TExtended::FromDouble(-1.5),
                                                    TExtended::FromInt(1000),
                                                    TExtended::FromInt(700),
                                                    TExtended::FromInt(20)};
  for (int64_t i = 0; i < state.range(0); ++i)
    w.BloodSpots.Items[w.BloodSpots.Count++] = TBloodSpot{Random(2304), Random(2304), Random(360), 1000};
  for (auto _ : state) benchmark::DoNotOptimize(WorldHash(w));
}
BENCHMARK(BM_WorldHash)->Arg(5000)->Arg(kMaxBloodSpots)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// A minute of a game on the largest map the generator makes, played by a script (aim swept
// round, a walk every two seconds, a shot every fifth of one) through a game scene without a
// device, recorded as the shell records it.
std::shared_ptr<const TRecording> RecordedLargestMapMinute() {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "vorlix_bench_recording";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  TManualClock clock(1000000);
  TShellResources shell;
  TGameScene game(shell);
  uint64_t seed = 1;
  for (;; ++seed) {
    RandSeed(seed);
    if (Random(4) == 3) break;  // the first draw decides the map's side: 6 tiles
  }
  const TCarriedState carried = CarriedState(game.World);
  RandSeed(seed);
  GenerateWorld(game.World, TDifficulty::Easy);
  TGameRecorder recorder;
  recorder.SetFolder(folder.string() + "/");
  recorder.Begin(carried, seed, clock.Now(), TDifficulty::Easy, game.World, {}, 0);
  for (uint32_t t = 0; t < 60 * kTicksPerSecond; ++t) {
    clock.Advance(t % 3 == 0 ? 6 : 7);
    const uint32_t now = clock.Now();
    const TTickCountHold hold(now);
    std::vector<TAction> actions{
        PointAction(TActionKind::Aim, TPoint{400 + int32_t(t % 200), 300 - int32_t(t % 150)})};
    if (t % 300 == 0)
      actions.push_back(
          PointAction(TActionKind::WalkTo, TPoint{200 + int32_t(t % 400), 150 + int32_t(t % 300)}));
    if (t % 30 == 0) actions.push_back(PointAction(TActionKind::Fire, TPoint{}));
    for (const TAction& a : actions) {
      recorder.Action(a, now);
      game.Act(a);
    }
    game.Process();
    recorder.Tick(now, game.World);
  }
  recorder.End(game.World, TGameEnd::LeftToMenu, {});
  auto recording = std::make_shared<const TRecording>(ReadRecording(ReadWholeFile(recorder.LastPath())));
  std::filesystem::remove_all(folder);
  return recording;
}

// --verify's work: the minute played again and checked at each checkpoint. "realtime" is how
// many times faster than the minute took to play.
void BM_PlayBackLargestMapMinute(benchmark::State& state) {
  const std::shared_ptr<const TRecording> recording = RecordedLargestMapMinute();
  TShellResources shell;
  TGameScene game(shell);
  int64_t ticks = 0;
  for (auto _ : state) {
    TPlayback playback(recording, game);
    while (playback.Step()) {
    }
    if (playback.MismatchFrom()) return state.SkipWithError("the recording does not match");
    ticks += static_cast<int64_t>(playback.Tick());
  }
  state.counters["ticks"] = benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kIsRate);
  state.counters["realtime"] =
      benchmark::Counter(static_cast<double>(ticks) / kTicksPerSecond, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlayBackLargestMapMinute)->Unit(benchmark::kMillisecond);

}  // namespace
