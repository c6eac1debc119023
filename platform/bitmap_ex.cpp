/*
 * Builds pictures filled with one colour or decoded from bytes; loading by path reads the whole
 * file first, then takes the same in-memory route.
 */
#include "platform/bitmap_ex.h"

#include "platform/files.h"

TBitmapEx::TBitmapEx(int32_t w, int32_t h, uint32_t fillRGBA) {
  // The side limit alone would let 16384x16384 through, so the area is checked too: 16384x1024
  // just fits. Zero sides pass and give an empty picture.
  if (w < 0 || h < 0 || w > kMaxPictureSide || h > kMaxPictureSide || int64_t(w) * h > kMaxPicturePixels)
    throw EPictureError("picture size " + std::to_string(w) + "x" + std::to_string(h) + " out of range");
  Width = w;
  Height = h;
  Pixels.resize(size_t(w) * size_t(h) * 4);
  // Lowest byte first, so 0xFF0000FF becomes FF 00 00 FF, opaque red.
  const uint8_t px[4] = {static_cast<uint8_t>(fillRGBA), static_cast<uint8_t>(fillRGBA >> 8),
                         static_cast<uint8_t>(fillRGBA >> 16), static_cast<uint8_t>(fillRGBA >> 24)};
  for (size_t i = 0; i < Pixels.size(); i += 4) {
    Pixels[i] = px[0];
    Pixels[i + 1] = px[1];
    Pixels[i + 2] = px[2];
    Pixels[i + 3] = px[3];
  }
}

void TBitmapEx::LoadFromMemory(const uint8_t* data, size_t size, const std::string& name) {
  if (data == nullptr && size != 0) throw EPictureError(name + ": no data");
  // Decode into a fresh picture and only then take it over, so a failure changes nothing.
  TBitmapEx decoded;
  // Size is tested before any byte is read, so empty input falls through to the TGA reader, as
  // does any unrecognised signature.
  if (size >= 2 && data[0] == 'B' && data[1] == 'M')
    decoded = DecodeBmp(data, size, name);
  else if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
    decoded = DecodeJpeg(data, size, name);
  else
    decoded = DecodeTga(data, size, name);
  *this = std::move(decoded);
}

void TBitmapEx::LoadFromFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  try {
    bytes = ReadWholeFile(path);
  } catch (const EFileError& e) {
    throw EPictureError(e.what());
  }
  LoadFromMemory(bytes.data(), bytes.size(), path);
}
