// Files as the game names them: "img\tex0.tga" style relative names under the program's
// folder. Backslashes become the native separator here and nowhere else.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <optional>
#include <string>
#include <vector>

struct EFileError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The folder of the running program, with a trailing separator.
std::string ProgramFolder();

// True when a file can be created in `folder`: tried for real, so permissions, read-only
// mounts and a path that is no folder all answer false. Leaves nothing behind.
bool FolderWritable(const std::string& folder);

// The player's own folder for the game's files, with a trailing separator, created by this
// call: on Linux SDL's preference path, $XDG_DATA_HOME/vorlix/ or ~/.local/share/vorlix/; on
// Windows %APPDATA%\vorlix\ (the shell's roaming application data folder when the variable is
// not set). Empty when there is none (on Linux neither variable set) or it cannot be created.
std::string PerUserDataFolder();
// The player's configuration folder, with a trailing separator, created by this call:
// $XDG_CONFIG_HOME/vorlix/ or ~/.config/vorlix/ on Linux. Empty on Windows, where the game keeps
// its settings beside its saves, and when there is none.
std::string PerUserConfigFolder();

// folder + name + a separator, the folder made when it is missing; empty when it cannot be.
std::string SubFolder(const std::string& folder, const std::string& name);
// The names of the entries of a folder; empty when it cannot be read.
std::vector<std::string> FolderNames(const std::string& folder);
// Deletes a file; throws EFileError naming it when that fails.
void EraseFile(const std::string& path);

// Turns the game's backslash paths into native ones.
std::string NativePath(const std::string& path);

bool FileExists(const std::string& path);

// Reads a whole file; throws EFileError naming the file when it cannot.
std::vector<uint8_t> ReadWholeFile(const std::string& path);

// Adds text to the end of a file, creating it when there is none: all of it, or none when the
// write fails part-way (a full disk, say). Throws EFileError.
void AppendToFile(const std::string& path, const std::string& text);

// The size in bytes of a regular file; -1 when there is none.
int64_t FileSize(const std::string& path);

// Puts the file `from` in the place of `to` in one step, replacing it; throws EFileError.
void RenameFile(const std::string& from, const std::string& to);

// Writes a whole file crash-safely: a temporary file beside the target, flushed to disk,
// then renamed over it. A replaced file keeps its mode; a new one gets what any new file
// gets (0666 less the umask). On any failure the previous file is left as it was and
// EFileError is thrown. That includes the folder failing to record the rename on disk: the new
// file is in place then, but a crash could still bring the previous one back, so the write is
// not reported as done.
// Before writing, it removes the temporary files that earlier writes of the same file left when
// the game was killed or crashed half-way: those of a process that is gone, or that now runs
// another program. Another running copy of the game may be writing, and keeps its own.
void WriteWholeFileSafely(const std::string& path, const std::vector<uint8_t>& bytes);

// The process id in the name of a temporary file that a safe write of `fileName` makes
// ("auto.vsf.1234-0.tmp" for "auto.vsf"), or nothing when the name is not one of those.
std::optional<unsigned long> TemporaryWriter(const std::string& name, const std::string& fileName);
// Removes what the crash-safe writes of path's file left behind (see WriteWholeFileSafely).
void RemoveStaleTemporaries(const std::string& path);

// A file written from its start and added to piece by piece while the game goes on (a
// recording being made). Each Append reaches the system before it returns, so a crash or a
// kill of the program keeps every piece appended; only a crash of the whole machine can lose
// what FinishAs has not flushed to disk. All calls throw EFileError naming the file.
class TGrowingFile {
 public:
  // Creates the file; a file already there is left as it is, and EFileError thrown.
  explicit TGrowingFile(const std::string& path);
  ~TGrowingFile();
  TGrowingFile(const TGrowingFile&) = delete;
  TGrowingFile& operator=(const TGrowingFile&) = delete;

  const std::string& Path() const { return path_; }
  bool Open() const { return fd_ >= 0; }
  // All of the bytes, or none when the write fails part-way.
  void Append(const std::vector<uint8_t>& bytes);
  // Flushes the file to disk, closes it and puts it in the place of `path` crash-safely (the
  // rename is flushed too). The file stays under its own name when this fails.
  void FinishAs(const std::string& path);

 private:
  std::string path_;
  int fd_ = -1;
};
