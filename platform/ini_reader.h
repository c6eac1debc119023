// Reading INI text ("[section]" lines, "name = value" entries, comments): with inih on Linux,
// with the system's own profile functions (kernel32) on Windows, and in the browser with a
// parser of our own that reads every text as inih does here. All read a file the game wrote
// the same way; a file edited by hand can read differently:
//
//                                 Linux (inih), the browser      Windows (kernel32)
//   line numbers                  given for entries and skips    0: the system does not say
//   lines that are no entry       only the first is reported     each is reported, with its text
//   over-long lines               longer than the parser's line  no limit
//                                 buffer (197 characters with
//                                 a "\r"): skipped and reported
//   "name: value"                 an entry                       no entry (name "name: value")
//   "# comment"                   a comment                      a comment (dropped here)
//   "; comment" after a value     a comment when a space or tab  the same (cut here, since the
//                                 comes before the ";"           system keeps it in the value)
//   "name = ; text"               value ""                       value "; text" (the system drops
//                                                                the spaces that would show it)
//   entries before any section    section ""                     not read: the system hides them
//   UTF-8 byte order mark         skipped                        skipped
//   bytes that are not UTF-8      given as they are              each given as U+FFFD (the text
//                                                                goes through UTF-16)
//
// Everywhere: the text ends at its first NUL; a line's leading spaces and tabs never make it
// the line above going on; names and values come without the spaces around them; a name given
// twice comes twice, and a section headed twice has each of its parts read in turn.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// A line of the text that is not read.
struct TIniSkippedLine {
  enum class TWhy { NoEntry, TooLong };
  TWhy Why;
  int Line;          // from 1; 0 where the parser does not say which line (Windows)
  std::string Text;  // the line as the parser gave it back, where it does (Windows)
  bool MaybeMore;    // the parser stops counting such lines at this one (inih's lines that are no entry)
};

// One entry, in the order of the text: its section ("" before the first), name and value, and
// its line from 1 (0 where the parser does not say, on Windows).
using TIniEntryHandler =
    std::function<void(std::string_view section, std::string_view name, std::string_view value, int line)>;

// Reads `text`, calling `onEntry` for each entry, and returns the lines it skipped. On Windows
// the text goes through a private temporary file, since the system reads only files: throws
// EFileError when that file cannot be written. An exception from `onEntry` ends the reading
// and reaches the caller.
std::vector<TIniSkippedLine> ReadIni(std::string_view text, const TIniEntryHandler& onEntry);
