// INI text read by a parser of our own, for the systems without inih (the browser). It reads
// every text as the Linux reader does, inih given one line at a time with its indent dropped:
// the same entries, sections, line numbers and skipped lines, down to inih's quirks, each kept
// on purpose and noted where it is kept. The tests compare the two readers on Linux.
//
// Built with VORLIX_INI_PLAIN it is also the one that provides ReadIni.
#include "platform/ini_reader_plain.h"

#include <algorithm>
#include <string>

namespace {

// inih's line buffer is 200 bytes: the line, its end ("\r\n" at most) and a terminator.
constexpr size_t kLongestLine = 197;
// inih keeps the section's name, and the last entry's name for the lines that go on with its
// value, in 50 bytes with the terminator: longer ones are cut there.
constexpr size_t kKeptName = 49;

// isspace in the C locale, as inih asks it.
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

// Where `s` first has one of `stops` or a comment (a ";" straight after a space), or its size.
size_t FindStopOrComment(std::string_view s, std::string_view stops) {
  for (size_t i = 0; i < s.size(); ++i) {
    if (stops.find(s[i]) != std::string_view::npos) return i;
    if (s[i] == ';' && i > 0 && IsSpace(s[i - 1])) return i;
  }
  return s.size();
}

std::string Kept(std::string_view name) {
  return std::string(name.substr(0, kKeptName));
}

// The text a line at a time, split at "\n" alone (a "\r" stays with its line), as the Linux
// reader gives it to inih.
class TLines {
 public:
  explicit TLines(std::string_view text) : Rest(text) {}
  bool Next(std::string_view& line) {
    if (Rest.empty()) return false;
    const size_t end = Rest.find('\n');
    line = Rest.substr(0, end);
    Rest = end == std::string_view::npos ? std::string_view() : Rest.substr(end + 1);
    ++Number;
    return true;
  }
  int Number = 0;

 private:
  std::string_view Rest;
};

class TPlainParse {
 public:
  explicit TPlainParse(const TIniEntryHandler& onEntry) : OnEntry(onEntry) {}

  void Read(std::string_view text) {
    TLines lines(text);
    std::string_view line;
    while (lines.Next(line)) {
      Line = lines.Number;
      // The Linux reader drops the indent itself, so that a line is not read as the value of the
      // line above going on, and gives a line too long for inih's buffer as an empty one.
      line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
      if (line.size() > kLongestLine)
        Skipped.push_back({TIniSkippedLine::TWhy::TooLong, Line, "", false});
      else
        ReadLine(line);
    }
  }

  std::vector<TIniSkippedLine> Skipped;

 private:
  void ReadLine(std::string_view line) {
    if (Line == 1 && line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
    const std::string_view body = Trim(line);
    if (body.empty() || body.front() == ';' || body.front() == '#') return;
    // A line that still begins with a space of another kind ("\r", "\v", "\f") goes on with the
    // last entry's value for inih: it gives that name again with the rest of the line, comment
    // and all.
    if (!LastName.empty() && IsSpace(line.front()))
      OnEntry(Section, LastName, body, Line);
    else if (body.front() == '[')
      ReadHeading(body.substr(1));
    else
      ReadEntry(body);
  }

  // Anything after the "]" is ignored; the name keeps its spaces.
  void ReadHeading(std::string_view rest) {
    const size_t end = FindStopOrComment(rest, "]");
    if (end == rest.size() || rest[end] != ']') return NoEntry();
    Section = Kept(rest.substr(0, end));
    LastName.clear();
  }

  // "name = value" or "name: value"; the value's comment needs a space before its ";", and one
  // straight after the "=" shows none.
  void ReadEntry(std::string_view body) {
    const size_t end = FindStopOrComment(body, "=:");
    if (end == body.size() || (body[end] != '=' && body[end] != ':')) return NoEntry();
    const std::string_view name = Trim(body.substr(0, end));
    std::string_view value = body.substr(end + 1);
    value = Trim(value.substr(0, FindStopOrComment(value, "")));
    LastName = Kept(name);
    OnEntry(Section, name, value, Line);
  }

  // inih gives the first such line only.
  void NoEntry() {
    if (SawNoEntry) return;
    SawNoEntry = true;
    Skipped.push_back({TIniSkippedLine::TWhy::NoEntry, Line, "", true});
  }

  const TIniEntryHandler& OnEntry;
  int Line = 0;
  std::string Section;
  std::string LastName;  // "" before the first entry and after a heading: nothing to go on with
  bool SawNoEntry = false;
};

}  // namespace

std::vector<TIniSkippedLine> ReadIniPlain(std::string_view text, const TIniEntryHandler& onEntry) {
  TPlainParse parse(onEntry);
  parse.Read(text.substr(0, text.find('\0')));
  return parse.Skipped;
}

#ifdef VORLIX_INI_PLAIN
std::vector<TIniSkippedLine> ReadIni(std::string_view text, const TIniEntryHandler& onEntry) {
  return ReadIniPlain(text, onEntry);
}
#endif
