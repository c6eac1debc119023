#include "platform/canvas.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>

#include "platform/font_lookup.h"
#include "platform/numeric.h"

namespace {

// Glyph bitmaps beyond this em size would cost megabytes each and no caller wants them.
constexpr int32_t kMaxPixelSize = 2048;

// Windows-1252 gives 0x80..0x9F printable characters; the five codes it leaves unassigned
// pass through as the C1 controls, as Windows' own conversion does. Every other byte is
// Latin-1.
constexpr std::array<uint16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

uint32_t CodeToUnicode(uint8_t code) {
  return (code >= 0x80 && code <= 0x9F) ? kCp1252High[code - 0x80] : code;
}

std::string FtMessage(const std::string& what, FT_Error err) {
  const char* s = FT_Error_String(err);
  return what + " (FreeType error " + std::to_string(err) + (s ? std::string(": ") + s : std::string()) + ")";
}

int64_t FloorPixels(FT_Pos v) {
  return v >= 0 ? v / 64 : -((-v + 63) / 64);
}
int64_t CeilPixels(FT_Pos v) {
  return -FloorPixels(-v);
}

// One character rendered at one size: its coverage bitmap placed relative to the pen on
// the baseline, and its advance in whole pixels.
struct TGlyphImage {
  int32_t Advance = 0;
  int32_t Left = 0;  // from the pen to the bitmap's left column
  int32_t Top = 0;   // from the baseline up to the bitmap's top row
  int32_t Width = 0;
  int32_t Rows = 0;
  std::vector<uint8_t> Coverage;  // Width * Rows, 0 = none, 255 = full
};

// A face at one pixel size with every byte code it has drawn so far; building a glyph
// sheet asks for the same characters over and over.
struct TSizedFace {
  FT_Face Face = nullptr;
  int32_t PixelSize = 0;
  int32_t Ascender = 0;   // pixels above the baseline
  int32_t Descender = 0;  // pixels below it, as a negative number
  std::array<std::unique_ptr<TGlyphImage>, 256> Glyphs;
  int32_t LineHeight() const { return Ascender - Descender; }
};


// The process's FreeType library, the fontconfig answers and every face opened, kept for
// the whole run: fonts are built a handful of times at start-up and faces are cheap to keep.
class TFontLibrary {
 public:
  static TFontLibrary& Instance() {
    static TFontLibrary library;
    return library;
  }

  std::mutex Lock;

  const TFontSource& Resolve(const std::string& faceName) {
    auto it = resolved_.find(faceName);
    if (it == resolved_.end()) it = resolved_.emplace(faceName, LookUpFont(faceName)).first;
    return it->second;
  }

  TSizedFace& Sized(const std::string& faceName, int32_t pixelSize) {
    FT_Face face = OpenFace(Resolve(faceName));
    auto key = std::make_pair(face, pixelSize);
    auto it = sized_.find(key);
    if (it != sized_.end()) return *it->second;
    auto sized = std::make_unique<TSizedFace>();
    sized->Face = face;
    sized->PixelSize = pixelSize;
    SelectSize(*sized);
    const FT_Size_Metrics& m = face->size->metrics;
    sized->Ascender = static_cast<int32_t>(CeilPixels(m.ascender));
    sized->Descender = static_cast<int32_t>(FloorPixels(m.descender));
    if (sized->Ascender < sized->Descender) std::swap(sized->Ascender, sized->Descender);
    TSizedFace& ref = *sized;
    sized_.emplace(key, std::move(sized));
    return ref;
  }

  const TGlyphImage& Glyph(TSizedFace& sized, uint8_t code) {
    auto& slot = sized.Glyphs[code];
    if (!slot) slot = Render(sized, code);
    return *slot;
  }

 private:
  TFontLibrary() {
    if (FT_Error err = FT_Init_FreeType(&library_))
      throw EFontError(FtMessage("FreeType could not start", err));
  }
  ~TFontLibrary() {
    sized_.clear();
    for (auto& [file, face] : faces_) FT_Done_Face(face);
    FT_Done_FreeType(library_);
  }

  // The face of the source to open: its index, or in a collection known only by a family
  // name, the regular face of that family (the first face when none matches).
  FT_Long FaceIndexIn(const TFontSource& source) {
    if (source.Index >= 0 || !source.Bytes) return std::max(source.Index, 0);
    const auto* data = source.Bytes->data();
    const auto size = static_cast<FT_Long>(source.Bytes->size());
    FT_Face probe = nullptr;
    if (FT_New_Memory_Face(library_, data, size, -1, &probe)) return 0;
    const FT_Long count = probe->num_faces;
    FT_Done_Face(probe);
    FT_Long chosen = 0;
    for (FT_Long i = 0; i < count; ++i) {
      if (FT_New_Memory_Face(library_, data, size, i, &probe)) continue;
      const bool family = probe->family_name && source.Name == probe->family_name;
      const bool regular = (probe->style_flags & (FT_STYLE_FLAG_BOLD | FT_STYLE_FLAG_ITALIC)) == 0;
      FT_Done_Face(probe);
      if (family && regular) return i;
      if (family && chosen == 0) chosen = i;
    }
    return chosen;
  }

  // Opens a face once: faces from the same file and index (or the same data) are shared.
  FT_Face OpenFace(const TFontSource& source) {
    const auto key = std::make_pair(source.Bytes ? "\n" + source.Name : source.Name, source.Index);
    auto it = faces_.find(key);
    if (it != faces_.end()) return it->second;
    FT_Face face = nullptr;
    FT_Error err = 0;
    if (source.Bytes) {
      err = FT_New_Memory_Face(library_, source.Bytes->data(), static_cast<FT_Long>(source.Bytes->size()),
                               FaceIndexIn(source), &face);
      if (!err) keptBytes_.push_back(source.Bytes);
    } else {
      err = FT_New_Face(library_, source.Name.c_str(), source.Index, &face);
    }
    if (err) throw EFontError(FtMessage("cannot open the font " + source.Name, err));
    faces_.emplace(key, face);
    return face;
  }

  // Faces are shared by all sizes, so the size is selected again before every use.
  void SelectSize(const TSizedFace& sized) {
    FT_Face face = sized.Face;
    if (FT_IS_SCALABLE(face) || face->num_fixed_sizes == 0) {
      if (FT_Error err = FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(sized.PixelSize)))
        throw EFontError(FtMessage("cannot set the font size " + std::to_string(sized.PixelSize), err));
      return;
    }
    // A bitmap-only face: the strike nearest to the size asked for.
    int best = 0;
    for (int i = 1; i < face->num_fixed_sizes; ++i)
      if (std::abs(face->available_sizes[i].height - sized.PixelSize) <
          std::abs(face->available_sizes[best].height - sized.PixelSize))
        best = i;
    if (FT_Error err = FT_Select_Size(face, best))
      throw EFontError(FtMessage("cannot select a font strike", err));
  }

  std::unique_ptr<TGlyphImage> Render(const TSizedFace& sized, uint8_t code) {
    FT_Face face = sized.Face;
    SelectSize(sized);
    // A character the font lacks gets glyph 0, the font's .notdef box.
    const FT_UInt index = FT_Get_Char_Index(face, CodeToUnicode(code));
    FT_Int32 flags = FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL;
    if (FT_IS_SCALABLE(face)) flags |= FT_LOAD_NO_BITMAP;
    if (FT_Error err = FT_Load_Glyph(face, index, flags))
      throw EFontError(FtMessage("cannot load glyph " + std::to_string(index), err));
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP)
      if (FT_Error err = FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL))
        throw EFontError(FtMessage("cannot render glyph " + std::to_string(index), err));

    auto image = std::make_unique<TGlyphImage>();
    image->Advance = std::max<int32_t>(0, static_cast<int32_t>(FloorPixels(slot->advance.x + 32)));
    image->Left = slot->bitmap_left;
    image->Top = slot->bitmap_top;

    const FT_Bitmap* source = &slot->bitmap;
    FT_Bitmap converted;
    FT_Bitmap_Init(&converted);
    int levels = 256;
    if (source->pixel_mode != FT_PIXEL_MODE_GRAY) {
      if (FT_Error err = FT_Bitmap_Convert(library_, source, &converted, 1)) {
        FT_Bitmap_Done(library_, &converted);
        throw EFontError(FtMessage("cannot convert glyph " + std::to_string(index), err));
      }
      source = &converted;
    }
    levels = std::max(2, static_cast<int>(source->num_grays));
    image->Width = static_cast<int32_t>(source->width);
    image->Rows = static_cast<int32_t>(source->rows);
    image->Coverage.resize(size_t(image->Width) * image->Rows);
    for (int32_t y = 0; y < image->Rows; ++y) {
      const unsigned char* row = source->pitch >= 0
                                     ? source->buffer + size_t(y) * source->pitch
                                     : source->buffer + (image->Rows - 1 - y) * size_t(-source->pitch);
      for (int32_t x = 0; x < image->Width; ++x) {
        const int v = std::min<int>(row[x], levels - 1);
        image->Coverage[size_t(y) * image->Width + x] =
            static_cast<uint8_t>((v * 255 + (levels - 1) / 2) / (levels - 1));
      }
    }
    FT_Bitmap_Done(library_, &converted);
    return image;
  }

  FT_Library library_ = nullptr;
  std::map<std::string, TFontSource> resolved_;
  // Keyed by file and index; a face read from memory is keyed by its name behind a newline,
  // which no file name starts with.
  std::map<std::pair<std::string, int>, FT_Face> faces_;
  // The data of faces read from memory, which FreeType reads from for as long as they live.
  std::vector<std::shared_ptr<const std::vector<unsigned char>>> keptBytes_;
  std::map<std::pair<FT_Face, int32_t>, std::unique_ptr<TSizedFace>> sized_;
};

// The size the renderer uses for a font: its em in pixels, kept within what makes sense.
int32_t RenderPixelSize(const TFont& font) {
  const int32_t px = font.PixelHeight();
  return std::clamp(px < 0 ? (px == INT32_MIN ? INT32_MAX : -px) : px, 1, kMaxPixelSize);
}

uint8_t Blend(uint8_t under, uint8_t over, uint8_t alpha) {
  return static_cast<uint8_t>((under * (255 - alpha) + over * alpha + 127) / 255);
}

}  // namespace

int32_t TFont::PixelHeight() const {
  return RoundToInt(static_cast<long double>(Size) * 96 / 72);
}

TBitmap::TBitmap() = default;
TBitmap::~TBitmap() = default;

void TBitmap::SetSize(int32_t w, int32_t h) {
  w = std::max(w, 0);
  h = std::max(h, 0);
  if (w > kMaxPictureSide || h > kMaxPictureSide || int64_t(w) * h > kMaxPicturePixels)
    throw EFontError("bitmap size " + std::to_string(w) + " x " + std::to_string(h) + " is too large");
  if (w == width_ && h == height_) return;
  std::vector<uint8_t> grown(size_t(w) * h * 3);
  const uint8_t brush[3] = {uint8_t(BrushColor), uint8_t(BrushColor >> 8), uint8_t(BrushColor >> 16)};
  for (size_t i = 0; i < grown.size(); i += 3) std::memcpy(&grown[i], brush, 3);
  const int32_t keepW = std::min(w, width_), keepH = std::min(h, height_);
  for (int32_t y = 0; y < keepH; ++y)
    std::memcpy(&grown[size_t(y) * w * 3], &rgb_[size_t(y) * width_ * 3], size_t(keepW) * 3);
  rgb_ = std::move(grown);
  width_ = w;
  height_ = h;
}

int32_t TBitmap::TextWidth(const std::string& text) {
  auto& library = TFontLibrary::Instance();
  std::lock_guard lock(library.Lock);
  TSizedFace& sized = library.Sized(Font.Name, RenderPixelSize(Font));
  int64_t width = 0;
  for (unsigned char c : text) width += library.Glyph(sized, c).Advance;
  return static_cast<int32_t>(std::min<int64_t>(width, INT32_MAX));
}

int32_t TBitmap::TextHeight(const std::string&) {
  auto& library = TFontLibrary::Instance();
  std::lock_guard lock(library.Lock);
  return library.Sized(Font.Name, RenderPixelSize(Font)).LineHeight();
}

void TBitmap::TextOut(int32_t x, int32_t y, const std::string& text) {
  auto& library = TFontLibrary::Instance();
  std::lock_guard lock(library.Lock);
  TSizedFace& sized = library.Sized(Font.Name, RenderPixelSize(Font));
  int64_t extent = 0;
  for (unsigned char c : text) extent += library.Glyph(sized, c).Advance;
  FillRect(x, y, static_cast<int32_t>(std::min<int64_t>(x + extent, INT32_MAX)),
           static_cast<int32_t>(std::min<int64_t>(int64_t(y) + sized.LineHeight(), INT32_MAX)));

  const uint8_t ink[3] = {uint8_t(Font.Color), uint8_t(Font.Color >> 8), uint8_t(Font.Color >> 16)};
  int64_t pen = x;
  const int64_t baseline = int64_t(y) + sized.Ascender;
  for (unsigned char c : text) {
    const TGlyphImage& g = library.Glyph(sized, c);
    const int64_t left = pen + g.Left, top = baseline - g.Top;
    for (int32_t gy = 0; gy < g.Rows; ++gy) {
      const int64_t py = top + gy;
      if (py < 0 || py >= height_) continue;
      for (int32_t gx = 0; gx < g.Width; ++gx) {
        const int64_t px = left + gx;
        const uint8_t a = g.Coverage[size_t(gy) * g.Width + gx];
        if (a == 0 || px < 0 || px >= width_) continue;
        uint8_t* p = &rgb_[(size_t(py) * width_ + size_t(px)) * 3];
        for (int k = 0; k < 3; ++k) p[k] = Blend(p[k], ink[k], a);
      }
    }
    pen += g.Advance;
  }
}

void TBitmap::FillRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, width_);
  bottom = std::min(bottom, height_);
  const uint8_t brush[3] = {uint8_t(BrushColor), uint8_t(BrushColor >> 8), uint8_t(BrushColor >> 16)};
  for (int32_t y = top; y < bottom; ++y)
    for (int32_t x = left; x < right; ++x) std::memcpy(&rgb_[(size_t(y) * width_ + x) * 3], brush, 3);
}

void TBitmap::Draw(int32_t x, int32_t y, const TBitmap& source) {
  const int64_t fromX = std::max<int64_t>(0, -int64_t(x)), fromY = std::max<int64_t>(0, -int64_t(y));
  const int64_t toX = std::min<int64_t>(source.width_, int64_t(width_) - x);
  const int64_t toY = std::min<int64_t>(source.height_, int64_t(height_) - y);
  if (fromX >= toX) return;
  for (int64_t sy = fromY; sy < toY; ++sy)
    std::memcpy(&rgb_[(size_t(sy + y) * width_ + size_t(fromX + x)) * 3],
                &source.rgb_[(size_t(sy) * source.width_ + size_t(fromX)) * 3], size_t(toX - fromX) * 3);
}

uint32_t TBitmap::Pixel(int32_t x, int32_t y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  const uint8_t* p = &rgb_[(size_t(y) * width_ + x) * 3];
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
}

std::vector<uint8_t> TBitmap::SaveToBmp() const {
  TBitmapEx picture(width_, height_);
  for (size_t i = 0, n = size_t(width_) * size_t(height_); i < n; ++i) {
    std::memcpy(&picture.Pixels[i * 4], &rgb_[i * 3], 3);
    picture.Pixels[i * 4 + 3] = 255;
  }
  return EncodeBmp24(picture);
}

std::string ResolveFontFile(const std::string& faceName) {
  auto& library = TFontLibrary::Instance();
  std::lock_guard lock(library.Lock);
  return library.Resolve(faceName).Name;
}
