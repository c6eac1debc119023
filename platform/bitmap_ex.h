// Pictures in system memory: decoding Windows BMP, JPEG and true-colour TGA into 32-bit
// RGBA, and writing BMP, TGA and JPEG. Every reader checks sizes from the header before it
// allocates, never reads past its input, and reports bad data as EPictureError naming the
// picture and the reason. A failed load leaves the picture as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

struct EPictureError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Largest picture any reader accepts: 16384 on a side and 16 Mpixel in all.
inline constexpr int32_t kMaxPictureSide = 16384;
inline constexpr int64_t kMaxPicturePixels = 16 * 1024 * 1024;

class TBitmapEx {
 public:
  int32_t Width = 0;
  int32_t Height = 0;
  bool HasAlpha = false;          // the source carried an alpha channel
  std::vector<uint8_t> Pixels;    // Width*Height*4 bytes, top row first, R,G,B,A

  TBitmapEx() = default;
  TBitmapEx(int32_t w, int32_t h, uint32_t fillRGBA = 0);  // fillRGBA packed 0xAABBGGRR

  bool Empty() const { return Width == 0 || Height == 0; }
  uint8_t* At(int32_t x, int32_t y) { return &Pixels[(size_t(y) * Width + x) * 4]; }
  const uint8_t* At(int32_t x, int32_t y) const { return &Pixels[(size_t(y) * Width + x) * 4]; }

  // Decodes a BMP ("BM"), a JPEG (FF D8 FF) or otherwise a TGA. `name` goes into errors.
  void LoadFromMemory(const uint8_t* data, size_t size, const std::string& name = "picture");
  void LoadFromFile(const std::string& path);
};

// The individual readers, for tests and fuzzing; each returns a fresh picture or throws.
TBitmapEx DecodeBmp(const uint8_t* data, size_t size, const std::string& name);
TBitmapEx DecodeJpeg(const uint8_t* data, size_t size, const std::string& name);
TBitmapEx DecodeTga(const uint8_t* data, size_t size, const std::string& name);

// Writers. BMP is 24-bit bottom-up; TGA is 32-bit with alpha, top-left origin, optionally
// run-length encoded; JPEG is baseline RGB at the given quality (1..100).
std::vector<uint8_t> EncodeBmp24(const TBitmapEx& picture);
std::vector<uint8_t> EncodeTga32(const TBitmapEx& picture, bool rle);
std::vector<uint8_t> EncodeJpeg(const TBitmapEx& picture, int quality);
