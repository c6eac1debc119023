#include "app/command_line.h"

TCommandLine ParseCommandLine(const std::vector<std::string>& args) {
  TCommandLine options;
  // Only when options were given at all; the program path itself is compared too, as it
  // never reads as an option word.
  if (args.size() < 2) return options;
  for (const std::string& arg : args) {
    if (arg == "novsync") options.NoVSync = true;
    if (arg == "windowed") options.Windowed = true;
    if (arg == "nosound") options.NoSound = true;
  }
  return options;
}
