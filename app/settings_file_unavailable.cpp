// The Windows build has no INI reader yet (Debian's inih is not built for MinGW-w64 here):
// settings.ini is neither read nor written there, and the options last until the game ends.
#include "app/settings_file.h"

#include "platform/files.h"

TSettingsFile LoadSettingsFile(const std::string&) {
  TSettingsFile file;
  file.Problems.push_back("settings.ini is not read in this build: the options last until the game ends");
  return file;
}

void SaveSettingsFile(const std::string&, const TSettings&, const std::vector<TForeignEntry>&) {
  throw EFileError("settings.ini is not written in this build");
}
