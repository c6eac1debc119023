// Small helpers for text a player reads and types: the settings file and the names of inputs.
#pragma once

#include <cctype>
#include <string>
#include <string_view>

// The text without the spaces and tabs at its ends.
inline std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// The text in lower case (ASCII letters only; names here are ASCII).
inline std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}
