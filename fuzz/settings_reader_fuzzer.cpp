// Feeds arbitrary bytes to the settings reader. Whatever it makes of them must write out and read
// back as the same settings and the same kept entries, without a problem the second time.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "settings/settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const TSettingsFile first = ReadSettings(std::string_view(reinterpret_cast<const char*>(data), size));
  const TSettingsFile second = ReadSettings(SettingsText(first.Settings, first.Foreign));
  if (!(second.Settings == first.Settings) || !(second.Foreign == first.Foreign)) std::abort();
  return 0;
}
