#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <limits>
#include <string>

#include "platform/os_files.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>

#include "platform/browser_host.h"
// In a browser the files live in memory and reach the browser's storage when told: every change
// tells it.
#define VORLIX_FILES_CHANGED() BrowserFilesChanged()
#else
#define VORLIX_FILES_CHANGED() ((void)0)
#endif

namespace os {

const char* const kPathSeparators = "/";

std::string NativeSeparators(const std::string& path) {
  std::string native = path;
  for (char& c : native)
    if (c == '\\') c = '/';
  return native;
}

int OpenForReading(const std::string& path) { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); }

int OpenForAppending(const std::string& path) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
}

// Mode 0666 like any new file, so the umask and the folder's default ACL decide what it
// becomes (mkstemp would force 0600).
int CreateNewFile(const std::string& path) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}

long ReadSome(int fd, void* buffer, size_t size) { return ::read(fd, buffer, size); }
long WriteSome(int fd, const void* data, size_t size) {
  VORLIX_FILES_CHANGED();
  return ::write(fd, data, size);
}

int64_t RegularFileSize(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return st.st_size;
}

bool FlushToDisk(int fd) { return ::fsync(fd) == 0; }
bool TruncateFile(int fd, int64_t size) {
  VORLIX_FILES_CHANGED();
  return ::ftruncate(fd, static_cast<off_t>(size)) == 0;
}
bool CloseFile(int fd) { return ::close(fd) == 0; }
bool RemoveFile(const std::string& path) {
  VORLIX_FILES_CHANGED();
  return ::unlink(path.c_str()) == 0;
}
bool RenameOver(const std::string& from, const std::string& to) {
  VORLIX_FILES_CHANGED();
  return ::rename(from.c_str(), to.c_str()) == 0;
}

// A file system that keeps no modes refuses this, and the content is what counts, so a
// refusal is not a failed write.
void KeepModeOf(const std::string& existing, int fd) {
  struct stat old {};
  if (::stat(existing.c_str(), &old) == 0 && S_ISREG(old.st_mode)) (void)::fchmod(fd, old.st_mode & 07777);
}

bool FlushFolder(const std::string& folder) {
  // A folder we may write in but not read cannot be opened to ask; there is nothing more to do.
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return true;
  bool ok = ::fsync(fd) == 0;
  // Some file systems cannot sync a folder and say so; theirs is not a failed write.
  if (!ok && (errno == EINVAL || errno == ENOTSUP)) ok = true;
  const int err = errno;
  ::close(fd);
  errno = err;
  return ok;
}

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string ExecutablePath() {
#ifdef __EMSCRIPTEN__
  // Run by Node (the replay tool, the tests), the program is the script Node was given, with
  // the machine's files around it. In a browser the page puts the program's data (img/, snd/,
  // fonts/) in /vorlix, read-only, as a package puts it beside an installed program.
  if (char* script = reinterpret_cast<char*>(EM_ASM_INT({
        return typeof process === 'object' && process.argv && process.argv[1] ? allocateUTF8(process.argv[1]) : 0;
      }))) {
    std::string path = script;
    std::free(script);
    return path;
  }
  return "/vorlix/vorlix";
#endif
  std::string buffer(4096, '\0');
  for (;;) {
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return "";
    if (static_cast<size_t>(n) < buffer.size()) {
      buffer.resize(static_cast<size_t>(n));
      return buffer;
    }
    buffer.resize(buffer.size() * 2);
  }
}

namespace {

// An environment variable that names an absolute folder; the XDG rules ignore an empty or a
// relative value, which would make the folder depend on where the game was started from.
std::string AbsoluteFolderIn(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && value[0] == '/' ? value : "";
}

}  // namespace

// $XDG_DATA_HOME/app/, or $HOME/.local/share/app/ when that is unset, empty or relative.
namespace {

// `app`'s folder under the XDG folder named by `variable`, or under `fallback` in the home
// folder, created private to the player.
std::string XdgFolder(const std::string& app, const char* variable, const char* fallback) {
  std::string root = AbsoluteFolderIn(variable);
  if (root.empty()) {
    const std::string home = AbsoluteFolderIn("HOME");
    if (home.empty()) return "";
    root = home + fallback;
  }
  if (root.back() != '/') root += '/';
  const std::string folder = root + app;
  std::error_code error;
  // The game's own folder is the player's alone (0700), as the XDG rules ask.
  if (std::filesystem::create_directories(folder, error))
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, error);
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) return "";
  // Something else in the folder's place leaves nowhere to write; the log cannot say so.
  if (!S_ISDIR(st.st_mode)) {
    std::fprintf(stderr, "Vorlix: \"%s\" is not a folder: the game cannot save or log there\n", folder.c_str());
    return "";
  }
  return folder + "/";
}

}  // namespace

std::string PerUserFolder(const std::string& app) {
  return XdgFolder(app, "XDG_DATA_HOME", "/.local/share");
}

std::string PerUserConfigFolder(const std::string& app) {
  return XdgFolder(app, "XDG_CONFIG_HOME", "/.config");
}

unsigned long ProcessId() { return static_cast<unsigned long>(::getpid()); }

bool MakeFolder(const std::string& path) {
  struct stat st {};
  return ::mkdir(path.c_str(), 0777) == 0 || (errno == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
}

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  return names;
}

namespace {

// The executable a process runs, as the kernel names it; empty with errno when it will not say.
std::string ExecutableOf(const std::string& procEntry) {
  std::string buffer(4096, '\0');
  const ssize_t n = ::readlink(procEntry.c_str(), buffer.data(), buffer.size());
  if (n < 0 || static_cast<size_t>(n) >= buffer.size()) return "";
  buffer.resize(static_cast<size_t>(n));
  return buffer;
}

// Whether a process has the file mapped into its memory. A program that a user-mode emulator
// runs (an ARM64 build under qemu-user, say) is named by the kernel as the emulator, and by the
// emulator itself, to the program, as the program: the program's own file shows only here.
bool MapsFile(const std::string& mapsEntry, const std::string& path) {
  std::ifstream maps(mapsEntry);
  const std::string ending = " " + path;
  std::string line;
  while (std::getline(maps, line))
    if (line.ends_with(ending)) return true;
  return false;
}

}  // namespace

TProcessState ProcessState(unsigned long pid) {
  if (pid == 0 || pid > static_cast<unsigned long>(std::numeric_limits<pid_t>::max())) return TProcessState::Gone;
  const std::string proc = "/proc/" + std::to_string(pid);
  struct stat st {};
  if (::stat(proc.c_str(), &st) != 0) return errno == ENOENT ? TProcessState::Gone : TProcessState::Unknown;
  const std::string theirs = ExecutableOf(proc + "/exe");
  if (theirs.empty()) return TProcessState::Unknown;
  const std::string ours = ExecutableOf("/proc/self/exe");
  if (theirs == ours || (!ours.empty() && MapsFile(proc + "/maps", ours)))
    return TProcessState::ThisProgram;
  return TProcessState::OtherProgram;
}

}  // namespace os
