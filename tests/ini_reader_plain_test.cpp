// The INI reader of our own (the browser's) held to inih's on Linux: both must give the same
// entries, line numbers and skipped lines for any text at all, hand-edited or broken.
#include "platform/ini_reader_plain.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ini_reader.h"

namespace {

using TReader = std::vector<TIniSkippedLine> (*)(std::string_view, const TIniEntryHandler&);

// "section|name|value@line", one a line, then the skipped lines.
std::string Read(TReader reader, const std::string& text) {
  // Everything a reader reports goes into one string, so a single comparison covers values, order,
  // line numbers and skipped lines, and a failure prints both sides. Entries stand in the order of
  // the handler's calls; how they interleave with skipped lines shows only through the line
  // numbers.
  std::string out;
  const auto skipped =
      reader(text, [&](std::string_view section, std::string_view name, std::string_view value, int line) {
        // The views are copied into the string during the call, so nothing here relies on them
        // after the handler returns.
        out += std::string(section) + "|" + std::string(name) + "|" + std::string(value) + "@" +
               std::to_string(line) + "\n";
      });
  for (const TIniSkippedLine& s : skipped)
    out += std::string("skipped ") + (s.Why == TIniSkippedLine::TWhy::TooLong ? "long " : "no-entry ") +
           std::to_string(s.Line) + " " + s.Text + (s.MaybeMore ? " and maybe more" : "") + "\n";
  return out;
}

// The text with its control and non-ASCII bytes escaped, for a failure's message.
std::string Shown(const std::string& text) {
  std::string out;
  // The bytes are taken as unsigned, since a negative char would index kHex out of range below.
  for (const unsigned char c : text) {
    // The backslash is escaped too, so a \x in the message is always an escape and never the
    // text's own characters.
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
    } else {
      static const char kHex[] = "0123456789abcdef";
      // The high half comes first: 0xC3 gives 12 and 3, shown as \xc3.
      out += std::string("\\x") + kHex[c >> 4] + kHex[c & 15];
    }
  }
  return out;
}

// The reader under test comes first and the inih one second, so in a failure's message the second
// value is the expected one.
void ExpectSameAsInih(const std::string& text, const std::string& note) {
  EXPECT_EQ(Read(ReadIniPlain, text), Read(ReadIni, text)) << note << ": \"" << Shown(text) << "\"";
}

TEST(IniReaderPlain, ReadsTheTrickyCasesAsInihDoes) {
  const std::string bom = "\xEF\xBB\xBF";
  // Builds values of an exact length, to place a line just below or just above a limit. In the
  // buffer case, "a = " with 193 more is 197 characters and b is 198, both before CR LF; c and d
  // are 198 and 199 before LF alone. Each pair thus comes to 199 and 200 bytes with its line end.
  const auto run = [](size_t n) { return std::string(n, 'v'); };
  const struct {
    const char* Name;
    // A std::string rather than a C string, because two cases hold a NUL. Those must give their
    // length, 17 and 7 bytes, or the text would be cut at the NUL before a reader saw it.
    std::string Text;
  } cases[] = {
      {"nothing", ""},
      {"one empty line", "\n"},
      {"no line end at the end", "[a]\nx = 1"},
      {"CR LF and a lone CR inside a line", "[a]\r\nx = 1\r\ny = 2\rz = 3\r\n"},
      {"byte order marks: the first line's only, after an indent too",
       bom + "x = 1\n" + bom + "y = 2\n  " + bom + "z = 3\n"},
      {"a byte order mark after an indent on the first line", " \t" + bom + "[a]\nx = 1\n"},
      {"a byte order mark alone", bom},
      {"lines about the buffer's size, with and without CR and indent",
       "a = " + run(193) + "\r\nb = " + run(194) + "\r\nc = " + run(194) + "\nd = " + run(195) +
           "\n\t  e = " + run(193) + "\n\v e = " + run(192) + "\nf = 1\n"},
      {"a long line between lines that are no entry", "junk\n" + run(300) + "\nmore junk\n"},
      {"a long line after the first that is no entry", "[a\n" + run(198) + "\n"},
      {"comments after values", "x = 1 ;c\nx = 1;c\nx =;c\nx = ;c\nx = 1 ; a ; b\nx = 1\t;c\nx = #1 ;c\n"},
      {"a comment after other kinds of space", "x = 1\r;c\ny = 1\v;c\nz = 1\f;c\nw = 1\xA0;c\n"},
      {"the name's own semicolons", "a;b = c\na ;b = c\na\v;b = c\n"},
      {"colons and equals signs", "x: 1\nx:=y\nx=:y\n= x\n: y\nx = a = b\nx : a : b\n"},
      {"start comments, indented too", "; x = 1\n# x = 2\n  ; x = 3\n\t# x = 4\n\r;x = 5\n"},
      {"headings", "[ a ]\nx = 1\n[a ;b]\ny = 2\n[a;b]\nz = 3\n[c]junk\nw = 4\n[]\nv = 5\n[d\nu = 6\n"},
      {"headings and names about the length inih keeps", "[" + run(48) + "]\nx = 1\n[" + run(49) +
                                                             "]\nx = 1\n[" + run(48) + "\xC3\xA9]\nx = 1\n" +
                                                             run(60) + " = 1\n\rgoes on\n"},
      {"lines that go on with the value above", "x = 1\n\rmore ; c\n\vand\n\f[s]\n\r=\n\r\n\r  \t\n"},
      {"going on after a comment, an empty, a broken or a long line",
       "x = 1\n;c\n\ra\n\n\rb\njunk\n\rc\n[s\n\rd\n" + run(250) + "\n\re\n"},
      {"nothing goes on after a heading or before any entry", "\rx\n[a]\n\ry\nz = 1\n[b]\n\rw\n"},
      {"nothing goes on from an empty name", "= 1\n\rx\n"},
      {"names and values of other bytes", "[\xC3\xA9t\xC3\xA9]\ncaf\xC3\xA9 = th\xC3\xA9\n\x80\xFF = \xFE\n"},
      {"a NUL ends the text", std::string("[a]\nx = 1\0\ny = 2\n", 17)},
      {"a NUL in the first line", std::string("x\0 = 1\n", 7)},
      {"the game's own file", "; Vorlix\n\n[sound]\nmaster = 50\n[controls]\ngame.fire = Space, Pad A\n"},
  };
  // The check is not fatal, so one differing case does not hide the ones after it.
  for (const auto& c : cases) ExpectSameAsInih(c.Text, c.Name);
}

// Texts put together from the pieces that mean something to either parser, and runs about the
// lengths where inih cuts or skips.
std::string RandomText(std::mt19937& rng) {
  // Some pieces are pairs, such as "\n\r" and " ;", because their meaning depends on standing
  // together and single characters would seldom land that way.
  static const char* const kPieces[] = {
      "[",        "]",    "=",    ":",   ";",    "#",    " ",   "\t",   "\r",
      "\n",       "\v",   "\f",   "a",   "b",    "x",    " ;",  "\r\n", "\xEF\xBB\xBF",
      "\xC3\xA9", "\xA0", "\xFF", "[s]", "\n\r", "\n\v", "name"};
  constexpr int kPieceCount = sizeof(kPieces) / sizeof(kPieces[0]);
  std::string text;
  // From 0 to 39 pieces, so the empty text turns up too.
  const int pieces = static_cast<int>(rng() % 40);
  for (int i = 0; i < pieces; ++i) {
    // The 25 pieces and four special picks make 29 outcomes: 0 to 24 take a piece, 25 a run of 190
    // to 201, 26 a run of 44 to 53, 27 a NUL and 28 up to five spaces. The NUL needs its own
    // branch, since as a C string among the pieces it would add nothing.
    const int pick = static_cast<int>(rng() % (kPieceCount + 4));
    if (pick < kPieceCount)
      text += kPieces[pick];
    else if (pick == kPieceCount)
      text += std::string(190 + rng() % 12, 'L');  // about the line buffer's 197
    else if (pick == kPieceCount + 1)
      text += std::string(44 + rng() % 10, 'N');  // about the 49 bytes kept of a name
    else if (pick == kPieceCount + 2)
      text += '\0';
    else
      text += std::string(rng() % 6, ' ');
  }
  return text;
}

TEST(IniReaderPlain, ReadsRandomTextsAsInihDoes) {
  // The seed is fixed and the standard defines this generator's output, so text number i is the
  // same on every run. One generator serves all the texts, so reaching a given text means drawing
  // those before it.
  std::mt19937 rng(20240611);
  for (int i = 0; i < 4000; ++i) {
    ExpectSameAsInih(RandomText(rng), "text " + std::to_string(i));
    if (HasFailure()) break;  // one text shows the fault; thousands would bury it
  }
}

// The handler throws on its first entry while a second one waits, so the test sees both that the
// exception gets out and that reading stops there.
TEST(IniReaderPlain, WhatTheHandlerThrowsReachesTheCaller) {
  int calls = 0;
  EXPECT_THROW(ReadIniPlain("[a]\nx = 1\ny = 2\n",
                            [&](std::string_view, std::string_view, std::string_view, int) {
                              // Counted before the throw, or the call would leave no trace.
                              ++calls;
                              throw std::runtime_error("no");
                            }),
               std::runtime_error);
  // Zero would mean the handler was never reached, two that the reader had swallowed the first
  // exception and read on.
  EXPECT_EQ(calls, 1);
}

}  // namespace
