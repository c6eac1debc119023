#include "app/log.h"

#include <clocale>

#include "platform/clock.h"
#include "platform/files.h"

namespace {

// A log that cannot be put aside grows on rather than lose the line.
void PutAside(const std::string& path, const std::string& old) {
  try {
    RenameFile(path, old);
  } catch (const EFileError&) {
  }
}

}  // namespace

std::string OldLogName(const std::string& fileName) {
  const size_t name = fileName.find_last_of("\\/") + 1;  // 0 when there is no folder
  const size_t dot = fileName.rfind('.');
  if (dot == std::string::npos || dot <= name) return fileName + ".old";
  return fileName.substr(0, dot) + ".old" + fileName.substr(dot);
}

void WriteLog(const std::string& fileName, const std::string& text) noexcept {
  if (fileName.empty()) return;
  try {
    const std::string path = NativePath(fileName);
    if (FileSize(path) > kLogSizeLimit) PutAside(path, NativePath(OldLogName(fileName)));
    AppendToFile(path, text);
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
