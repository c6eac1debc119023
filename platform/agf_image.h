// A texture image cut into equal patterns numbered row by row. It keeps the decoded
// picture in memory (texel reads and alpha writes work on it) and one device texture.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/bitmap_ex.h"
#include "platform/memory_stream.h"

class TPowerDraw;

// Direct3D pixel formats the game names: 21 is 32-bit with alpha, 23 is 16-bit without.
enum : int32_t { D3DFMT_A8R8G8B8 = 21, D3DFMT_R5G6B5 = 23 };

class TAGFImage {
 public:
  explicit TAGFImage(TPowerDraw* device);
  ~TAGFImage();
  TAGFImage(const TAGFImage&) = delete;
  TAGFImage& operator=(const TAGFImage&) = delete;

  // Loads a picture. Pattern size 0 means the picture's own side. Returns 0 on success;
  // non-zero when the file is missing or a pattern does not fit the texture size (then
  // the image holds nothing and draws nothing). A picture that exists but cannot be
  // decoded throws EPictureError. Format 23 drops the alpha channel (every texel opaque).
  int32_t LoadFromFile(const std::string& path, int32_t patternWidth, int32_t patternHeight,
                       int32_t textureWidth, int32_t textureHeight, int32_t format);
  int32_t LoadFromStream(TMemoryStream& stream, int32_t patternWidth, int32_t patternHeight,
                         int32_t textureWidth, int32_t textureHeight, int32_t format);
  // The same from a picture already in memory (the whole content of the stream above is
  // one picture file; here it is decoded already).
  int32_t LoadFromPicture(TBitmapEx picture, int32_t patternWidth, int32_t patternHeight,
                          int32_t textureWidth, int32_t textureHeight, int32_t format);

  // Texels of exactly this colour get alpha 0, every other texel 255.
  void SetTransparentColor(uint8_t r, uint8_t g, uint8_t b);

  // Texel access in texture `tex` (the game uses 0); out of range reads 0 and writes nothing.
  uint32_t GetPixel(int32_t tex, int32_t x, int32_t y) const;  // 0xAABBGGRR
  uint8_t GetAlpha(int32_t tex, int32_t x, int32_t y) const;
  void SetAlpha(int32_t tex, int32_t x, int32_t y, uint8_t alpha);

  void ReleaseTextures();

  bool Loaded() const { return !picture_.Empty(); }
  int32_t PatternWidth() const { return patternWidth_; }
  int32_t PatternHeight() const { return patternHeight_; }
  int32_t PatternCount() const;
  const TBitmapEx& Picture() const { return picture_; }
  TPowerDraw* Device() const { return device_; }

  // Used by the device: the SDL texture, uploaded on first use after a change.
  void* DeviceTexture();
  // Used by the offscreen device, which fills turned quads itself: the patterns as ARGB
  // words multiplied by `color` ($AABBGGRR), the colour channels also by the texel's
  // resulting alpha when `premultiplied`. Each pattern's texels lie together, row by row,
  // pattern after pattern (a turned quad walks its pattern across rows; kept apart by the
  // picture's width those rows would crowd the same cache sets). Kept for a few colours
  // until the picture changes.
  const uint32_t* TintedPatterns(uint32_t color, bool premultiplied);
  // Used by the device when it is destroyed before the image: the image keeps its
  // picture and draws nothing from then on.
  void DetachDevice();

 private:
  void Unload();
  void PictureChanged();

  struct TTinted {
    uint32_t color;
    bool premultiplied;
    std::vector<uint32_t> texels;
  };

  TPowerDraw* device_;
  TBitmapEx picture_;
  int32_t patternWidth_ = 0;
  int32_t patternHeight_ = 0;
  void* texture_ = nullptr;  // SDL_Texture*
  bool dirty_ = true;
  std::vector<TTinted> tinted_;  // most recently used last
};
