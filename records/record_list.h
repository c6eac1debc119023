// The records screen's content apart from drawing: the recordings in the player's replays/
// folder (and those kept, in replays/kept/), each with what its summary says, sorted by date or
// by play time, the best winning time at each difficulty, and keeping and deleting one.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "records/recording.h"

// Recordings the player keeps lie here, out of reach of the rule that lets the oldest go.
inline constexpr const char* kKeptFolder = "kept";

struct TRecordEntry {
  std::string Path;  // the file
  std::string Name;  // its name, which is its date and time
  bool Kept = false;
  std::optional<TRecordingSummary> Summary;  // none when it cannot be read
  std::string Problem;                       // why, when it cannot
};

// Every recording in folder and folder/kept/, the ones being written included, newest first.
// A file that cannot be read is listed with its problem.
std::vector<TRecordEntry> ListRecordings(const std::string& folder);

enum class TRecordSort : uint8_t { Date, PlayTime };
// Date: newest first. Play time: won games, fastest first, then the rest newest first.
void SortRecords(std::vector<TRecordEntry>& entries, TRecordSort sort);

// The fastest won game at each difficulty (Easy, Normal, Hard), in ticks of play.
std::array<std::optional<uint64_t>, 3> BestWinningTicks(const std::vector<TRecordEntry>& entries);

// Moves the recording into the kept folder (or back out of it); the entry follows the file.
// Throws EFileError.
void SetKept(TRecordEntry& entry, const std::string& folder, bool kept);
// Throws EFileError.
void DeleteRecording(const TRecordEntry& entry);

// The columns of a row: "2026-12-18 00:48", "won", "01:23", kills, hits taken, shots fired,
// accuracy "62 %", map side "1920", difficulty "Normal". An unreadable file shows its problem.
struct TRecordRow {
  std::string Date, Result, PlayTime, Kills, HitsTaken, Shots, Accuracy, Map, Difficulty;
};
TRecordRow RecordRow(const TRecordEntry& entry);
