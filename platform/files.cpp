#include "platform/files.h"

#include <SDL.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <optional>

#include "platform/os_files.h"

namespace {

std::string Reason(int err) {
  return std::strerror(err);
}

[[noreturn]] void Fail(const std::string& what, const std::string& path, int err) {
  throw EFileError(what + " \"" + path + "\": " + Reason(err));
}

// Writes the whole buffer, going on after short writes and interrupted calls.
bool WriteAll(int fd, const uint8_t* data, size_t size, int* err) {
  while (size > 0) {
    const long n = os::WriteSome(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      *err = errno;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Creates a fresh file beside path for writing.
int CreateTemporaryBeside(const std::string& path, std::string* temp) {
  static std::atomic<uint32_t> serial{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    *temp = path + "." + std::to_string(os::ProcessId()) + "-" + std::to_string(serial++) + ".tmp";
    const int fd = os::CreateNewFile(*temp);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of(os::kPathSeparators);
  if (slash == std::string::npos) return ".";
  if (slash == 0) return path.substr(0, 1);
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const size_t slash = path.find_last_of(os::kPathSeparators);
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool AllDigits(const std::string& s) {
  return !s.empty() && s.size() <= 10 && s.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

std::optional<unsigned long> TemporaryWriter(const std::string& name, const std::string& fileName) {
  // "<file>.<pid>-<serial>.tmp", as CreateTemporaryBeside names them, and nothing else.
  const std::string prefix = fileName + ".";
  const std::string suffix = ".tmp";
  if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
      !name.ends_with(suffix))
    return std::nullopt;
  const std::string middle = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  const size_t dash = middle.find('-');
  if (dash == std::string::npos || !AllDigits(middle.substr(0, dash)) || !AllDigits(middle.substr(dash + 1)))
    return std::nullopt;
  return std::stoul(middle.substr(0, dash));
}

void RemoveStaleTemporaries(const std::string& path) {
  const std::string folder = FolderOf(path);
  const std::string name = NameOf(path);
  const unsigned long self = os::ProcessId();
  for (const std::string& entry : os::FolderEntries(folder)) {
    const auto writer = TemporaryWriter(entry, name);
    if (!writer || *writer == self) continue;
    // Another copy of the game may be writing this very file now; a process that cannot be
    // asked may be one. Only a writer that is gone, or is some other program that took its
    // id since, has left its file behind for good.
    const os::TProcessState state = os::ProcessState(*writer);
    if (state == os::TProcessState::Gone || state == os::TProcessState::OtherProgram)
      os::RemoveFile(folder + std::string(1, os::kPathSeparators[0]) + entry);
  }
}

std::string ProgramFolder() {
  const std::string program = os::ExecutablePath();
  const size_t slash = program.find_last_of(os::kPathSeparators);
  if (slash == std::string::npos) return "./";
  return program.substr(0, slash + 1);
}

bool FolderWritable(const std::string& folder) {
  std::string inside = NativePath(folder);
  if (inside.empty() || std::strchr(os::kPathSeparators, inside.back()) == nullptr) inside += '/';
  std::string probe;
  RemoveStaleTemporaries(inside + ".write-test");
  const int fd = CreateTemporaryBeside(inside + ".write-test", &probe);
  if (fd < 0) return false;
  os::CloseFile(fd);
  os::RemoveFile(probe);
  return true;
}

std::string os::SdlPreferencePath(const std::string& app) {
  char* path = SDL_GetPrefPath("", app.c_str());
  if (path == nullptr) return "";
  std::string folder = path;
  SDL_free(path);
  return folder;
}

std::string PerUserDataFolder() {
  return os::PerUserFolder("vorlix");
}

std::string PerUserConfigFolder() {
  return os::PerUserConfigFolder("vorlix");
}

std::string SubFolder(const std::string& folder, const std::string& name) {
  if (folder.empty()) return "";
  std::string path = NativePath(folder);
  if (std::strchr(os::kPathSeparators, path.back()) == nullptr) path += '/';
  path += name;
  if (!os::MakeFolder(path)) return "";
  return path + "/";
}

std::vector<std::string> FolderNames(const std::string& folder) {
  return os::FolderEntries(NativePath(folder));
}

void EraseFile(const std::string& path) {
  if (!os::RemoveFile(NativePath(path)))
    throw EFileError("Cannot delete \"" + path + "\": " + std::strerror(errno));
}

std::string NativePath(const std::string& path) {
  return os::NativeSeparators(path);
}

bool FileExists(const std::string& path) {
  return os::IsRegularFile(path);
}

std::vector<uint8_t> ReadWholeFile(const std::string& path) {
  const int fd = os::OpenForReading(path);
  if (fd < 0) Fail("Cannot open", path, errno);
  std::vector<uint8_t> bytes;
  if (const int64_t size = os::RegularFileSize(fd); size > 0) bytes.reserve(static_cast<size_t>(size));
  uint8_t chunk[65536];
  for (;;) {
    const long n = os::ReadSome(fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      os::CloseFile(fd);
      Fail("Cannot read", path, err);
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  os::CloseFile(fd);
  return bytes;
}

void AppendToFile(const std::string& path, const std::string& text) {
  const int fd = os::OpenForAppending(path);
  if (fd < 0) Fail("Cannot open", path, errno);
  const int64_t before = os::RegularFileSize(fd);
  int err = 0;
  const bool ok = WriteAll(fd, reinterpret_cast<const uint8_t*>(text.data()), text.size(), &err);
  // A write cut off part-way (a full disk) takes back what it wrote, so the next text does
  // not run on from half of this one.
  if (!ok && before >= 0) os::TruncateFile(fd, before);
  if (!os::CloseFile(fd) && ok) err = errno;
  if (!ok || err != 0) Fail("Cannot write", path, err);
}

int64_t FileSize(const std::string& path) {
  const int fd = os::OpenForReading(path);
  if (fd < 0) return -1;
  const int64_t size = os::RegularFileSize(fd);
  os::CloseFile(fd);
  return size;
}

void RenameFile(const std::string& from, const std::string& to) {
  if (!os::RenameOver(from, to)) Fail("Cannot rename", from, errno);
}

void WriteWholeFileSafely(const std::string& path, const std::vector<uint8_t>& bytes) {
  // Each write clears away what a write of the same file cut off by a crash or a kill left:
  // that covers every file written this way, in every folder it is written to, at the moment
  // the folder is written to anyway.
  RemoveStaleTemporaries(path);
  std::string temp;
  const int fd = CreateTemporaryBeside(path, &temp);
  if (fd < 0) Fail("Cannot create a temporary file for", path, errno);
  // A file being replaced keeps the mode it was given.
  os::KeepModeOf(path, fd);

  int err = 0;
  bool ok = WriteAll(fd, bytes.data(), bytes.size(), &err);
  if (ok && !os::FlushToDisk(fd)) {
    err = errno;
    ok = false;
  }
  // A failing close can mean the data never reached the disk.
  if (!os::CloseFile(fd) && ok) {
    err = errno;
    ok = false;
  }
  if (ok && !os::RenameOver(temp, path)) {
    err = errno;
    ok = false;
  }
  if (!ok) {
    os::RemoveFile(temp);
    Fail("Cannot write", path, err);
  }
  // The rename itself must survive a crash too; until it is known to, the save is not done.
  if (!os::FlushFolder(FolderOf(path))) Fail("Cannot write", path, errno);
}

TGrowingFile::TGrowingFile(const std::string& path) : path_(path) {
  // Created here and nowhere else, so that a file already there is never lost; then opened
  // for appending, so that a piece taken back after a failed write leaves no gap.
  const int created = os::CreateNewFile(path);
  if (created < 0) Fail("Cannot create", path, errno);
  os::CloseFile(created);
  fd_ = os::OpenForAppending(path);
  if (fd_ < 0) {
    const int err = errno;
    os::RemoveFile(path);
    Fail("Cannot open", path, err);
  }
}

TGrowingFile::~TGrowingFile() {
  if (fd_ >= 0) os::CloseFile(fd_);
}

void TGrowingFile::Append(const std::vector<uint8_t>& bytes) {
  if (fd_ < 0) throw EFileError("Cannot write \"" + path_ + "\": it is closed");
  const int64_t before = os::RegularFileSize(fd_);
  int err = 0;
  if (WriteAll(fd_, bytes.data(), bytes.size(), &err)) return;
  // As AppendToFile: a piece cut off part-way is taken back, so the next one follows a whole one.
  if (before >= 0) os::TruncateFile(fd_, before);
  Fail("Cannot write", path_, err);
}

void TGrowingFile::FinishAs(const std::string& path) {
  if (fd_ < 0) throw EFileError("Cannot finish \"" + path_ + "\": it is closed");
  bool ok = os::FlushToDisk(fd_);
  int err = ok ? 0 : errno;
  // A failing close can mean the data never reached the disk.
  if (!os::CloseFile(fd_) && ok) {
    err = errno;
    ok = false;
  }
  fd_ = -1;
  if (!ok) Fail("Cannot write", path_, err);
  if (!os::RenameOver(path_, path)) Fail("Cannot rename", path_, errno);
  if (!os::FlushFolder(FolderOf(path))) Fail("Cannot write", path, errno);
}
