// Feeds arbitrary bytes to the recording reader. Besides never crashing, two promises are
// checked on every input: the summary reads what the full reader reads, and a recording the
// reader accepts can be written again and reads back the same. An accepted recording of a few
// seconds is then played, as watching plays it: whatever actions and loaded worlds it holds,
// the game's rules must take them without a fault.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "game/game_scene.h"
#include "gui/shell_resources.h"
#include "records/playback.h"
#include "records/recording_reader.h"
#include "records/recording_writer.h"

namespace {

constexpr size_t kPlayedTicks = 3 * 150;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "recording_reader_fuzzer: %s\n", what);
  std::abort();
}

void CheckSummary(const TRecording& r, const TRecordingSummary& s) {
  if (s.End != r.End || s.Ticks != r.Ticks.size() || s.Actions != r.Actions.size() ||
      s.Checkpoints != r.Checkpoints.size() || s.QuickSaves + s.QuickLoads != r.Events.size() ||
      s.Seed != r.Header.Seed || s.ProgramVersion != r.Header.ProgramVersion || s.Stats != r.Stats ||
      r.ActionClocks.size() != r.Actions.size())
    Fail("the summary differs from the recording");
}

// The recording written again in the order the game writes it: each tick, then its events,
// then the checkpoints taken after it.
TRecording WrittenAgain(const TRecording& r) {
  TRecordingEncoder encoder(r.Header);
  size_t event = 0, checkpoint = 0;
  auto checkpointsUpTo = [&](uint64_t ticks) {
    for (; checkpoint < r.Checkpoints.size() && r.Checkpoints[checkpoint].Tick <= ticks; ++checkpoint)
      encoder.Checkpoint(r.Checkpoints[checkpoint].Tick, r.Checkpoints[checkpoint].Hash);
  };
  checkpointsUpTo(0);
  for (uint64_t t = 0; t < r.Ticks.size(); ++t) {
    encoder.Tick(r.Ticks[t].Clock, r.ActionsOf(r.Ticks[t]), r.ActionClocksOf(r.Ticks[t]));
    for (; event < r.Events.size() && r.Events[event].Tick == t; ++event) {
      if (r.Events[event].Kind == TRecordingEventKind::QuickSave)
        encoder.QuickSave();
      else
        encoder.QuickLoad(r.Events[event].World);
    }
    checkpointsUpTo(t + 1);
  }
  if (r.End) {
    encoder.End(*r.End, r.Stats);
  } else {
    encoder.StoreBlock();
  }
  return ReadRecording(encoder.TakeStored());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  TRecording recording;
  try {
    recording = ReadRecording(bytes);
  } catch (const ERecordingError&) {
    try {
      ReadRecordingSummary(bytes);
    } catch (const ERecordingError&) {
      return 0;
    }
    Fail("the summary accepts a recording the reader refuses");
  }
  CheckSummary(recording, ReadRecordingSummary(bytes));
  try {
    if (!(WrittenAgain(recording) == recording)) Fail("a recording written again reads differently");
  } catch (const ERecordingError&) {
    Fail("a recording the reader accepts cannot be written again");
  }
  if (recording.Ticks.size() <= kPlayedTicks) {
    TShellResources shell;
    TGameScene game(shell);
    TPlayback playback(std::make_shared<const TRecording>(std::move(recording)), game);
    while (playback.Step()) {
    }
  }
  return 0;
}
