// Writes that the disk fails part-way or at the very end: a log line cut off by a full disk, and
// a folder that cannot record a finished rename. POSIX only: the file-size limit cuts writes
// short, and fsync is replaced in this program so that syncing a folder can fail on demand.
#include <gtest/gtest.h>

#ifndef _WIN32

#include <dlfcn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/log.h"
#include "platform/files.h"
#include "tests/test_support.h"

namespace {

// The error the next syncs of a folder fail with; 0 lets them through.
int folderSyncError = 0;

}  // namespace

extern "C" int fsync(int fd) {
  struct stat st {};
  if (folderSyncError != 0 && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    errno = folderSyncError;
    return -1;
  }
  using TFsync = int (*)(int);
  static const auto real = reinterpret_cast<TFsync>(dlsym(RTLD_NEXT, "fsync"));
  return real(fd);
}

namespace {

// Files may grow to `limit` bytes while it lives, as on a disk that fills up there; a write
// that crosses the limit is cut short and the next one fails.
class TFileSizeLimit {
 public:
  explicit TFileSizeLimit(rlim_t limit) {
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &old_);
    rlimit cut = old_;
    cut.rlim_cur = limit;
    ::setrlimit(RLIMIT_FSIZE, &cut);
  }
  ~TFileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit old_{};
  void (*oldHandler_)(int) = nullptr;
};

TEST(DiskFaults, ALogLineCutOffByAFullDiskIsTakenBackWhole) {
  TTempDir dir;
  const auto file = dir.Path() / "log.txt";
  WriteLog(file.string(), "first\r\n");
  {
    TFileSizeLimit full(7 + 5);  // room for five bytes of the next line
    WriteLog(file.string(), "second line\r\n");
    EXPECT_EQ(ReadText(file), "first\r\n");
  }
  WriteLog(file.string(), "third\r\n");
  EXPECT_EQ(ReadText(file), "first\r\nthird\r\n");
}

TEST(DiskFaults, AFolderThatCannotRecordTheRenameFailsTheSave) {
  const struct {
    int Error;
    bool Fails;
  } cases[] = {
      {EIO, true},
      {ENOSPC, true},
      {EINVAL, false},  // a file system that cannot sync folders keeps them itself
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::strerror(c.Error));
    TTempDir dir;
    const std::string path = dir.Str() + "auto.vsf";
    WriteWholeFileSafely(path, {1, 2, 3});
    folderSyncError = c.Error;
    if (c.Fails) {
      try {
        WriteWholeFileSafely(path, {4, 5});
        ADD_FAILURE() << "the save was reported done";
      } catch (const EFileError& e) {
        EXPECT_NE(std::string(e.what()).find(std::strerror(c.Error)), std::string::npos) << e.what();
      }
    } else {
      EXPECT_NO_THROW(WriteWholeFileSafely(path, {4, 5}));
    }
    folderSyncError = 0;
    // Nothing but the file itself: no temporary is left behind either way.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
  }
}

}  // namespace

#endif
