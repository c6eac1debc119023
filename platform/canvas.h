// A GDI-like canvas for building glyph sheets: a 24-bit bitmap with a brush colour and a
// font, text measured and drawn through FreeType with faces resolved by fontconfig.
// Any face name resolves to some installed font; sizes are points at 96 pixels per inch.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/bitmap_ex.h"

struct EFontError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A font description: face name, size in points, colour of drawn text (0x00BBGGRR).
class TFont {
 public:
  std::string Name = "Tahoma";
  int32_t Size = 8;
  uint32_t Color = 0x000000;
  int32_t PixelHeight() const;  // the em size in pixels: Size * 96 / 72, rounded
};

// A 24-bit bitmap with a canvas. Colours are 0x00BBGGRR.
class TBitmap {
 public:
  TBitmap();
  ~TBitmap();
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  // Resizes; area gained is filled with the brush colour, area kept keeps its pixels.
  void SetSize(int32_t w, int32_t h);

  uint32_t BrushColor = 0xFFFFFF;
  TFont Font;

  // Extent of a text in the current font: advance width and line height in pixels.
  int32_t TextWidth(const std::string& text);
  int32_t TextHeight(const std::string& text);
  // Draws text with its cell's top-left at (x, y) in Font.Color over an opaque background
  // in the brush colour, with grayscale anti-aliasing.
  void TextOut(int32_t x, int32_t y, const std::string& text);
  void FillRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
  // Copies another bitmap onto this one with its top-left at (x, y), clipped.
  void Draw(int32_t x, int32_t y, const TBitmap& source);
  uint32_t Pixel(int32_t x, int32_t y) const;  // 0x00BBGGRR
  // The bitmap as a 24-bit Windows bitmap file.
  std::vector<uint8_t> SaveToBmp() const;

 private:
  int32_t width_ = 0;
  int32_t height_ = 0;
  std::vector<uint8_t> rgb_;
};

// What the system picks for a face name (for logs and tests): the font file fontconfig
// chooses on Linux, the face GDI chooses on Windows.
std::string ResolveFontFile(const std::string& faceName);
