// Files as the game names them, and the crash-safe whole-file write the saved games use.
#include "platform/files.h"

#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>

#include "gui/shell_resources.h"
#include "tests/test_support.h"

namespace {

namespace fs = std::filesystem;

unsigned long ProcessIdForTests() {
#ifdef _WIN32
  return GetCurrentProcessId();
#else
  return static_cast<unsigned long>(::getpid());
#endif
}

void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(Files, PathsOfTheGame) {
  const std::string folder = ProgramFolder();
  ASSERT_FALSE(folder.empty());
#ifdef _WIN32
  // Backslashes are Windows' own separator: the game's paths go to the system as they are.
  EXPECT_EQ(NativePath("img\\tex0.tga"), "img\\tex0.tga");
  EXPECT_EQ(folder.back(), '\\');
  EXPECT_EQ(folder[1], ':') << "a full path with its drive: " << folder;
  EXPECT_TRUE(FileExists(folder + "files_test.exe")) << folder;
#else
  EXPECT_EQ(NativePath("img\\tex0.tga"), "img/tex0.tga");
  EXPECT_EQ(NativePath("/opt/vorlix/img\\sub\\x.jpg"), "/opt/vorlix/img/sub/x.jpg");
  EXPECT_EQ(folder.back(), '/');
  EXPECT_EQ(folder.front(), '/');
  EXPECT_TRUE(FileExists(folder + "files_test")) << folder;
#endif
  EXPECT_EQ(NativePath(""), "");

  TTempDir dir;
  WriteText(dir.Path() / "a.txt", "x");
  EXPECT_TRUE(FileExists(dir.Str() + "a.txt"));
  EXPECT_FALSE(FileExists(dir.Str() + "b.txt"));
  EXPECT_FALSE(FileExists(dir.Str())) << "a folder is not a file";
}

TEST(Files, ReadWholeFileReadsAllOrNamesTheFile) {
  TTempDir dir;
  std::string big(200000, '\0');
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
  WriteText(dir.Path() / "big.bin", big);
  const std::vector<uint8_t> bytes = ReadWholeFile(dir.Str() + "big.bin");
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), big);
  WriteText(dir.Path() / "empty", "");
  EXPECT_TRUE(ReadWholeFile(dir.Str() + "empty").empty());

  try {
    ReadWholeFile(dir.Str() + "nothing.vsf");
    FAIL() << "no error for a missing file";
  } catch (const EFileError& e) {
    EXPECT_NE(std::string(e.what()).find("nothing.vsf"), std::string::npos) << e.what();
  }
  EXPECT_THROW(ReadWholeFile(dir.Str()), EFileError) << "a folder cannot be read as a file";
}

TEST(Files, SafeWriteReplacesWholeAndLeavesNoTemporaries) {
  TTempDir dir;
  const std::string target = dir.Str() + "auto.vsf";
  WriteWholeFileSafely(target, {1, 2, 3});
  EXPECT_EQ(ReadWholeFile(target), (std::vector<uint8_t>{1, 2, 3}));

  std::vector<uint8_t> larger(1 << 20);
  for (size_t i = 0; i < larger.size(); ++i) larger[i] = static_cast<uint8_t>(i ^ (i >> 8));
  WriteWholeFileSafely(target, larger);
  EXPECT_EQ(ReadWholeFile(target), larger);
  WriteWholeFileSafely(target, {9});
  EXPECT_EQ(ReadWholeFile(target), (std::vector<uint8_t>{9})) << "a shorter file leaves no old tail";
  WriteWholeFileSafely(target, {});
  EXPECT_TRUE(ReadWholeFile(target).empty());
  EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"auto.vsf"}));
}

TEST(Files, TemporaryNamesAreKnownByTheirOwnPatternAlone) {
  const struct {
    const char* Name;
    std::optional<unsigned long> Writer;
  } cases[] = {
      {"auto.vsf.1234-0.tmp", 1234},
      {"auto.vsf.7-19.tmp", 7},
      {"auto.vsf.tmp", std::nullopt},
      {"auto.vsf.1234.tmp", std::nullopt},
      {"auto.vsf.12a4-0.tmp", std::nullopt},
      {"auto.vsf.-0.tmp", std::nullopt},
      {"auto.vsf.1234-.tmp", std::nullopt},
      {"auto.vsf.1234-0.tmp.bak", std::nullopt},
      {"auto.vsf.backup-1.tmp", std::nullopt},
      {"auto.vsf.99999999999-0.tmp", std::nullopt},  // longer than any process id
      {"other.vsf.1234-0.tmp", std::nullopt},
      {"xauto.vsf.1234-0.tmp", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(TemporaryWriter(c.Name, "auto.vsf"), c.Writer) << c.Name;
}

// A write cut off by a kill leaves "<file>.<pid>-<n>.tmp" behind. The next write of that file
// clears those whose writer is gone or has become another program, and nothing else: not a
// stranger's file of a similar name, not another file's, not a live copy of the game's.
TEST(Files, SafeWriteClearsWhatKilledWritesLeftAndNothingElse) {
  TTempDir dir;
  const std::string self = std::to_string(ProcessIdForTests());
  std::vector<std::string> kept = {"auto.vsf",           "auto.vsf.backup.tmp", "auto.vsf.1234.tmp",
                                   "other.vsf.2147483644-0.tmp", "auto.vsf." + self + "-5.tmp"};
  std::vector<std::string> stale = {"auto.vsf.2147483644-0.tmp", "auto.vsf.2147483644-17.tmp"};
#ifndef _WIN32
  // A live copy of this very program (a child that runs on in the same executable) and a
  // process of another program.
  const pid_t twin = ::fork();
  if (twin == 0) {
    ::sleep(30);
    ::_exit(0);
  }
  const pid_t stranger = ::fork();
  if (stranger == 0) {
    ::execlp("sleep", "sleep", "30", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ASSERT_GT(twin, 0);
  ASSERT_GT(stranger, 0);
  // The stranger has become "sleep" once its executable is no longer the twin's. (Not this
  // process's own name for itself: under qemu-user the emulator gives the program's, the
  // kernel its own for either child.)
  const fs::path copy = fs::read_symlink("/proc/" + std::to_string(twin) + "/exe");
  for (int i = 0; i < 200; ++i) {
    std::error_code error;
    if (fs::read_symlink("/proc/" + std::to_string(stranger) + "/exe", error) != copy) break;
    ::usleep(10000);
  }
  kept.push_back("auto.vsf." + std::to_string(twin) + "-0.tmp");
  stale.push_back("auto.vsf." + std::to_string(stranger) + "-3.tmp");
#endif
  for (const std::string& name : kept) WriteText(dir.Path() / name, "kept");
  for (const std::string& name : stale) WriteText(dir.Path() / name, "");

  WriteWholeFileSafely(dir.Str() + "auto.vsf", {4, 5, 6});
#ifndef _WIN32
  ::kill(twin, SIGKILL);
  ::kill(stranger, SIGKILL);
  ::waitpid(twin, nullptr, 0);
  ::waitpid(stranger, nullptr, 0);
#endif
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(Names(dir.Path()), kept);
  EXPECT_EQ(ReadWholeFile(dir.Str() + "auto.vsf"), (std::vector<uint8_t>{4, 5, 6}));
}

#ifndef _WIN32
// File modes are POSIX's; Windows keeps permissions in the folder's ACL, which a new file
// inherits.

// Sets the process's umask for the life of the object.
class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : previous_(::umask(mask)) {}
  ~ScopedUmask() { ::umask(previous_); }

 private:
  mode_t previous_;
};

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

TEST(Files, SafeWriteGivesANewFileTheUsualModeAndAReplacedOneItsOwn) {
  struct TCase {
    mode_t umask;
    std::optional<mode_t> existing;  // the mode of the file being replaced, if there is one
    mode_t expected;
  };
  const TCase cases[] = {
      {022, std::nullopt, 0644}, {077, std::nullopt, 0600}, {0, std::nullopt, 0666},
      {027, std::nullopt, 0640}, {022, 0600, 0600},         {077, 0664, 0664},
      {0, 0400, 0400},           {022, 0755, 0755},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << std::oct << "umask " << c.umask << ", old mode "
                                    << (c.existing ? int(*c.existing) : -1));
    TTempDir dir;
    const std::string target = dir.Str() + "auto.vsf";
    if (c.existing) {
      WriteText(target, "previous game");
      ASSERT_EQ(::chmod(target.c_str(), *c.existing), 0);
    }
    ScopedUmask mask(c.umask);
    WriteWholeFileSafely(target, {1, 2, 3});
    EXPECT_EQ(ModeOf(target), c.expected);
    EXPECT_EQ(ReadWholeFile(target), (std::vector<uint8_t>{1, 2, 3}));
  }
}

#endif

TEST(Files, FailedSafeWriteLeavesTheOldFileAndThrows) {
  TTempDir dir;
  WriteText(dir.Path() / "old.vsf", "previous game");
  WriteText(dir.Path() / "plain", "a file, not a folder");
  fs::create_directories(dir.Path() / "taken" / "inside");  // a folder where the file should go

  for (const std::string& target :
       {dir.Str() + "no/such/folder/auto.vsf", dir.Str() + "plain/auto.vsf", dir.Str() + "taken"}) {
    EXPECT_THROW(WriteWholeFileSafely(target, {1, 2, 3}), EFileError) << target;
  }
  EXPECT_TRUE(fs::is_directory(dir.Path() / "taken" / "inside"));
  EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"old.vsf", "plain", "taken"}))
      << "no temporary left";
  const std::vector<uint8_t> old = ReadWholeFile(dir.Str() + "old.vsf");
  EXPECT_EQ(std::string(old.begin(), old.end()), "previous game");

#ifndef _WIN32
  // A read-only folder stops everyone but the superuser (Windows has no such folders: its
  // read-only attribute on a folder stops nobody).
  if (::geteuid() != 0) {
    fs::permissions(dir.Path(), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_THROW(WriteWholeFileSafely(dir.Str() + "old.vsf", {1}), EFileError);
    fs::permissions(dir.Path(), fs::perms::owner_all);
    const std::vector<uint8_t> kept = ReadWholeFile(dir.Str() + "old.vsf");
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "previous game");
  }
#endif
}

}  // namespace

TEST(Files, FolderWritableTriesForRealAndLeavesNothing) {
  TTempDir dir;
  EXPECT_TRUE(FolderWritable(dir.Str()));
  EXPECT_TRUE(FolderWritable(dir.Path().string())) << "without the trailing separator too";
  EXPECT_TRUE(Names(dir.Path()).empty());
  WriteText(dir.Path() / "plain-file", "x");
  EXPECT_FALSE(FolderWritable(dir.Str() + "plain-file/"));
  EXPECT_FALSE(FolderWritable(dir.Str() + "missing/"));
  EXPECT_FALSE(FolderWritable("/proc/")) << "read-only even for root";
}

TEST(Files, PerUserDataFolderFollowsXdgThenHomeAndIsCreated) {
  TTempDir dir;
#ifdef _WIN32
  // %APPDATA% has $XDG_DATA_HOME's part; without it the shell's roaming folder, which every
  // Windows user has, is used. A folder that cannot be made leaves nowhere to write.
  {
    TScopedEnv appData("APPDATA", (dir.Str() + "data").c_str());
    EXPECT_EQ(PerUserDataFolder(), dir.Str() + "data\\vorlix\\");
    EXPECT_TRUE(fs::is_directory(dir.Path() / "data" / "vorlix"));
  }
  {
    TScopedEnv appData("APPDATA", nullptr);
    const std::string folder = PerUserDataFolder();
    EXPECT_TRUE(folder.ends_with("\\vorlix\\")) << folder;
    EXPECT_TRUE(fs::is_directory(folder)) << folder;
  }
  WriteText(dir.Path() / "plain-file", "x");
  TScopedEnv appData("APPDATA", (dir.Str() + "plain-file").c_str());
  EXPECT_EQ(PerUserDataFolder(), "") << "no folder can be made inside a file: nowhere to write";
#else
  // The XDG rules: an absolute $XDG_DATA_HOME, else $HOME/.local/share; an empty or relative
  // value is ignored (it would write at the root, or wherever the game was started from).
  // Something in the folder's place that is no folder leaves nowhere to write, and says so.
  WriteText(dir.Path() / "plain-file", "x");
  fs::create_directories(dir.Path() / "taken");
  WriteText(dir.Path() / "taken" / "vorlix", "x");
  const std::string home = dir.Str() + "home";
  const struct {
    const char* Named;
    std::optional<std::string> Xdg, Home;
    std::string Folder;
    bool Complains;
  } cases[] = {
      {"absolute", dir.Str() + "data", home, dir.Str() + "data/vorlix/", false},
      {"unset", std::nullopt, home, home + "/.local/share/vorlix/", false},
      {"empty", "", home, home + "/.local/share/vorlix/", false},
      {"relative", ".local/share", home, home + "/.local/share/vorlix/", false},
      {"a file in its place", dir.Str() + "taken", home, "", true},
      {"inside a file", dir.Str() + "plain-file/data", home, "", false},
      {"no home", std::nullopt, std::nullopt, "", false},
      {"empty, no home", "", std::nullopt, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Named);
    TScopedEnv xdg("XDG_DATA_HOME", c.Xdg ? c.Xdg->c_str() : nullptr);
    TScopedEnv homeVariable("HOME", c.Home ? c.Home->c_str() : nullptr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(PerUserDataFolder(), c.Folder);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.find("is not a folder") != std::string::npos, c.Complains) << said;
    if (!c.Folder.empty()) {
      EXPECT_TRUE(fs::is_directory(c.Folder));
    }
  }
  EXPECT_FALSE(fs::exists(".local/share/vorlix")) << "nothing made where the test was started";
#endif
}

TEST(Files, TheGameWritesBesideItselfOnlyWhereItMay) {
  const struct {
    const char* named;
    bool programFolderWritable;
    const char* perUser;
    const char* expected;
    bool perUserAsked;
  } cases[] = {
      {"a writable program folder", true, "/home/p/.local/share/vorlix/", "/opt/game/", false},
      {"an installed game", false, "/home/p/.local/share/vorlix/", "/home/p/.local/share/vorlix/", true},
      {"installed, and no home", false, "", "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.named);
    bool asked = false;
    const std::string chosen = ChooseWriteDir("/opt/game/", c.programFolderWritable, [&] {
      asked = true;
      return std::string(c.perUser);
    });
    EXPECT_EQ(chosen, c.expected);
    EXPECT_EQ(asked, c.perUserAsked) << "the player's folder is created only when it is needed";
  }
}

TEST(Files, WriteDirIsDecidedForTheCurrentProgramFolder) {
  TTempDir dir;
  TScopedEnv dataHome(kUserDataVariable, (dir.Str() + "data").c_str());
  TShellResources shell;
  shell.AppDir = dir.Str();
  EXPECT_EQ(shell.WriteDir(), dir.Str());
  WriteText(dir.Path() / "plain-file", "x");
  shell.AppDir = dir.Str() + "plain-file/";
  EXPECT_EQ(shell.WriteDir(), dir.Str() + "data" + kUserDataInside);
}
