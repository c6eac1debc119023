// INI text through kernel32's profile functions, which read only files: the text is written
// to a private temporary file first, as UTF-16 with its byte order mark, so that the wide
// functions read it as it is whatever the system's code page, and removed once read.
#include <windows.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>

#include "platform/files.h"
#include "platform/ini_reader.h"
#include "platform/os_files.h"
#include "platform/windows_text.h"

namespace {

std::string TempFolder() {
  wchar_t folder[MAX_PATH + 1];
  const DWORD n = GetTempPathW(MAX_PATH + 1, folder);
  if (n == 0 || n > MAX_PATH) throw EFileError("No folder for temporary files");
  return Utf8FromWide(std::wstring(folder, n));
}

void WriteAll(int fd, const void* data, size_t size, const std::string& path) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const long n = os::WriteSome(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw EFileError("Cannot write \"" + path + "\": " + std::strerror(errno));
    bytes += n;
    size -= static_cast<size_t>(n);
  }
}

// The text in a file of its own, gone with this object. Each read gets a new name: the system
// keeps the files it has read and reads one again only when its time stamp changes, which two
// reads within one tick of the file clock would not show.
class TScratchFile {
 public:
  explicit TScratchFile(const std::wstring& text) {
    static std::atomic<unsigned> serial{0};
    const std::string folder = TempFolder();
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
      path_ = folder + "vorlix-" + std::to_string(os::ProcessId()) + "-" + std::to_string(serial++) + ".ini";
      fd = os::CreateNewFile(path_);
      if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) throw EFileError("Cannot create \"" + path_ + "\": " + std::strerror(errno));
    try {
      const wchar_t mark = 0xFEFF;
      WriteAll(fd, &mark, sizeof mark, path_);
      WriteAll(fd, text.data(), text.size() * sizeof(wchar_t), path_);
    } catch (...) {
      os::CloseFile(fd);
      os::RemoveFile(path_);
      throw;
    }
    if (!os::CloseFile(fd)) {
      const int err = errno;
      os::RemoveFile(path_);
      throw EFileError("Cannot write \"" + path_ + "\": " + std::strerror(err));
    }
  }
  ~TScratchFile() {
    // The system may hold on to the file as it was last changed: it lets go of it first, so that
    // nothing writes the file back once it is gone.
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, Path().c_str());
    os::RemoveFile(path_);
  }
  TScratchFile(const TScratchFile&) = delete;
  TScratchFile& operator=(const TScratchFile&) = delete;

  std::wstring Path() const { return WideFromUtf8(path_); }

 private:
  std::string path_;
};

// The strings a profile function fills its buffer with, each ended by a NUL, the list by two.
// The functions cut what does not fit and say so by filling all but two characters: then the
// call is made again with twice the room.
template <typename Call>
std::vector<std::wstring> StringList(Call call) {
  std::vector<wchar_t> buffer(4096);
  DWORD n;
  while ((n = call(buffer.data(), static_cast<DWORD>(buffer.size()))) + 2 >= buffer.size())
    buffer.resize(buffer.size() * 2);
  std::vector<std::wstring> strings;
  for (DWORD at = 0; at < n;) {
    const std::wstring s(buffer.data() + at);
    strings.push_back(s);
    at += static_cast<DWORD>(s.size()) + 1;
  }
  return strings;
}

std::wstring_view Trimmed(std::wstring_view s) {
  const size_t first = s.find_first_not_of(L" \t\r");
  if (first == std::wstring_view::npos) return {};
  return s.substr(first, s.find_last_not_of(L" \t\r") - first + 1);
}

// The value before a comment, which begins with a semicolon after a space or tab, as inih has it.
std::wstring_view WithoutComment(std::wstring_view value) {
  for (size_t i = 1; i < value.size(); ++i)
    if (value[i] == L';' && (value[i - 1] == L' ' || value[i - 1] == L'\t')) return Trimmed(value.substr(0, i));
  return value;
}

std::string Utf8(std::wstring_view s) { return Utf8FromWide(std::wstring(s)); }

// A section's name as the system matches it, in any case.
std::wstring Folded(std::wstring name) {
  if (!name.empty()) CharUpperBuffW(name.data(), static_cast<DWORD>(name.size()));
  return name;
}

}  // namespace

std::vector<TIniSkippedLine> ReadIni(std::string_view text, const TIniEntryHandler& onEntry) {
  text = text.substr(0, text.find('\0'));
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  const TScratchFile file(WideFromUtf8(std::string(text)));
  const std::wstring path = file.Path();

  std::vector<TIniSkippedLine> skipped;
  // The system lists a section's name once for each part of the file it heads, but gives only
  // the entries of its first part (matching the name in any case). So a part read while another
  // of its name is still to come is dropped from the file, and that next part comes first: the
  // game writes the entries it does not know of a section after its own, under a second heading,
  // and a player may add a part at the end.
  const std::vector<std::wstring> sections = StringList([&](wchar_t* buffer, DWORD size) {
    return GetPrivateProfileSectionNamesW(buffer, size, path.c_str());
  });
  std::map<std::wstring, int> partsLeft;
  for (const std::wstring& section : sections) ++partsLeft[Folded(section)];
  for (const std::wstring& section : sections) {
    int& left = partsLeft[Folded(section)];
    if (left == 0) continue;  // a part that could not be dropped hides the rest
    --left;
    const std::string sectionName = Utf8(section);
    for (const std::wstring& line : StringList([&](wchar_t* buffer, DWORD size) {
           return GetPrivateProfileSectionW(section.c_str(), buffer, size, path.c_str());
         })) {
      const std::wstring_view entry = Trimmed(line);
      if (entry.empty() || entry.front() == L';' || entry.front() == L'#') continue;
      const size_t equals = entry.find(L'=');
      if (equals == std::wstring_view::npos) {
        skipped.push_back({TIniSkippedLine::TWhy::NoEntry, 0, Utf8(entry), false});
        continue;
      }
      onEntry(sectionName, Utf8(Trimmed(entry.substr(0, equals))),
              Utf8(WithoutComment(Trimmed(entry.substr(equals + 1)))), 0);
    }
    if (left > 0 && !WritePrivateProfileStringW(section.c_str(), nullptr, nullptr, path.c_str())) left = 0;
  }
  return skipped;
}
