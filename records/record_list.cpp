/*
 * Builds and orders the list of recordings and turns each entry into text for a row.
 * ListRecordings reads the summaries from the main and the kept folder; sorting, best times and
 * rows then work on those entries without opening the files again. An entry without a summary is
 * an unreadable file, so code here has to test for one before using it. Keeping and deleting act
 * on the files themselves.
 */
#include "records/record_list.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>

#include "platform/clock.h"
#include "platform/files.h"
#include "records/game_recorder.h"
#include "records/playback.h"
#include "records/recording_reader.h"

namespace {

// The folder must end in a separator, as the name is simply appended. Errors are caught file by
// file, so one damaged recording doesn't hide the others.
void AddFolder(std::vector<TRecordEntry>& out, const std::string& folder, bool kept) {
  for (const std::string& name : RecordingsOldestFirst(folder)) {
    TRecordEntry e;
    e.Path = folder + name;
    e.Name = name;
    e.Kept = kept;
    try {
      e.Summary = ReadRecordingSummary(ReadWholeFile(e.Path));
    } catch (const std::exception& error) {
      e.Problem = error.what();
    }
    out.push_back(std::move(e));
  }
}

bool Won(const TRecordEntry& e) {
  return e.Summary && e.Summary->End == TGameEnd::Won;
}

// Needs a summary. Stats count only with an end, so a recording cut short gives all its ticks
// instead.
uint64_t PlayTicks(const TRecordEntry& e) {
  return e.Summary->End ? e.Summary->Stats.PlayTicks : e.Summary->Ticks;
}

// "2026-12-18 00:48" from a name the recorder gave, else the name without its ending: a file
// the player put there under a name of his own.
std::string NameDate(const std::string& name) {
  // The length is tested first, so the fixed positions exist. "2026-12-18_00-48-05.vxr" becomes
  // "2026-12-18 00:48"; only the shape is checked, not whether the date is real.
  const bool dated = name.size() >= 19 && name[4] == '-' && name[7] == '-' && name[10] == '_' && name[13] == '-' &&
                     name[16] == '-' &&
                     std::all_of(name.begin(), name.begin() + 19, [](char c) { return std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '_'; });
  if (dated) return name.substr(0, 10) + " " + name.substr(11, 2) + ":" + name.substr(14, 2);
  return name.substr(0, name.find('.'));
}

std::string LocalDate(int64_t when) {
  std::tm parts{};
  if (!LocalTime(static_cast<std::time_t>(when), &parts)) return "?";
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                parts.tm_hour, parts.tm_min);
  return text;
}

}  // namespace

std::vector<TRecordEntry> ListRecordings(const std::string& folder) {
  std::vector<TRecordEntry> out;
  if (folder.empty()) return out;
  AddFolder(out, folder, false);
  AddFolder(out, folder + kKeptFolder + "/", true);
  SortRecords(out, TRecordSort::Date);
  return out;
}

// Names compare as plain text, so a file named by the player sorts by its letters among the dates.
void SortRecords(std::vector<TRecordEntry>& entries, TRecordSort sort) {
  // Names are dates and times, so the newest has the greatest.
  const auto newest = [](const TRecordEntry& a, const TRecordEntry& b) { return a.Name > b.Name; };
  if (sort == TRecordSort::Date) {
    std::stable_sort(entries.begin(), entries.end(), newest);
    return;
  }
  std::stable_sort(entries.begin(), entries.end(), [&](const TRecordEntry& a, const TRecordEntry& b) {
    // Won games go first. Past this line both are won or neither is, so the play times are read
    // only where a summary exists; equal times fall back to the newest name.
    if (Won(a) != Won(b)) return Won(a);
    if (Won(a) && PlayTicks(a) != PlayTicks(b)) return PlayTicks(a) < PlayTicks(b);
    return newest(a, b);
  });
}

std::array<std::optional<uint64_t>, 3> BestWinningTicks(const std::vector<TRecordEntry>& entries) {
  std::array<std::optional<uint64_t>, 3> best;
  for (const TRecordEntry& e : entries) {
    if (!Won(e)) continue;
    // The difficulty's value is the index, so it must lie within 0 to 2. A slot stays empty when
    // no game was won there.
    auto& slot = best[static_cast<size_t>(e.Summary->Difficulty)];
    if (!slot || PlayTicks(e) < *slot) slot = PlayTicks(e);
  }
  return best;
}

// The entry changes only after the rename has returned, so an exception leaves it pointing at the
// file's old place.
void SetKept(TRecordEntry& entry, const std::string& folder, bool kept) {
  if (entry.Kept == kept) return;
  std::string to;
  if (kept) {
    const std::string keptFolder = SubFolder(folder, kKeptFolder);
    if (keptFolder.empty()) throw EFileError("Cannot make the folder \"" + folder + kKeptFolder + "\"");
    to = keptFolder + entry.Name;
  } else {
    to = folder + entry.Name;
  }
  // The other folder may hold a recording of the same name, which the move must not replace.
  if (FileExists(to)) throw EFileError("Cannot move \"" + entry.Path + "\": \"" + to + "\" exists");
  RenameFile(entry.Path, to);
  entry.Path = to;
  entry.Kept = kept;
}

// Removes the file only; the entry stays in the caller's list.
void DeleteRecording(const TRecordEntry& entry) {
  EraseFile(entry.Path);
}

TRecordRow RecordRow(const TRecordEntry& e) {
  TRecordRow row;
  row.Date = NameDate(e.Name);
  // Only the date and the result are filled in here; the reason stays in the entry's Problem.
  if (!e.Summary) {
    row.Result = "unreadable";
    return row;
  }
  const TRecordingSummary& s = *e.Summary;
  // A start time of 0 counts as none, and the date taken from the name stays.
  if (s.StartedAt != 0) row.Date = LocalDate(s.StartedAt);
  row.Result = GameEndWords(s.End).Short;
  row.PlayTime = PlayClock(PlayTicks(e));
  if (s.End) {
    row.Kills = std::to_string(s.Stats.Kills);
    row.HitsTaken = std::to_string(s.Stats.HitsTaken);
    row.Shots = std::to_string(s.Stats.ShotsFired);
    // No shots gives "-" rather than a division by zero. The percentage is rounded down: 5 hits of
    // 8 are 500 / 8, "62 %".
    row.Accuracy = s.Stats.ShotsFired == 0 ? "-" : std::to_string(s.Stats.ShotsHit * 100 / s.Stats.ShotsFired) + " %";
  } else {
    row.Kills = row.HitsTaken = row.Shots = row.Accuracy = "-";
  }
  row.Map = std::to_string(s.MapSide);
  row.Difficulty = DifficultyRules(s.Difficulty).Name;
  return row;
}
