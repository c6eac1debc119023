// Windows bitmap reading and writing. Accepted: the core (12-byte) and the info headers of
// 40, 52, 56, 108 and 124 bytes; 1, 4 and 8-bit palettes; 16 and 32-bit with the default or
// explicit channel masks; 24-bit. Run-length encoded bitmaps are refused: the game never
// writes them, and their decoders are a classic source of overruns.
#include <array>
#include <cstring>

#include "platform/bitmap_ex.h"
#include "platform/picture_bytes.h"

namespace {

constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiRle8 = 1;
constexpr uint32_t kBiRle4 = 2;
constexpr uint32_t kBiBitfields = 3;
constexpr uint32_t kBiAlphaBitfields = 6;
constexpr size_t kFileHeaderSize = 14;

// One channel of a masked (16 or 32-bit) pixel, widened or narrowed to 8 bits.
struct TChannel {
  uint32_t mask = 0;
  int shift = 0;
  int bits = 0;

  uint8_t Extract(uint32_t px) const {
    if (bits == 0) return 0;
    const uint32_t v = (px & mask) >> shift;
    if (bits >= 8) return static_cast<uint8_t>(v >> (bits - 8));
    const uint32_t maxv = (1u << bits) - 1;
    return static_cast<uint8_t>((v * 255 + maxv / 2) / maxv);
  }
};

TChannel MakeChannel(const TPictureBytes& in, uint32_t mask, int bitCount) {
  TChannel c;
  c.mask = mask;
  if (mask == 0) return c;
  if (bitCount < 32 && (mask >> bitCount) != 0) in.Fail("BMP channel mask outside the pixel");
  while (((mask >> c.shift) & 1) == 0) ++c.shift;
  uint32_t rest = mask >> c.shift;
  while (rest & 1) {
    ++c.bits;
    rest >>= 1;
  }
  if (rest != 0) in.Fail("BMP channel mask is not contiguous");
  return c;
}

struct TRgbQuad {
  uint8_t r = 0, g = 0, b = 0;
};

using TBmpPalette = std::array<TRgbQuad, 256>;

// What the file and info headers say, checked, with the channel masks that apply.
struct TBmpHeader {
  uint32_t PixelOffset = 0;
  bool Core = false;  // the 12-byte header, whose palette entries have 3 bytes
  int64_t Width = 0;
  int64_t Height = 0;  // made positive; TopDown keeps the sign
  bool TopDown = false;
  uint16_t BitCount = 0;
  uint32_t ColorsUsed = 0;
  uint32_t Masks[4] = {0, 0, 0, 0};  // R, G, B, A
  bool HasAlphaMask = false;
  size_t End = 0;  // where the headers and any masks after them end
};

// Reads the headers and the masks that follow a plain info header; leaves `in` after them.
TBmpHeader ReadBmpHeader(TPictureBytes& in) {
  TBmpHeader h;
  const uint8_t* magic = in.Take(2, "BMP file header");
  if (magic[0] != 'B' || magic[1] != 'M') in.Fail("not a BMP file");
  in.Skip(8, "BMP file header");  // file size and reserved words: often wrong, never needed
  h.PixelOffset = in.U32("BMP file header");

  const uint32_t infoSize = in.U32("BMP info header");
  if (infoSize != 12 && infoSize != 40 && infoSize != 52 && infoSize != 56 && infoSize != 108 &&
      infoSize != 124)
    in.Fail("unsupported BMP info header size " + std::to_string(infoSize));
  if (in.Size() - kFileHeaderSize < infoSize) in.Fail("truncated BMP info header");
  uint16_t planes = 0;
  uint32_t compression = kBiRgb;
  bool masksInHeader = false;
  h.Core = infoSize == 12;
  if (h.Core) {
    h.Width = in.U16("BMP core header");
    h.Height = in.U16("BMP core header");
    planes = in.U16("BMP core header");
    h.BitCount = in.U16("BMP core header");
  } else {
    const size_t headerStart = in.Position();
    h.Width = in.I32("BMP info header");
    h.Height = in.I32("BMP info header");
    planes = in.U16("BMP info header");
    h.BitCount = in.U16("BMP info header");
    compression = in.U32("BMP info header");
    in.Skip(12, "BMP info header");  // image size, resolution
    h.ColorsUsed = in.U32("BMP info header");
    in.Skip(4, "BMP info header");  // important colours
    if (infoSize >= 52) {
      masksInHeader = true;
      for (int i = 0; i < 3; ++i) h.Masks[i] = in.U32("BMP info header");
      if (infoSize >= 56) {
        h.Masks[3] = in.U32("BMP info header");
        h.HasAlphaMask = true;
      }
    }
    in.Seek(headerStart + infoSize - 4, "BMP info header");
  }
  if (planes != 1) in.Fail("BMP planes must be 1, not " + std::to_string(planes));
  if (h.Width <= 0) in.Fail("invalid BMP width " + std::to_string(h.Width));
  if (h.Height == 0) in.Fail("BMP height is 0");
  h.TopDown = h.Height < 0;
  if (h.TopDown) h.Height = -h.Height;  // int64, so even INT32_MIN negates safely
  CheckPictureSize(in, h.Width, h.Height);

  if (compression == kBiRle8 || compression == kBiRle4) in.Fail("run-length encoded BMP is not supported");
  const bool masked = compression == kBiBitfields || compression == kBiAlphaBitfields;
  if (compression != kBiRgb && !masked) in.Fail("unsupported BMP compression " + std::to_string(compression));
  switch (h.BitCount) {
    case 1:
    case 4:
    case 8:
    case 24:
      if (masked) in.Fail("BMP channel masks need 16 or 32 bits per pixel");
      break;
    case 16:
    case 32:
      break;
    default:
      in.Fail("unsupported BMP bit count " + std::to_string(h.BitCount));
  }

  if (masked && !masksInHeader) {
    // The masks of a plain info header follow it, three of them or four with alpha.
    for (int i = 0; i < 3; ++i) h.Masks[i] = in.U32("BMP channel masks");
    if (compression == kBiAlphaBitfields) {
      h.Masks[3] = in.U32("BMP channel masks");
      h.HasAlphaMask = true;
    }
  }
  if (!masked) {
    // The fields of a long header are not used without BI_BITFIELDS: the defaults apply and
    // the 4th byte of a 32-bit pixel is padding, not alpha.
    h.HasAlphaMask = false;
    if (h.BitCount == 16) {
      h.Masks[0] = 0x7C00;
      h.Masks[1] = 0x03E0;
      h.Masks[2] = 0x001F;
    } else {
      h.Masks[0] = 0x00FF0000;
      h.Masks[1] = 0x0000FF00;
      h.Masks[2] = 0x000000FF;
    }
    h.Masks[3] = 0;
  }
  if (h.HasAlphaMask && h.Masks[3] == 0) h.HasAlphaMask = false;
  h.End = in.Position();
  return h;
}

// The colour table of a 1, 4 or 8-bit bitmap, read from where the headers end; entries it
// does not hold stay black.
TBmpPalette ReadBmpPalette(TPictureBytes& in, const TBmpHeader& h) {
  TBmpPalette palette{};
  if (h.BitCount > 8) return palette;
  const size_t maxColors = size_t(1) << h.BitCount;
  size_t count = h.ColorsUsed == 0 ? maxColors : h.ColorsUsed;
  if (count > maxColors) count = maxColors;
  const size_t entrySize = h.Core ? 3 : 4;
  // Some writers declare more entries than fit before the pixels; take what is there.
  if (h.PixelOffset > in.Position()) {
    const size_t room = (h.PixelOffset - in.Position()) / entrySize;
    if (room < count) count = room;
  }
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* e = in.Take(entrySize, "BMP palette");
    palette[i] = {e[2], e[1], e[0]};
  }
  return palette;
}

// The pixel rows, bottom-up or top-down as the header says, into an RGBA picture.
TBitmapEx ReadBmpRows(const TPictureBytes& in, const TBmpHeader& h, const TBmpPalette& palette) {
  if (h.PixelOffset >= in.Size()) in.Fail("BMP pixel data offset lies past the end of the file");
  if (h.PixelOffset < h.End) in.Fail("BMP pixel data offset lies inside the header");
  const uint16_t bitCount = h.BitCount;
  const int64_t width = h.Width;
  const int64_t height = h.Height;
  const uint64_t stride = ((uint64_t(width) * bitCount + 31) / 32) * 4;
  const uint64_t lastRow = (uint64_t(width) * bitCount + 7) / 8;  // the final row may omit its padding
  const uint64_t needed = stride * uint64_t(height - 1) + lastRow;
  if (needed > in.Size() - h.PixelOffset) in.Fail("truncated BMP pixel data");

  TChannel ch[4];
  if (bitCount == 16 || bitCount == 32)
    for (int i = 0; i < 4; ++i) ch[i] = MakeChannel(in, h.Masks[i], bitCount);

  TBitmapEx out;
  out.Width = static_cast<int32_t>(width);
  out.Height = static_cast<int32_t>(height);
  out.HasAlpha = h.HasAlphaMask;
  out.Pixels.resize(size_t(width) * size_t(height) * 4);
  const uint8_t* pixels = in.Data() + h.PixelOffset;
  for (int64_t fileRow = 0; fileRow < height; ++fileRow) {
    const uint8_t* src = pixels + stride * uint64_t(fileRow);
    const int64_t y = h.TopDown ? fileRow : height - 1 - fileRow;
    uint8_t* dst = out.Pixels.data() + size_t(y) * size_t(width) * 4;
    for (int64_t x = 0; x < width; ++x, dst += 4) {
      switch (bitCount) {
        case 1:
        case 4:
        case 8: {
          const uint64_t bit = uint64_t(x) * bitCount;
          const unsigned shift = 8 - bitCount - unsigned(bit % 8);
          const unsigned index = (src[bit / 8] >> shift) & ((1u << bitCount) - 1);
          dst[0] = palette[index].r;
          dst[1] = palette[index].g;
          dst[2] = palette[index].b;
          dst[3] = 255;
          break;
        }
        case 24: {
          const uint8_t* p = src + x * 3;
          dst[0] = p[2];
          dst[1] = p[1];
          dst[2] = p[0];
          dst[3] = 255;
          break;
        }
        default: {
          // The whole pixel area was measured against the data above.
          const uint32_t px = bitCount == 16 ? LoadLE16(src + x * 2) : LoadLE32(src + x * 4);
          dst[0] = ch[0].Extract(px);
          dst[1] = ch[1].Extract(px);
          dst[2] = ch[2].Extract(px);
          dst[3] = h.HasAlphaMask ? ch[3].Extract(px) : 255;
          break;
        }
      }
    }
  }
  return out;
}

}  // namespace

TBitmapEx DecodeBmp(const uint8_t* data, size_t size, const std::string& name) {
  TPictureBytes in(data, size, name);
  const TBmpHeader header = ReadBmpHeader(in);
  const TBmpPalette palette = ReadBmpPalette(in, header);
  return ReadBmpRows(in, header, palette);
}

std::vector<uint8_t> EncodeBmp24(const TBitmapEx& picture) {
  if (picture.Empty() || picture.Width < 0 || picture.Height < 0 ||
      picture.Pixels.size() != size_t(picture.Width) * size_t(picture.Height) * 4)
    throw EPictureError("EncodeBmp24: invalid picture");
  const size_t w = size_t(picture.Width);
  const size_t h = size_t(picture.Height);
  const size_t stride = (w * 3 + 3) & ~size_t(3);
  const size_t headerSize = kFileHeaderSize + 40;
  const uint64_t fileSize = headerSize + uint64_t(stride) * h;
  if (fileSize > 0xFFFFFFFFu) throw EPictureError("EncodeBmp24: picture too large");
  std::vector<uint8_t> out(static_cast<size_t>(fileSize), 0);
  auto put16 = [&](size_t at, uint32_t v) {
    out[at] = uint8_t(v);
    out[at + 1] = uint8_t(v >> 8);
  };
  auto put32 = [&](size_t at, uint32_t v) {
    put16(at, v & 0xFFFF);
    put16(at + 2, v >> 16);
  };
  out[0] = 'B';
  out[1] = 'M';
  put32(2, uint32_t(fileSize));
  put32(10, uint32_t(headerSize));
  put32(14, 40);
  put32(18, uint32_t(w));
  put32(22, uint32_t(h));  // positive: bottom-up
  put16(26, 1);
  put16(28, 24);
  put32(30, kBiRgb);
  put32(34, uint32_t(stride * h));
  put32(38, 2835);  // 72 dpi
  put32(42, 2835);
  for (size_t fileRow = 0; fileRow < h; ++fileRow) {
    const uint8_t* src = picture.Pixels.data() + (h - 1 - fileRow) * w * 4;
    uint8_t* dst = out.data() + headerSize + fileRow * stride;
    for (size_t x = 0; x < w; ++x, src += 4, dst += 3) {
      dst[0] = src[2];
      dst[1] = src[1];
      dst[2] = src[0];
    }
  }
  return out;
}
