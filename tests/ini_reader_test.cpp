// The INI reader on each system: what both parsers give alike, and where the system's own
// parser on Windows reads a hand-edited file differently from inih.
#include "platform/ini_reader.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// "section|name|value@line", one a line, skipped lines as "skipped <why> <line> <text>".
std::string Read(const std::string& text) {
  std::string out;
  const auto skipped = ReadIni(text, [&](std::string_view section, std::string_view name, std::string_view value,
                                         int line) {
    out += std::string(section) + "|" + std::string(name) + "|" + std::string(value) + "@" + std::to_string(line) + "\n";
  });
  for (const TIniSkippedLine& s : skipped)
    out += std::string("skipped ") + (s.Why == TIniSkippedLine::TWhy::TooLong ? "long " : "no-entry ") +
           std::to_string(s.Line) + " " + s.Text + (s.MaybeMore ? " and maybe more" : "") + "\n";
  return out;
}

// An entry's line as the parser here gives it: Windows does not say.
std::string At(int line) { return "@" + std::to_string(kWindows ? 0 : line) + "\n"; }

TEST(IniReader, ReadsWhatBothParsersReadAlike) {
  const struct {
    const char* Name;
    std::string Text, Expected;
  } cases[] = {
      {"empty", "", ""},
      {"the game's own kind of file",
       "; a comment\n\n[sound]\n; what it takes\nmaster = 50\n[controls]\ngame.fire = Space, Pad A\n"
       "mark =; not a comment\n",
       "sound|master|50" + At(5) + "controls|game.fire|Space, Pad A" + At(7) + "controls|mark|; not a comment" + At(8)},
      {"edited by hand: byte order mark, CR LF, indents, tabs, comments after values, UTF-8",
       "\xEF\xBB\xBF[a]\r\n  x = 1 \r\n\ty\t=\t2\r\n# x = 9\r\nz = 3 ; loud\r\nname = caf\xC3\xA9\r\n",
       "a|x|1" + At(2) + "a|y|2" + At(3) + "a|z|3" + At(5) + "a|name|caf\xC3\xA9" + At(6)},
      {"the same name twice", "[a]\nx = 1\nx = 2\n", "a|x|1" + At(2) + "a|x|2" + At(3)},
      // As the game writes the entries it does not know of its own sections, and in another case.
      {"a section headed twice", "[a]\nx = 1\n[b]\nz = 1\n[A]\nx = 2\n[a]\ny = 3\n",
       "a|x|1" + At(2) + "b|z|1" + At(4) + "A|x|2" + At(6) + "a|y|3" + At(8)},
      {"a NUL ends the text", std::string("[a]\nx = 1\0\ny = 2\n", 17), "a|x|1" + At(2)},
  };
  for (const auto& c : cases) EXPECT_EQ(Read(c.Text), c.Expected) << c.Name;
}

TEST(IniReader, WhereThePlayersEditsReadDifferently) {
  const std::string longValue(300, 'v');
  const struct {
    const char* Name;
    std::string Text, Linux, Windows;
  } cases[] = {
      // inih reports only the first line it cannot take, by number; Windows gives back each
      // one's text but not where it is.
      {"lines that are no entry", "[a]\nx = 1\njunk\n[b\ny = 2\n",
       "a|x|1@2\na|y|2@5\nskipped no-entry 3  and maybe more\n",
       "a|x|1@0\na|y|2@0\nskipped no-entry 0 junk\nskipped no-entry 0 [b\n"},
      // inih's line buffer is 200 bytes; Windows has no limit.
      {"an over-long line", "[a]\nx = " + longValue + "\ny = 2\n", "a|y|2@3\nskipped long 2 \n",
       "a|x|" + longValue + "@0\na|y|2@0\n"},
      {"a colon instead of the equals sign", "[a]\nx: 1\n", "a|x|1@2\n", "skipped no-entry 0 x: 1\n"},
      // Windows drops the spaces after the equals sign before the comment can be told by them.
      {"a comment right after the equals sign", "[a]\nx = ; nothing\n", "a|x|@2\n", "a|x|; nothing@0\n"},
      {"an entry before any section", "x = 1\n[a]\ny = 2\n", "|x|1@1\na|y|2@3\n", "a|y|2@0\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(Read(c.Text), kWindows ? c.Windows : c.Linux) << c.Name;
}

TEST(IniReader, WhatTheHandlerThrowsReachesTheCaller) {
  int calls = 0;
  EXPECT_THROW(ReadIni("[a]\nx = 1\ny = 2\n",
                       [&](std::string_view, std::string_view, std::string_view, int) {
                         ++calls;
                         throw std::runtime_error("no");
                       }),
               std::runtime_error);
  EXPECT_EQ(calls, 1);
}

}  // namespace
