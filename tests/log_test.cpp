#include "app/log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/test_support.h"

namespace {

std::string ReadText(const std::filesystem::path& path) {
  const auto bytes = ReadBytes(path.string());
  return std::string(bytes.begin(), bytes.end());
}

// Pins the regional settings so the date and time formats are known.
class FixedRegion {
 public:
  FixedRegion() {
    SetEnv("TZ", "UTC");
    SetEnv("LC_ALL", "C");
    tzset();
  }
  ~FixedRegion() {
    UnsetEnv("TZ");
    UnsetEnv("LC_ALL");
    tzset();
  }
};

TEST(LogLine, IsShortDateSpaceLongTimeMessageAndCrLf) {
  FixedRegion region;
  // 2023-11-14 22:13:20 UTC; the C locale's short date is MM/DD/YY and its long time HH:MM:SS.
  EXPECT_EQ(LogLine("> FATAL ERROR: Initialization failed!", 1700000000),
            "11/14/23 22:13:20> FATAL ERROR: Initialization failed!\r\n");
  EXPECT_EQ(LogLine("> Error initializing PowerDraw!", 946684799),
            "12/31/99 23:59:59> Error initializing PowerDraw!\r\n");
}

TEST(LogLine, UsesTheCurrentTimeByDefault) {
  FixedRegion region;
  const std::time_t before = std::time(nullptr);
  const std::string line = LogLine("> x");
  const std::time_t after = std::time(nullptr);
  EXPECT_TRUE(line == LogLine("> x", before) || line == LogLine("> x", after)) << line;
}

TEST(WriteLog, CreatesThenAppendsWithoutAddingLineEnds) {
  TTempDir dir;
  const auto file = dir.Path() / "log.txt";
  WriteLog(file.string(), "first\r\n");
  EXPECT_EQ(ReadText(file), "first\r\n");
  WriteLog(file.string(), "second");
  WriteLog(file.string(), "");
  WriteLog(file.string(), "third");
  EXPECT_EQ(ReadText(file), "first\r\nsecondthird");
}

TEST(WriteLog, TakesTheGamesBackslashNames) {
  TTempDir dir;
  std::filesystem::create_directory(dir.Path() / "sub");
  WriteLog(dir.Str() + "sub\\log.txt", "line");
  EXPECT_EQ(ReadText(dir.Path() / "sub" / "log.txt"), "line");
}

TEST(WriteLog, AnUnwritableLogLosesTheLineSilently) {
  TTempDir dir;
  // A regular file where a folder should be, and a folder where the file should be.
  std::ofstream(dir.Path() / "notafolder") << "x";
  std::filesystem::create_directory(dir.Path() / "log.txt");
  const std::string targets[] = {(dir.Path() / "notafolder" / "log.txt").string(),
                                 (dir.Path() / "log.txt").string(),
                                 (dir.Path() / "missing" / "log.txt").string(), ""};
  for (const std::string& target : targets) {
    SCOPED_TRACE(target);
    EXPECT_NO_THROW(WriteLog(target, "lost\r\n"));
  }
  EXPECT_EQ(ReadText(dir.Path() / "notafolder"), "x");
  EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "log.txt"));
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "missing"));
}

}  // namespace
