#include "app/log.h"

#include <clocale>

#include "platform/clock.h"
#include "platform/files.h"

void WriteLog(const std::string& fileName, const std::string& text) noexcept {
  if (fileName.empty()) return;
  try {
    AppendToFile(NativePath(fileName), text);
  } catch (...) {
    // The log is the last resort for reporting; there is nowhere left to report to.
  }
}

namespace {

std::string FormatTime(const char* format, const std::tm& parts) {
  char buffer[128];
  const size_t n = std::strftime(buffer, sizeof buffer, format, &parts);
  return std::string(buffer, n);
}

}  // namespace

std::string LogLine(const std::string& message, std::time_t when) {
  // The user's regional formats, as the system's date and time settings give them.
  std::setlocale(LC_TIME, "");
  std::tm parts{};
  if (!LocalTime(when, &parts)) return message + "\r\n";
  return FormatTime("%x", parts) + " " + FormatTime("%X", parts) + message + "\r\n";
}

std::string LogLine(const std::string& message) {
  return LogLine(message, std::time(nullptr));
}
