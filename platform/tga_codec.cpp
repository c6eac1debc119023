// Truevision TGA reading and writing: true-colour images only (type 2 raw, type 10
// run-length encoded), 24 or 32 bits per pixel, any of the four origins.
#include <cstring>

#include "platform/bitmap_ex.h"
#include "platform/picture_bytes.h"

namespace {

constexpr size_t kTgaHeaderSize = 18;
constexpr uint8_t kTypeTrueColor = 2;
constexpr uint8_t kTypeTrueColorRle = 10;
constexpr uint8_t kRightToLeft = 0x10;
constexpr uint8_t kTopToBottom = 0x20;
constexpr uint8_t kInterleaveBits = 0xC0;

}  // namespace

TBitmapEx DecodeTga(const uint8_t* data, size_t size, const std::string& name) {
  TPictureBytes in(data, size, name);
  if (size < kTgaHeaderSize) in.Fail("truncated TGA header");
  const uint8_t idLength = in.U8("TGA header");
  const uint8_t colorMapType = in.U8("TGA header");
  const uint8_t imageType = in.U8("TGA header");
  in.Skip(2, "TGA header");  // first colour map entry
  const uint16_t colorMapLength = in.U16("TGA header");
  const uint8_t colorMapEntryBits = in.U8("TGA header");
  in.Skip(4, "TGA header");  // x and y origin: screen placement, not orientation
  const int64_t width = in.U16("TGA header");
  const int64_t height = in.U16("TGA header");
  const uint8_t bitsPerPixel = in.U8("TGA header");
  const uint8_t descriptor = in.U8("TGA header");

  if (imageType != kTypeTrueColor && imageType != kTypeTrueColorRle)
    in.Fail("unsupported TGA image type " + std::to_string(imageType) + " (only true-colour is read)");
  if (bitsPerPixel != 24 && bitsPerPixel != 32)
    in.Fail("unsupported TGA pixel depth " + std::to_string(bitsPerPixel) + " bits");
  if (colorMapType > 1) in.Fail("invalid TGA colour map type " + std::to_string(colorMapType));
  if (descriptor & kInterleaveBits) in.Fail("interleaved TGA is not supported");
  CheckPictureSize(in, width, height);

  in.Skip(idLength, "TGA image ID");
  if (colorMapType == 1) {
    // A palette beside true-colour pixels is legal and unused; skip it if its size is sane.
    if (colorMapEntryBits != 15 && colorMapEntryBits != 16 && colorMapEntryBits != 24 &&
        colorMapEntryBits != 32)
      in.Fail("invalid TGA colour map entry size " + std::to_string(colorMapEntryBits) + " bits");
    in.Skip(size_t(colorMapLength) * ((colorMapEntryBits + 7) / 8), "TGA colour map");
  }

  const size_t bytesPerPixel = bitsPerPixel / 8;
  const size_t pixelCount = size_t(width) * size_t(height);
  // Pixels in file order (B, G, R[, A]) first; orientation is sorted out afterwards.
  std::vector<uint8_t> flat;
  if (imageType == kTypeTrueColor) {
    const uint8_t* p = in.Take(pixelCount * bytesPerPixel, "TGA pixel data");
    flat.assign(p, p + pixelCount * bytesPerPixel);
  } else {
    // The rough size of the remaining data bounds what a hostile header can make us allocate
    // before the data runs out: a packet of at most 1 + bytesPerPixel bytes gives at most 128 pixels.
    if (pixelCount > in.Remaining() * 128) in.Fail("truncated TGA RLE data");
    flat.resize(pixelCount * bytesPerPixel);
    size_t done = 0;
    // Packets may run across scan lines (TGA 1.0 allows it), so decode into the flat buffer.
    while (done < pixelCount) {
      const uint8_t packet = in.U8("TGA RLE data");
      const size_t count = size_t(packet & 0x7F) + 1;
      if (count > pixelCount - done) in.Fail("TGA RLE packet runs past the pixel count");
      uint8_t* dst = flat.data() + done * bytesPerPixel;
      if (packet & 0x80) {
        const uint8_t* px = in.Take(bytesPerPixel, "TGA RLE data");
        for (size_t i = 0; i < count; ++i) std::memcpy(dst + i * bytesPerPixel, px, bytesPerPixel);
      } else {
        std::memcpy(dst, in.Take(count * bytesPerPixel, "TGA RLE data"), count * bytesPerPixel);
      }
      done += count;
    }
  }

  TBitmapEx out;
  out.Width = static_cast<int32_t>(width);
  out.Height = static_cast<int32_t>(height);
  out.HasAlpha = bitsPerPixel == 32;
  out.Pixels.resize(pixelCount * 4);
  const bool topDown = descriptor & kTopToBottom;
  const bool rightToLeft = descriptor & kRightToLeft;
  const size_t w = size_t(width);
  for (size_t fileRow = 0; fileRow < size_t(height); ++fileRow) {
    const size_t y = topDown ? fileRow : size_t(height) - 1 - fileRow;
    const uint8_t* src = flat.data() + fileRow * w * bytesPerPixel;
    for (size_t fileX = 0; fileX < w; ++fileX, src += bytesPerPixel) {
      const size_t x = rightToLeft ? w - 1 - fileX : fileX;
      uint8_t* dst = out.Pixels.data() + (y * w + x) * 4;
      dst[0] = src[2];
      dst[1] = src[1];
      dst[2] = src[0];
      dst[3] = bytesPerPixel == 4 ? src[3] : 255;
    }
  }
  return out;
}

std::vector<uint8_t> EncodeTga32(const TBitmapEx& picture, bool rle) {
  if (picture.Empty() || picture.Width < 0 || picture.Height < 0 || picture.Width > 0xFFFF ||
      picture.Height > 0xFFFF || picture.Pixels.size() != size_t(picture.Width) * size_t(picture.Height) * 4)
    throw EPictureError("EncodeTga32: invalid picture");
  const size_t w = size_t(picture.Width);
  const size_t h = size_t(picture.Height);
  std::vector<uint8_t> out(kTgaHeaderSize, 0);
  out[2] = rle ? kTypeTrueColorRle : kTypeTrueColor;
  out[12] = uint8_t(w);
  out[13] = uint8_t(w >> 8);
  out[14] = uint8_t(h);
  out[15] = uint8_t(h >> 8);
  out[16] = 32;
  out[17] = kTopToBottom | 8;  // 8 alpha bits, rows stored from the top
  out.reserve(kTgaHeaderSize + w * h * 4 + (rle ? w * h / 128 + h : 0));

  auto pixelAt = [&](size_t x, size_t y) { return picture.Pixels.data() + (y * w + x) * 4; };
  auto putPixel = [&](const uint8_t* px) {
    const uint8_t bgra[4] = {px[2], px[1], px[0], px[3]};
    out.insert(out.end(), bgra, bgra + 4);
  };
  for (size_t y = 0; y < h; ++y) {
    if (!rle) {
      for (size_t x = 0; x < w; ++x) putPixel(pixelAt(x, y));
      continue;
    }
    // Packets are kept within a row, as later TGA readers expect.
    size_t x = 0;
    while (x < w) {
      size_t run = 1;
      while (x + run < w && run < 128 && std::memcmp(pixelAt(x, y), pixelAt(x + run, y), 4) == 0) ++run;
      if (run >= 2) {
        out.push_back(uint8_t(0x80 | (run - 1)));
        putPixel(pixelAt(x, y));
        x += run;
        continue;
      }
      // A raw packet lasts until the next pair of equal pixels.
      size_t count = 1;
      while (x + count < w && count < 128 &&
             !(x + count + 1 < w && std::memcmp(pixelAt(x + count, y), pixelAt(x + count + 1, y), 4) == 0))
        ++count;
      out.push_back(uint8_t(count - 1));
      for (size_t i = 0; i < count; ++i) putPixel(pixelAt(x + i, y));
      x += count;
    }
  }
  return out;
}
