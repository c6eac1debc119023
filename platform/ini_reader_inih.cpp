// INI text through inih, given one line at a time so that each entry comes with its line.
#include <ini.h>

#include <algorithm>
#include <exception>
#include <new>

#include "platform/ini_reader.h"

namespace {

struct TParse {
  std::string_view Rest;  // the text not yet given to the parser
  int Line = 0;           // the line last given, from 1
  const TIniEntryHandler* OnEntry = nullptr;
  std::vector<TIniSkippedLine> Skipped;
  std::exception_ptr Failure;  // what the handler threw, thrown again once inih is out of the way
};

// The parser's fgets. Each line stands alone: its indent is dropped, so that it is not read as
// the value of the line above going on, and a line too long for the parser's buffer (which
// also holds the line end, "\r\n" at most, and a terminator) is given as an empty line rather
// than in pieces.
char* NextLine(char* buffer, int size, void* user) {
  TParse& p = *static_cast<TParse*>(user);
  if (p.Rest.empty()) return nullptr;
  const size_t end = p.Rest.find('\n');
  std::string_view line = p.Rest.substr(0, end);
  p.Rest = end == std::string_view::npos ? std::string_view() : p.Rest.substr(end + 1);
  ++p.Line;
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  if (line.size() + 3 > static_cast<size_t>(std::max(size, 3))) {
    p.Skipped.push_back({TIniSkippedLine::TWhy::TooLong, p.Line, "", false});
    line = {};
  }
  line.copy(buffer, line.size());
  buffer[line.size()] = '\n';
  buffer[line.size() + 1] = '\0';
  return buffer;
}

// inih is C: nothing may be thrown through it.
int OnEntry(void* user, const char* section, const char* name, const char* value) {
  TParse& p = *static_cast<TParse*>(user);
  if (p.Failure) return 1;
  try {
    (*p.OnEntry)(section, name, value, p.Line);
  } catch (...) {
    p.Failure = std::current_exception();
  }
  return 1;
}

}  // namespace

std::vector<TIniSkippedLine> ReadIni(std::string_view text, const TIniEntryHandler& onEntry) {
  TParse p;
  // The parser's lines are C strings.
  p.Rest = text.substr(0, text.find('\0'));
  p.OnEntry = &onEntry;
  const int firstBad = ini_parse_stream(NextLine, &p, OnEntry, &p);
  if (p.Failure) std::rethrow_exception(p.Failure);
  if (firstBad == -2) throw std::bad_alloc();
  if (firstBad > 0) {
    p.Skipped.push_back({TIniSkippedLine::TWhy::NoEntry, firstBad, "", true});
    std::stable_sort(p.Skipped.begin(), p.Skipped.end(),
                     [](const TIniSkippedLine& a, const TIniSkippedLine& b) { return a.Line < b.Line; });
  }
  return p.Skipped;
}
