// Files as the game names them, and the crash-safe whole-file write the saved games use.
#include "platform/files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "tests/test_support.h"

namespace {

namespace fs = std::filesystem;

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
  EXPECT_EQ(NativePath("img\\tex0.tga"), "img/tex0.tga");
  EXPECT_EQ(NativePath("/opt/vorlix/img\\sub\\x.jpg"), "/opt/vorlix/img/sub/x.jpg");
  EXPECT_EQ(NativePath(""), "");

  const std::string folder = ProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  EXPECT_EQ(folder.front(), '/');
  EXPECT_TRUE(FileExists(folder + "files_test")) << folder;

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

  // A read-only folder stops everyone but the superuser.
  if (::geteuid() != 0) {
    fs::permissions(dir.Path(), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_THROW(WriteWholeFileSafely(dir.Str() + "old.vsf", {1}), EFileError);
    fs::permissions(dir.Path(), fs::perms::owner_all);
    const std::vector<uint8_t> kept = ReadWholeFile(dir.Str() + "old.vsf");
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "previous game");
  }
}

}  // namespace
