/*
 * Turns the argument list into a TCommandLine, and that into the text and exit status of a run
 * that starts no game. One table drives both the parsing and the usage text, so an option added
 * there is understood and listed at once. ParseCommandLine looks up each argument and lets the
 * option's own function fill in the result; AnswerWithoutPlaying then works from that result
 * alone. Nothing is kept between calls.
 */
#include "app/command_line.h"

#include <string_view>

#include "app/version.h"

namespace {

// Every option the program knows, in the order the usage lists them. A new option is one
// more line here.
struct TOption {
  std::string_view ShortName;  // "-h"; empty when there is none
  std::string_view Name;       // as typed: a plain word for the game's own, "--name" otherwise
  std::string_view Value;      // "FILE" when the next argument belongs to the option
  std::string_view Help;       // one line for the usage
  // Gets an empty string when Value is empty. The lambdas below capture nothing, which lets them
  // convert to this plain pointer.
  void (*Apply)(TCommandLine&, const std::string& value);
};

constexpr TOption kOptions[] = {
    {"", "windowed", "", "play in an 800 x 600 window instead of full screen",
     [](TCommandLine& c, const std::string&) { c.Windowed = true; }},
    {"", "novsync", "", "present frames without waiting for the display",
     [](TCommandLine& c, const std::string&) { c.NoVSync = true; }},
    {"", "nosound", "", "open no audio device at all", [](TCommandLine& c, const std::string&) { c.NoSound = true; }},
    {"", "replay", "FILE", "watch the recorded game FILE",
     [](TCommandLine& c, const std::string& file) { c.ReplayFile = file; }},
    {"", "--verify", "FILE", "play FILE without a window, print its result and world hash, end",
     [](TCommandLine& c, const std::string& file) {
       // Leaving Play also stops the parsing loop, so arguments after FILE are not read.
       c.Run = TCommandLineRun::Verify;
       c.VerifyFile = file;
     }},
    {"-h", "--help", "", "print this help and end",
     [](TCommandLine& c, const std::string&) { c.Run = TCommandLineRun::Help; }},
    {"", "--version", "", "print the version and end",
     [](TCommandLine& c, const std::string&) { c.Run = TCommandLineRun::Version; }},
};

const TOption* FindOption(std::string_view arg) {
  for (const TOption& option : kOptions) {
    // Without the check for an empty short name, an empty argument would match the first entry and
    // mean "windowed".
    if (arg == option.Name || (!option.ShortName.empty() && arg == option.ShortName)) return &option;
  }
  return nullptr;
}

// "  -h, --help      print this help and end": the long names in one column, the descriptions
// in the next.
std::string OptionLine(const TOption& option) {
  std::string names;
  if (!option.ShortName.empty()) {
    names.append(option.ShortName).append(", ");
  } else if (option.Name.starts_with("--")) {
    // As wide as "-h, ", so that names with dashes line up whether or not they have a short form.
    names = "    ";
  }
  names.append(option.Name);
  if (!option.Value.empty()) names.append(" ").append(option.Value);
  constexpr size_t kNamesWidth = 20;
  // Only ever pads: resize would cut a longer name. "    --verify FILE" has 17 characters and gets
  // 3 spaces.
  if (names.size() < kNamesWidth) names.resize(kNamesWidth, ' ');
  return "  " + names + std::string(option.Help) + "\n";
}

}  // namespace

TCommandLine ParseCommandLine(const std::vector<std::string>& args) {
  TCommandLine commandLine;
  for (size_t i = 1; i < args.size() && commandLine.Run == TCommandLineRun::Play; ++i) {
    const TOption* option = FindOption(args[i]);
    if (option == nullptr) {
      commandLine.Run = TCommandLineRun::Refuse;
      commandLine.Unknown = args[i];
      commandLine.Complaint = "unknown option '" + args[i] + "'";
    } else if (!option->Value.empty() && i + 1 >= args.size()) {
      commandLine.Run = TCommandLineRun::Refuse;
      commandLine.Unknown = args[i];
      commandLine.Complaint = "option '" + args[i] + "' needs a " + std::string(option->Value);
    } else {
      // Stepping over the value keeps it from being read as an option: "replay windowed" sets
      // ReplayFile to "windowed" and leaves Windowed false.
      option->Apply(commandLine, option->Value.empty() ? std::string() : args[++i]);
    }
  }
  return commandLine;
}

std::string UsageText() {
  std::string text =
      "Usage: vorlix [OPTION]...\n"
      "Vorlix, a top-down shooter: clear a random map of enemy soldiers.\n"
      "\n"
      "Options, in any order:\n";
  for (const TOption& option : kOptions) text += OptionLine(option);
  text +=
      "\n"
      "Exit status: 0 when the game ended normally, 1 when it could not start (the reason is\n"
      "on stderr and in log.txt), 2 for an option it does not know, 3 when --verify finds the\n"
      "recording unreadable or not matching the game it plays.\n";
  return text;
}

// Verify gets no answer here either, so the caller must look at Run before it starts a game.
std::optional<TCommandLineAnswer> AnswerWithoutPlaying(const TCommandLine& commandLine) {
  switch (commandLine.Run) {
    case TCommandLineRun::Play:
    case TCommandLineRun::Verify:
      return std::nullopt;
    case TCommandLineRun::Help:
      return TCommandLineAnswer{UsageText(), "", kExitSuccess};
    case TCommandLineRun::Version:
      return TCommandLineAnswer{std::string("vorlix ") + kVorlixVersion + "\n", "", kExitSuccess};
    case TCommandLineRun::Refuse:
      return TCommandLineAnswer{"", "vorlix: " + commandLine.Complaint + "\n" + UsageText(), kExitBadCommandLine};
  }
  // Reached only if Run holds none of the named values; every case above returns.
  return std::nullopt;
}
