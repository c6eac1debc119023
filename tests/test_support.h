// Shared helpers of the unit tests: paths to the sample files and the generated img/ folder,
// temporary folders, and an offscreen rendering device.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class TPowerDraw;

std::string TestDataPath(const std::string& relative);  // ../shared/testdata/<relative>
std::string ImgPath(const std::string& name);           // build/img/<name>
std::vector<uint8_t> ReadBytes(const std::string& path);
std::string Sha256Hex(const std::vector<uint8_t>& bytes);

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

// An initialised offscreen 800 x 600 device using SDL's software renderer.
std::unique_ptr<TPowerDraw> MakeOffscreenDevice(int32_t surfaceWidth = 800, int32_t surfaceHeight = 600);
