// The start-up log: time-stamped lines appended to "log.txt" in the write folder (beside the
// program when it may write there, otherwise in the player's own data folder).
#pragma once

#include <ctime>
#include <string>

// Appends Text as it is (no line end of its own) to FileName, creating the file when it is
// missing. Never fails: a log that cannot be written (or an empty name: nowhere to write)
// loses the line and nothing else.
void WriteLog(const std::string& fileName, const std::string& text) noexcept;

// One log line: the regional short date, a space, the regional long time, the message
// (which begins with "> ") and CR LF.
std::string LogLine(const std::string& message, std::time_t when);
std::string LogLine(const std::string& message);
