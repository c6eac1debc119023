#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "platform/os_files.h"
#include "platform/windows_text.h"

namespace os {

// Windows takes both; the game's own paths use backslashes, which need no conversion.
const char* const kPathSeparators = "\\/";

std::string NativeSeparators(const std::string& path) { return path; }

namespace {

std::wstring Wide(const std::string& path) { return WideFromUtf8(path); }

// The C library's word for what a failed Windows call reports.
int ErrnoFromWindows(DWORD code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_WRITE_PROTECT: return EROFS;
    default: return EIO;
  }
}

}  // namespace

int OpenForReading(const std::string& path) { return ::_wopen(Wide(path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT); }

int OpenForAppending(const std::string& path) {
  return ::_wopen(Wide(path).c_str(), _O_WRONLY | _O_CREAT | _O_APPEND | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
}

int CreateNewFile(const std::string& path) {
  return ::_wopen(Wide(path).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
}

// The C library's calls take an unsigned count; a gigabyte at a time is plenty.
unsigned Chunk(size_t size) { return static_cast<unsigned>(std::min<size_t>(size, 1u << 30)); }

long ReadSome(int fd, void* buffer, size_t size) { return ::_read(fd, buffer, Chunk(size)); }
long WriteSome(int fd, const void* data, size_t size) { return ::_write(fd, data, Chunk(size)); }

int64_t RegularFileSize(int fd) {
  struct _stat64 st {};
  if (::_fstat64(fd, &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG) return -1;
  return st.st_size;
}

bool FlushToDisk(int fd) { return ::_commit(fd) == 0; }
bool TruncateFile(int fd, int64_t size) { return ::_chsize_s(fd, size) == 0; }
bool CloseFile(int fd) { return ::_close(fd) == 0; }
bool RemoveFile(const std::string& path) { return ::_wunlink(Wide(path).c_str()) == 0; }

// MoveFileEx replaces in one step and, with write-through, returns once the move is on disk.
bool RenameOver(const std::string& from, const std::string& to) {
  if (MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return true;
  errno = ErrnoFromWindows(GetLastError());
  return false;
}

// Windows keeps permissions in the folder's inheritable ACL, which the new file gets anyway.
void KeepModeOf(const std::string&, int) {}
// NTFS writes a rename's folder entry through its own journal.
bool FlushFolder(const std::string&) { return true; }

bool IsRegularFile(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::string ExecutablePath() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return "";
    if (n < buffer.size()) {
      buffer.resize(n);
      return Utf8FromWide(buffer);
    }
    buffer.resize(buffer.size() * 2);
  }
}

// %APPDATA%\app\, with %APPDATA% as the environment has it, as $XDG_DATA_HOME decides on
// Linux: a player (or a test) can point it elsewhere, and a folder it names that cannot be
// made means nowhere to write. Without the variable, the shell's roaming application data
// folder, which SDL asks for.
std::string PerUserFolder(const std::string& app) {
  const DWORD size = GetEnvironmentVariableW(L"APPDATA", nullptr, 0);
  if (size <= 1) return SdlPreferencePath(app);
  std::wstring root(size, L'\0');
  const DWORD length = GetEnvironmentVariableW(L"APPDATA", root.data(), size);
  if (length == 0 || length >= size) return "";
  root.resize(length);
  // A relative value would make the folder depend on where the game was started from.
  if (!std::filesystem::path(root).is_absolute()) return SdlPreferencePath(app);
  if (root.back() != L'\\' && root.back() != L'/') root += L'\\';
  const std::filesystem::path folder(root + Wide(app));
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (!std::filesystem::is_directory(folder, error)) return "";
  return Utf8FromWide(folder.wstring()) + "\\";
}

// Windows keeps a game's settings beside its saves, where the game decides.
std::string PerUserConfigFolder(const std::string&) {
  return "";
}

unsigned long ProcessId() { return GetCurrentProcessId(); }

bool MakeFolder(const std::string& path) {
  if (CreateDirectoryW(Wide(path).c_str(), nullptr)) return true;
  const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (std::filesystem::directory_iterator it(Wide(folder), error), end; !error && it != end; it.increment(error))
    names.push_back(Utf8FromWide(it->path().filename().wstring()));
  return names;
}

namespace {

// The executable a process runs; empty when Windows will not say.
std::wstring ExecutableOf(HANDLE process) {
  std::wstring buffer(32768, L'\0');
  DWORD size = static_cast<DWORD>(buffer.size());
  if (!QueryFullProcessImageNameW(process, 0, buffer.data(), &size)) return L"";
  buffer.resize(size);
  return buffer;
}

bool SamePath(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
         CSTR_EQUAL;
}

}  // namespace

TProcessState ProcessState(unsigned long pid) {
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
  if (process == nullptr)
    return GetLastError() == ERROR_INVALID_PARAMETER ? TProcessState::Gone : TProcessState::Unknown;
  DWORD code = 0;
  const bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
  const std::wstring theirs = running ? ExecutableOf(process) : L"";
  const std::wstring ours = ExecutableOf(GetCurrentProcess());
  CloseHandle(process);
  if (!running) return TProcessState::Gone;
  if (theirs.empty() || ours.empty()) return TProcessState::Unknown;
  return SamePath(theirs, ours) ? TProcessState::ThisProgram : TProcessState::OtherProgram;
}

}  // namespace os
