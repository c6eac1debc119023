// Writing a recording while the game goes on: the encoder builds the file's bytes in memory,
// the writer puts them in a file as they are ready.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "records/recording.h"
#include "records/recording_codec.h"

class TGrowingFile;

// Turns a game into the recording's bytes. The header block is ready at once; a tick block is
// stored when the next tick would take it past a second of play (or past its size), and at
// End. A call that the format cannot hold (too many actions in a tick, a point far outside
// the picture, a world too large, a recording past its length) throws ERecordingError and
// writes nothing; a call out of order (an event before the first tick, anything after End)
// throws std::logic_error.
class TRecordingEncoder {
 public:
  explicit TRecordingEncoder(const TRecordingHeader& header);

  // The clock the game read for the tick, and the actions the game scene took before it, at
  // the clocks beside them (none given: all at the tick's).
  void Tick(uint32_t clock, std::span<const TAction> actions, std::span<const uint32_t> actionClocks = {});
  // Events of the last tick written.
  void QuickSave();
  void QuickLoad(std::span<const uint8_t> worldBytes);
  // The world's hash after `tick` ticks (no more than have been written).
  void Checkpoint(uint64_t tick, uint64_t hash);
  void End(TGameEnd result, const TGameStats& stats = {});
  // Stores what is waiting as a block of its own (nothing when nothing waits).
  void StoreBlock();

  // The bytes stored since the last call, to go to the end of the file.
  std::vector<uint8_t> TakeStored();
  uint64_t TicksWritten() const { return ticks_; }
  bool Ended() const { return ended_; }

 private:
  void CheckOpen() const;
  void CheckInTick(const char* event) const;
  void StartBlock();
  void MakeRoomFor(size_t bytes);

  std::vector<uint8_t> stored_;
  TStreamCompressor compressor_;  // one for every block: its set-up costs more than a block
  TRecordBytes block_;
  bool blockHasRecords_ = false;
  uint64_t blockTicks_ = 0;
  uint32_t lastClock_ = 0;
  TPoint lastPoint_{};

  uint64_t ticks_ = 0;
  uint64_t actions_ = 0;
  uint64_t worldBytes_ = 0;
  uint64_t lastCheckpoint_ = 0;
  bool ended_ = false;
};

// A recording being written to a file. Begin creates "<path>.part" and every stored block goes
// to it at once; End adds the last block and the end, flushes it to disk and renames it to
// path. A writer dropped without End (the game left by an error) stores what it holds, and the
// ".part" file stays: a recording cut short. Begin never replaces a file: when path or its
// ".part" exists (a recording, or one cut short by a crash) it throws EFileError, as do all
// other file errors.
class TRecordingWriter {
 public:
  TRecordingWriter();
  ~TRecordingWriter();
  TRecordingWriter(const TRecordingWriter&) = delete;
  TRecordingWriter& operator=(const TRecordingWriter&) = delete;

  void Begin(const std::string& path, const TRecordingHeader& header);
  void Tick(uint32_t clock, std::span<const TAction> actions, std::span<const uint32_t> actionClocks = {});
  void QuickSave();
  void QuickLoad(std::span<const uint8_t> worldBytes);
  void Checkpoint(uint64_t tick, uint64_t hash);
  void End(TGameEnd result, const TGameStats& stats = {});
  // Stores what waits and flushes the ".part" file, without an end: a recording cut short
  // that says all it can (the game is ending through an error).
  void Abandon();
  // The file being written (its ".part" name), or the finished one.
  std::string FilePath() const;

  bool Recording() const { return encoder_.has_value() && !encoder_->Ended(); }
  static std::string PartPath(const std::string& path) { return path + ".part"; }

 private:
  TRecordingEncoder& Encoder();
  void WriteStored();

  std::optional<TRecordingEncoder> encoder_;
  std::unique_ptr<TGrowingFile> file_;
  std::string path_;
};
