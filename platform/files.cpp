#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <SDL.h>

#include <atomic>
#include <cerrno>
#include <cstring>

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
    const ssize_t n = ::write(fd, data, size);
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

// Creates a fresh file beside path for writing. Opened with mode 0666 like any new file, so
// the umask and the folder's default ACL decide what it becomes (mkstemp would force 0600).
int CreateTemporaryBeside(const std::string& path, std::string* temp) {
  static std::atomic<uint32_t> serial{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    *temp = path + "." + std::to_string(::getpid()) + "-" + std::to_string(serial++) + ".tmp";
    const int fd = ::open(temp->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

std::string ProgramFolder() {
  std::string buffer(4096, '\0');
  for (;;) {
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return "./";
    if (static_cast<size_t>(n) < buffer.size()) {
      buffer.resize(static_cast<size_t>(n));
      break;
    }
    buffer.resize(buffer.size() * 2);
  }
  const size_t slash = buffer.find_last_of('/');
  if (slash == std::string::npos) return "./";
  return buffer.substr(0, slash + 1);
}

bool FolderWritable(const std::string& folder) {
  std::string inside = NativePath(folder);
  if (inside.empty() || inside.back() != '/') inside += '/';
  std::string probe;
  const int fd = CreateTemporaryBeside(inside + ".write-test", &probe);
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

std::string PerUserDataFolder() {
  char* path = SDL_GetPrefPath("", "vorlix");
  if (path == nullptr) return "";
  std::string folder = path;
  SDL_free(path);
  return folder;
}

std::string NativePath(const std::string& path) {
  std::string native = path;
  for (char& c : native)
    if (c == '\\') c = '/';
  return native;
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::vector<uint8_t> ReadWholeFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) Fail("Cannot open", path, errno);
  std::vector<uint8_t> bytes;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
    bytes.reserve(static_cast<size_t>(st.st_size));
  uint8_t chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      Fail("Cannot read", path, err);
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  ::close(fd);
  return bytes;
}

void WriteWholeFileSafely(const std::string& path, const std::vector<uint8_t>& bytes) {
  const std::string folder = FolderOf(path);
  std::string temp;
  const int fd = CreateTemporaryBeside(path, &temp);
  if (fd < 0) Fail("Cannot create a temporary file for", path, errno);
  // A file being replaced keeps the mode it was given. A file system that keeps no modes
  // refuses this, and the content is what counts, so a refusal is not a failed write.
  struct stat old {};
  if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) (void)::fchmod(fd, old.st_mode & 07777);

  int err = 0;
  bool ok = WriteAll(fd, bytes.data(), bytes.size(), &err);
  if (ok && ::fsync(fd) != 0) {
    err = errno;
    ok = false;
  }
  // A failing close can mean the data never reached the disk.
  if (::close(fd) != 0 && ok) {
    err = errno;
    ok = false;
  }
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
    err = errno;
    ok = false;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    Fail("Cannot write", path, err);
  }
  // The rename itself must survive a crash too: flush the folder entry.
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
}
