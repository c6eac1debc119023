// The program's command line: the words that change how the game starts ("windowed",
// "novsync", "nosound"), a recording to watch ("replay FILE") or to check without a window
// ("--verify FILE"), --help and --version, and what the program answers, without starting the
// game, to a command line that asks for help, the version, or something it does not know.
#pragma once

#include <optional>
#include <string>
#include <vector>

// What the command line asks the program to do.
enum class TCommandLineRun {
  Play,     // start the game with the options read
  Help,     // print the usage and end
  Version,  // print the version and end
  Verify,   // play the recording VerifyFile headless, report on it and end
  Refuse,   // an argument it does not know, or an option without its file: complain and end
};

struct TCommandLine {
  TCommandLineRun Run = TCommandLineRun::Play;
  bool NoVSync = false;
  bool Windowed = false;
  bool NoSound = false;
  std::string ReplayFile;  // a recording to watch instead of the menu
  std::string VerifyFile;
  // The argument not understood, when Run is Refuse, and what is wrong with it.
  std::string Unknown;
  std::string Complaint;
  friend bool operator==(const TCommandLine&, const TCommandLine&) = default;
};

// args[0] is the program's own path and is never read as an option. The rest are read in
// order, each compared whole and case-sensitively; a repeated word counts once. The first
// --help, --version or argument not understood decides, and nothing after it is read.
TCommandLine ParseCommandLine(const std::vector<std::string>& args);

// The usage: the program's name, what it is, one line for each option, and the exit statuses.
std::string UsageText();

// The program's exit statuses.
constexpr int kExitSuccess = 0;      // played and ended normally, or answered --help or --version
constexpr int kExitStartFailed = 1;  // start-up failed: the reason is on stderr and in log.txt
constexpr int kExitBadCommandLine = 2;
constexpr int kExitRecordingFailed = 3;  // --verify: the recording is unreadable or does not match

// What the program prints and the status it ends with when the command line asks for no
// game: the usage for --help, "vorlix <version>" for --version, the argument not understood
// and the usage for an error. Nothing when the command line plays.
struct TCommandLineAnswer {
  std::string Out;  // for stdout
  std::string Err;  // for stderr
  int ExitStatus = kExitSuccess;
  friend bool operator==(const TCommandLineAnswer&, const TCommandLineAnswer&) = default;
};
std::optional<TCommandLineAnswer> AnswerWithoutPlaying(const TCommandLine& commandLine);
