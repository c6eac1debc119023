// settings.ini: the player's settings as a commented, human-readable INI file. Reading never
// fails: a value the game cannot use keeps its default and adds one problem line naming the entry
// and the reason; an entry the game does not know is kept, and written back with the rest.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "settings/settings.h"

// A file larger than this is not read at all.
inline constexpr size_t kSettingsFileLimit = 256 * 1024;

struct TForeignEntry {
  std::string Section, Name, Value;
  friend bool operator==(const TForeignEntry&, const TForeignEntry&) = default;
};

struct TSettingsFile {
  TSettings Settings;
  std::vector<TForeignEntry> Foreign;  // entries this version does not know, in file order
  std::vector<std::string> Problems;   // one line each, for the log
};

// The settings in the text of a settings file. On Windows the text is read through a temporary
// file (see platform/ini_reader.h): throws EFileError when that cannot be written.
TSettingsFile ReadSettings(std::string_view text);
// The text of a settings file: every setting with a comment, then the foreign entries.
std::string SettingsText(const TSettings& settings, const std::vector<TForeignEntry>& foreign);

// The file at `path`: missing is all defaults (no problem), unreadable or too large is all
// defaults with a problem line.
TSettingsFile LoadSettingsFile(const std::string& path);
// Writes the file crash-safely when its text would change; throws EFileError.
void SaveSettingsFile(const std::string& path, const TSettings& settings, const std::vector<TForeignEntry>& foreign);
