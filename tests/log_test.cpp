#include "app/log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "tests/test_support.h"

namespace {

// Pins the time zone and (where the C library's locale is what the system's formats come
// from, as on Linux) the regional settings, so the date and time formats are known.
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
#ifdef _WIN32
  // Windows writes the player's regional formats, which no variable pins: the order of day,
  // month and year, the separators, the year's digits and a 12 or 24 hour clock are the
  // region's. Every region gives the date's three numbers, a space, then the hours, minutes and
  // seconds of the time.
  const struct {
    std::time_t when;
    std::string message;
    std::multiset<long> dayMonthYear;  // the year's last two digits
    long hour, minute, second;
  } cases[] = {
      {1700000000, "> FATAL ERROR: Initialization failed!", {14, 11, 23}, 22, 13, 20},
      {946684799, "> Error initializing PowerDraw!", {31, 12, 99}, 23, 59, 59},
  };
  for (const auto& c : cases) {
    const std::string line = LogLine(c.message, c.when);
    SCOPED_TRACE(line);
    ASSERT_TRUE(line.ends_with(c.message + "\r\n"));
    const std::string stamp = line.substr(0, line.size() - c.message.size() - 2);
    EXPECT_TRUE(IsRegionalDateAndTime(stamp));
    const std::vector<long> n = NumbersIn(stamp);
    ASSERT_EQ(n.size(), 6u);
    EXPECT_EQ((std::multiset<long>{n[0] % 100, n[1] % 100, n[2] % 100}), c.dayMonthYear);
    EXPECT_TRUE(n[3] == c.hour || n[3] == c.hour - 12) << "hour " << n[3];
    EXPECT_EQ(n[4], c.minute);
    EXPECT_EQ(n[5], c.second);
  }
#else
  // 2023-11-14 22:13:20 UTC; the C locale's short date is MM/DD/YY and its long time HH:MM:SS.
  EXPECT_EQ(LogLine("> FATAL ERROR: Initialization failed!", 1700000000),
            "11/14/23 22:13:20> FATAL ERROR: Initialization failed!\r\n");
  EXPECT_EQ(LogLine("> Error initializing PowerDraw!", 946684799),
            "12/31/99 23:59:59> Error initializing PowerDraw!\r\n");
#endif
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

TEST(WriteLog, AFullLogIsPutAsideAndANewOneBegun) {
  TTempDir dir;
  const auto file = dir.Path() / "log.txt";
  const auto old = dir.Path() / "log.old.txt";
  const std::string full(kLogSizeLimit + 1, 'a');
  {
    std::ofstream(file, std::ios::binary) << std::string(kLogSizeLimit, 'x');
    WriteLog(file.string(), "at the limit\r\n");  // not past it yet: kept
    EXPECT_EQ(std::filesystem::file_size(file), kLogSizeLimit + 14);
    EXPECT_FALSE(std::filesystem::exists(old));
  }
  std::ofstream(file, std::ios::binary) << full;
  std::ofstream(old, std::ios::binary) << "the one before";
  WriteLog(file.string(), "fresh\r\n");
  EXPECT_EQ(ReadText(file), "fresh\r\n");
  EXPECT_EQ(ReadText(old), full);  // only one old log is kept
}

TEST(OldLogName, GoesBeforeTheExtension) {
  EXPECT_EQ(OldLogName("log.txt"), "log.old.txt");
  EXPECT_EQ(OldLogName("C:\\Games\\vorlix\\log.txt"), "C:\\Games\\vorlix\\log.old.txt");
  EXPECT_EQ(OldLogName("/home/a.b/log"), "/home/a.b/log.old");
  EXPECT_EQ(OldLogName("log"), "log.old");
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
