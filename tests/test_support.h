// Shared helpers of the unit tests: paths to the sample files and the generated img/ folder,
// temporary folders, and an offscreen rendering device.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TPowerDraw;

std::string TestDataPath(const std::string& relative);  // ../shared/testdata/<relative>
std::string ImgPath(const std::string& name);           // build/img/<name>
std::vector<uint8_t> ReadBytes(const std::string& path);
// A whole file's bytes as a string.
std::string ReadText(const std::filesystem::path& path);
std::string Sha256Hex(const std::vector<uint8_t>& bytes);

// "seed N" for SCOPED_TRACE after NEW GAME seeded the generator from the clock: a failure then
// names the seed, and RandSeed(N) with GenerateWorld makes the same world again.
std::string SeedNote();

// A fresh empty folder under the system temp dir, removed with its content on destruction.
class TTempDir {
 public:
  TTempDir();
  ~TTempDir();
  const std::filesystem::path& Path() const { return path_; }
  std::string Str() const { return path_.string() + "/"; }

 private:
  std::filesystem::path path_;
};

// The system a line of SDL's controller mappings must name for SDL to take it here.
// Whether the tests run in the Windows build, where some behaviour is the system's own.
#ifdef _WIN32
inline constexpr bool kWindows = true;
#else
inline constexpr bool kWindows = false;
#endif

#ifdef _WIN32
inline constexpr const char* kMappingPlatform = "Windows";
#else
inline constexpr const char* kMappingPlatform = "Linux";
#endif

// Sets or removes an environment variable of this process, where the C library and SDL both
// read it.
inline void SetEnv(const char* name, const char* value) {
#ifdef _WIN32
  _putenv_s(name, value);
#else
  setenv(name, value, 1);
#endif
}
inline void UnsetEnv(const char* name) {
#ifdef _WIN32
  _putenv_s(name, "");
#else
  unsetenv(name);
#endif
}

// Sets an environment variable (or removes it, given nullptr) for a scope, then puts back what
// was there.
class TScopedEnv {
 public:
  TScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) {
      SetEnv(name, value);
    } else {
      UnsetEnv(name);
    }
  }
  ~TScopedEnv() {
    if (old_) {
      SetEnv(name_.c_str(), old_->c_str());
    } else {
      UnsetEnv(name_.c_str());
    }
  }
  TScopedEnv(const TScopedEnv&) = delete;
  TScopedEnv& operator=(const TScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// Where the player's own data folder is: the variable naming the folder it is made in, and
// the game's folder inside that ($XDG_DATA_HOME/vorlix/ on Linux, %APPDATA%\vorlix\ on Windows).
#ifdef _WIN32
inline constexpr const char* kUserDataVariable = "APPDATA";
inline constexpr const char* kUserDataInside = "\\vorlix\\";
#else
inline constexpr const char* kUserDataVariable = "XDG_DATA_HOME";
inline constexpr const char* kUserDataInside = "/vorlix/";
#endif

// The numbers written in a text, in order: "12/31/1999 11:59:59 PM" gives 12 31 1999 11 59 59.
std::vector<long> NumbersIn(const std::string& text);
// True when a time stamp has the shape of Windows' regional formats, a short date, a space and
// a long time, whatever the region's order, separators and words (AM and PM, say): three
// numbers, a space, then hours, minutes and seconds, all on one line.
bool IsRegionalDateAndTime(const std::string& stamp);

#ifdef _WIN32
// True when the Windows tests run under Wine with no display for its windows (no X server, as
// in CI): Windows itself comes up, but no window can be made.
bool WineWithoutDisplay();
#endif

// An initialised offscreen 800 x 600 device using SDL's software renderer.
std::unique_ptr<TPowerDraw> MakeOffscreenDevice(int32_t surfaceWidth = 800, int32_t surfaceHeight = 600);
