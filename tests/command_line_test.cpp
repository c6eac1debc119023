/*
 * Builds argument lists, passes them to ParseCommandLine and compares the TCommandLine that comes
 * back, then hands parsed results to AnswerWithoutPlaying to check output text, error text and
 * exit status. The first element of a list stands for the program's own path and is skipped, so
 * real options begin at the second. UsageText is checked against the parser itself: option names
 * are cut out of its rows and parsed again, which makes the help text and the accepted words fail
 * together when they drift apart.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Brackets round each argument keep empty ones and trailing spaces visible in a failure trace:
// {"vorlix", ""} becomes "[vorlix][]".
std::string Joined(const std::vector<std::string>& args) {
  std::string joined;
  for (const auto& a : args) joined += "[" + a + "]";
  return joined;
}

TEST(CommandLine, ReadsTheGameWordsInAnyOrderAndRepeated) {
  struct TCase {
    std::vector<std::string> args;
    bool noVSync, windowed, noSound;
  };
  const TCase cases[] = {
      {{"/opt/vorlix/vorlix"}, false, false, false},
      {{}, false, false, false},
      {{"vorlix", "novsync"}, true, false, false},
      {{"vorlix", "windowed"}, false, true, false},
      {{"vorlix", "nosound"}, false, false, true},
      {{"vorlix", "novsync", "windowed"}, true, true, false},
      {{"vorlix", "windowed", "nosound", "novsync"}, true, true, true},
      {{"vorlix", "windowed", "windowed", "nosound", "windowed"}, false, true, true},
      // The program's own path is never an option, whatever it is called.
      {{"windowed"}, false, false, false},
      {{"--help", "nosound"}, false, false, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(Joined(c.args));
    // Starting from a default TCommandLine and comparing whole objects also checks that the game
    // words leave the other compared fields at their defaults.
    TCommandLine expected;
    expected.NoVSync = c.noVSync;
    expected.Windowed = c.windowed;
    expected.NoSound = c.noSound;
    EXPECT_EQ(ParseCommandLine(c.args), expected);
  }
}

// Help, the version and anything not known end the reading; the first of them decides.
TEST(CommandLine, HelpVersionAndUnknownArguments) {
  using enum TCommandLineRun;
  struct TCase {
    std::vector<std::string> args;
    TCommandLineRun run;
    // The first argument refused. It is empty for help and version, but also when the refused
    // argument is itself empty, so Run has to be checked as well.
    std::string unknown;
  };
  const TCase cases[] = {
      {{"vorlix", "--help"}, Help, ""},
      {{"vorlix", "-h"}, Help, ""},
      {{"vorlix", "windowed", "--help", "nosound"}, Help, ""},
      {{"vorlix", "--version"}, Version, ""},
      {{"vorlix", "--help", "--version"}, Help, ""},
      {{"vorlix", "--version", "-h"}, Version, ""},
      {{"vorlix", "--help", "--foo"}, Help, ""},
      {{"vorlix", "--foo", "--help"}, Refuse, "--foo"},
      {{"vorlix", "--foo"}, Refuse, "--foo"},
      {{"vorlix", "windowed", "junk", "nosound"}, Refuse, "junk"},
      {{"vorlix", "junk", "other"}, Refuse, "junk"},
      // Exact and case-sensitive: no other spelling, prefix, dash or trailing space.
      {{"vorlix", "NOVSYNC"}, Refuse, "NOVSYNC"},
      {{"vorlix", "Windowed"}, Refuse, "Windowed"},
      {{"vorlix", "--windowed"}, Refuse, "--windowed"},
      {{"vorlix", "-nosound"}, Refuse, "-nosound"},
      {{"vorlix", "/novsync"}, Refuse, "/novsync"},
      {{"vorlix", "novsync "}, Refuse, "novsync "},
      {{"vorlix", "window"}, Refuse, "window"},
      {{"vorlix", "--hel"}, Refuse, "--hel"},
      {{"vorlix", "--help=all"}, Refuse, "--help=all"},
      {{"vorlix", "-H"}, Refuse, "-H"},
      {{"vorlix", "-hh"}, Refuse, "-hh"},
      {{"vorlix", "-version"}, Refuse, "-version"},
      {{"vorlix", "-"}, Refuse, "-"},
      {{"vorlix", "--"}, Refuse, "--"},
      {{"vorlix", ""}, Refuse, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(Joined(c.args));
    const TCommandLine read = ParseCommandLine(c.args);
    EXPECT_EQ(read.Run, c.run);
    EXPECT_EQ(read.Unknown, c.unknown);
  }
}

TEST(CommandLine, TheAnswersWithoutAGame) {
  // No answer means that the caller goes on to start the game.
  EXPECT_EQ(AnswerWithoutPlaying(ParseCommandLine({"vorlix", "windowed", "nosound"})), std::nullopt);

  const auto help = AnswerWithoutPlaying(ParseCommandLine({"vorlix", "-h"}));
  ASSERT_TRUE(help);
  // Comparing the whole answer proves that requested help goes to Out with status 0 and leaves Err
  // empty.
  EXPECT_EQ(*help, (TCommandLineAnswer{UsageText(), "", 0}));

  const auto version = AnswerWithoutPlaying(ParseCommandLine({"vorlix", "--version"}));
  ASSERT_TRUE(version);
  // regex_match must cover the entire string, so text before the name or a second newline would
  // fail.
  EXPECT_TRUE(std::regex_match(version->Out, std::regex("vorlix [0-9]+\\.[0-9]+\\.[0-9]+\n")))
      << version->Out;
  EXPECT_EQ(version->Err, "");
  EXPECT_EQ(version->ExitStatus, 0);

  const auto refused = AnswerWithoutPlaying(ParseCommandLine({"vorlix", "nosound", "--foo"}));
  ASSERT_TRUE(refused);
  // A refusal reverses the help case: Out stays empty, and the message followed by the usage goes
  // to Err. The valid "nosound" before it changes nothing.
  EXPECT_EQ(*refused, (TCommandLineAnswer{"", "vorlix: unknown option '--foo'\n" + UsageText(), 2}));
}

// The usage lists every option on a line of its own, the descriptions in one column, and each
// name it shows is one the program takes.
TEST(CommandLine, UsageListsEveryOption) {
  const std::string usage = UsageText();
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(usage.rfind("Usage: vorlix ", 0), 0u) << usage;
  std::istringstream lines(usage);
  std::string line;
  std::vector<std::string> names;
  size_t column = 0;
  while (std::getline(lines, line)) {
    // Option rows are recognised by their two-space indent; other lines are passed over.
    if (line.rfind("  ", 0) != 0) continue;
    // The names end at the first double space after the indent, so single spaces between names do
    // not split them. In a row beginning "  -h, --help   ", the search starts at 2 and the gap is
    // found at 12.
    const size_t gap = line.find("  ", line.find_first_not_of(' '));
    ASSERT_NE(gap, std::string::npos) << line;
    const size_t help = line.find_first_not_of(' ', gap);
    // Zero can mean "not set yet" because an indented row cannot have its description in column 0.
    // The first row sets the column for the others.
    if (column == 0) column = help;
    EXPECT_EQ(help, column) << line;
    std::istringstream words(line.substr(0, gap));
    const bool takesFile = line.substr(0, gap).ends_with(" FILE");
    for (std::string name; words >> name;) {
      if (name == "FILE") continue;
      if (name.back() == ',') name.pop_back();
      names.push_back(name);
      std::vector<std::string> args{"vorlix", name};
      // Without this argument the parser would refuse the option for its missing file, not for its
      // name.
      if (takesFile) args.push_back("game.vxr");
      EXPECT_NE(ParseCommandLine(args).Run, TCommandLineRun::Refuse) << name;
    }
  }
  // The exact list also catches a usage text in which the loop found no rows. A new option has to
  // be added here in the order the usage shows it.
  EXPECT_EQ(names, (std::vector<std::string>{"windowed", "novsync", "nosound", "replay", "--verify", "-h", "--help",
                                             "--version"}));
}

// An option's file is the next argument whatever it looks like; without one the line is refused.
TEST(CommandLine, OptionsThatTakeAFile) {
  const TCommandLine watch = ParseCommandLine({"vorlix", "windowed", "replay", "--help"});
  // Had "--help" been read as an option, Run would be Help; as the file name it leaves Run at
  // Play.
  EXPECT_EQ(watch.Run, TCommandLineRun::Play);
  EXPECT_EQ(watch.ReplayFile, "--help");
  EXPECT_TRUE(watch.Windowed);

  const TCommandLine verify = ParseCommandLine({"vorlix", "--verify", "a b.vxr"});
  EXPECT_EQ(verify.Run, TCommandLineRun::Verify);
  EXPECT_EQ(verify.VerifyFile, "a b.vxr");
  // Verification gets no ready answer here, just like play, so the caller must look at Run to tell
  // the two apart.
  EXPECT_EQ(AnswerWithoutPlaying(verify), std::nullopt);

  for (const char* option : {"replay", "--verify"}) {
    const TCommandLine missing = ParseCommandLine({"vorlix", "nosound", option});
    EXPECT_EQ(missing.Run, TCommandLineRun::Refuse);
    const auto answer = AnswerWithoutPlaying(missing);
    ASSERT_TRUE(answer);
    // A known option without its file gets a message of its own, not the one for unknown options,
    // but is still refused.
    EXPECT_EQ(answer->Err, "vorlix: option '" + std::string(option) + "' needs a FILE\n" + UsageText());
    EXPECT_EQ(answer->ExitStatus, kExitBadCommandLine);
  }
}

}  // namespace
