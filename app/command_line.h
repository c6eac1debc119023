// The program's options, "novsync", "windowed" and "nosound", read from the whole argument list.
#pragma once

#include <string>
#include <vector>

struct TCommandLine {
  bool NoVSync = false;
  bool Windowed = false;
  bool NoSound = false;
  friend bool operator==(const TCommandLine&, const TCommandLine&) = default;
};

// args[0] is the program's own path. Every argument is compared whole and case-sensitively;
// anything else is ignored, and a repeated option counts once.
TCommandLine ParseCommandLine(const std::vector<std::string>& args);
