// Private to the platform layer: the few file calls that differ between the systems, with
// errno set on failure as the C library sets it, so that every failure reads the same.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace os {

// The characters that separate folders in a path here.
extern const char* const kPathSeparators;
// The game's backslash paths in the system's own form.
std::string NativeSeparators(const std::string& path);

// Descriptors, or -1 with errno.
int OpenForReading(const std::string& path);
// Opens a file for adding to its end, creating it when it does not exist.
int OpenForAppending(const std::string& path);
// Creates a file that must not exist yet, for writing, with the mode any new file gets.
int CreateNewFile(const std::string& path);
// Bytes moved, or -1 with errno.
long ReadSome(int fd, void* buffer, size_t size);
long WriteSome(int fd, const void* data, size_t size);
// The size of an open regular file, or -1 when it has none.
int64_t RegularFileSize(int fd);
bool FlushToDisk(int fd);
// Cuts an open file back to `size` bytes.
bool TruncateFile(int fd, int64_t size);
bool CloseFile(int fd);
bool RemoveFile(const std::string& path);
// Puts `from` in the place of `to` in one step, replacing it if it exists.
bool RenameOver(const std::string& from, const std::string& to);
// Gives the new file fd the permissions `existing` has, where the system keeps such.
void KeepModeOf(const std::string& existing, int fd);
// Makes a finished rename in `folder` survive a crash, where the system needs asking. False
// (errno set) when the system tried and failed; a file system that keeps its folders without
// being asked counts as done.
bool FlushFolder(const std::string& folder);
bool IsRegularFile(const std::string& path);
// The running program's own path; empty when the system will not say.
std::string ExecutablePath();
// SDL's preference path for `app`, created; empty when there is none. Both systems fall back
// on it (defined with the shared file code).
std::string SdlPreferencePath(const std::string& app);
// The player's own folder `app` for the game's files, with a trailing separator, created by
// this call; empty when the system has none or it cannot be created.
std::string PerUserFolder(const std::string& app);
// The player's configuration folder for `app`, created: $XDG_CONFIG_HOME/app/ or
// ~/.config/app/ on Linux. Empty on Windows, where settings lie beside the saves, and where
// there is none.
std::string PerUserConfigFolder(const std::string& app);
unsigned long ProcessId();
// Creates a folder; true when it is there afterwards (made now or before).
bool MakeFolder(const std::string& path);
// The names in a folder (files and folders, without "." and ".."); empty when it cannot be read.
std::vector<std::string> FolderEntries(const std::string& folder);
// What the system can tell of the process with this id: gone, running this very program (the
// same executable file, run directly or by an emulator), running another, or unknown (it will
// not say, another user's, say).
enum class TProcessState { Gone, ThisProgram, OtherProgram, Unknown };
TProcessState ProcessState(unsigned long pid);

}  // namespace os
