// The start-up log: time-stamped lines appended to "log.txt" in the write folder (beside the
// program when it may write there, otherwise in the player's own data folder).
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

// A log that has grown past this many bytes is put aside before the next line.
inline constexpr int64_t kLogSizeLimit = 1 << 20;

// Appends Text as it is (no line end of its own) to FileName, creating the file when it is
// missing: all of it or, when the disk is full, none of it. A log past kLogSizeLimit first
// becomes the old log (see OldLogName), replacing the one before, and a new one begins. Never
// fails: a log that cannot be written (or an empty name: nowhere to write) loses the line and
// nothing else.
void WriteLog(const std::string& fileName, const std::string& text) noexcept;

// Where a full log is put aside: "log.old.txt" for "log.txt".
std::string OldLogName(const std::string& fileName);

// One log line: the regional short date, a space, the regional long time, the message
// (which begins with "> ") and CR LF.
std::string LogLine(const std::string& message, std::time_t when);
std::string LogLine(const std::string& message);
