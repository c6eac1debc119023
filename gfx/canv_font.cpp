#include "gfx/canv_font.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "platform/compressed_stream.h"
#include "platform/agf_image.h"
#include "platform/bitmap_ex.h"
#include "platform/byte_reader.h"
#include "platform/canvas.h"
#include "platform/files.h"
#include "platform/numeric.h"
#include "platform/power_draw.h"

namespace {

// A glyph texture beyond this side would take 64 MB or more of texels; no real glyph font
// needs one, and a damaged side field must not make us allocate it.
constexpr int32_t kMaxGlyphTextureSide = 4096;

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kMagenta = 0xFF00FF;
constexpr uint32_t kBlack = 0x000000;

// Raises a cell side to the next multiple of 16; a side of zero or less becomes 16 so that
// the sheet arithmetic never divides by zero.
int32_t RaiseToSixteen(int64_t v) {
  if (v <= 16) return 16;
  const int64_t raised = (v + 15) / 16 * 16;
  return static_cast<int32_t>(std::min<int64_t>(raised, std::numeric_limits<int32_t>::max() / 16 * 16));
}

int32_t ScaleTexels(int32_t texels, int32_t scale) {
  return RoundToInt(static_cast<long double>(texels) * scale / 256);
}

// The platform canvas as a decoded picture: same pixels, opaque.
TBitmapEx ToPicture(const TBitmap& bitmap) {
  TBitmapEx picture(bitmap.Width(), bitmap.Height());
  for (int32_t y = 0; y < bitmap.Height(); ++y)
    for (int32_t x = 0; x < bitmap.Width(); ++x) {
      const uint32_t c = bitmap.Pixel(x, y);
      uint8_t* p = picture.At(x, y);
      p[0] = uint8_t(c);
      p[1] = uint8_t(c >> 8);
      p[2] = uint8_t(c >> 16);
      p[3] = 255;
    }
  return picture;
}

// Everything a glyph font file holds, parsed and decoded but not yet put into a font.
struct TParsedGlyphFont {
  int32_t Side = 0;
  std::array<TCanvGlyph, 256> Glyphs{};
  TBitmapEx Sheet;
};

TParsedGlyphFont ParseGlyphFont(const TMemoryStream& stream, const std::string& name) {
  TMemoryStream work(stream.Bytes());
  DecompressStream(work);
  // The plain content: the texture side (2 bytes), 256 glyph widths, the picture's size
  // (4 bytes) and that many bytes of picture.
  TByteReader in(work.Bytes());
  uint16_t side = 0;
  const uint8_t* widths = nullptr;
  uint32_t pictureSize = 0;
  if (!in.U16(side) || !in.Take(256, widths) || !in.U32(pictureSize))
    throw EStreamError(name + ": the glyph font ends inside its header (" + std::to_string(in.Size()) +
                       " bytes)");

  TParsedGlyphFont font;
  font.Side = side;
  if (font.Side > kMaxGlyphTextureSide)
    throw EStreamError(name + ": glyph texture side " + std::to_string(font.Side) + " is larger than " +
                       std::to_string(kMaxGlyphTextureSide));
  const int32_t cell = font.Side / 16;
  for (int32_t k = 0; k < 256; ++k) font.Glyphs[k] = {(k % 16) * cell, (k / 16) * cell, widths[k], cell};

  const size_t left = in.Remaining();
  const uint8_t* picture = nullptr;
  if (!in.Take(pictureSize, picture))
    throw EStreamError(name + ": the glyph font ends before its picture is complete (" +
                       std::to_string(pictureSize) + " bytes announced, " + std::to_string(left) +
                       " present)");
  font.Sheet.LoadFromMemory(picture, pictureSize, name);
  // A picture that does not fit the texture would leave the font drawing nothing at all;
  // better to say so where the file is read.
  if (font.Sheet.Width > font.Side || font.Sheet.Height > font.Side)
    throw EPictureError(name + ": the glyph picture is " + std::to_string(font.Sheet.Width) + " x " +
                        std::to_string(font.Sheet.Height) + ", larger than its " + std::to_string(font.Side) +
                        " x " + std::to_string(font.Side) + " texture");
  return font;
}

}  // namespace

TGlyphSheetLayout PlanGlyphSheet(int32_t widthOfW, int32_t lineHeight) {
  TGlyphSheetLayout layout;
  layout.CellWidth = RaiseToSixteen(int64_t(widthOfW) + 1);
  layout.CellHeight = RaiseToSixteen(lineHeight);
  for (int32_t side : {128, 256, 512, 1024}) {
    const int32_t columns = side / layout.CellWidth, rows = side / layout.CellHeight;
    if (columns * rows >= 256) {
      layout.Side = side;
      layout.Columns = columns;
      layout.Rows = rows;
      break;
    }
  }
  return layout;
}

std::array<TCanvGlyph, 256> PlaceGlyphs(const TGlyphSheetLayout& layout,
                                        const std::array<int32_t, 256>& widths,
                                        const std::array<int32_t, 256>& heights) {
  std::array<TCanvGlyph, 256> glyphs{};
  int32_t i = 0;
  for (int32_t c = 0; c < layout.Columns; ++c)
    for (int32_t r = 0; r < layout.Rows; ++r, ++i) {
      const int32_t code = i % 256;
      glyphs[code] = {c * layout.CellWidth, r * layout.CellHeight, widths[code], heights[code]};
    }
  return glyphs;
}

TCanvFont::TCanvFont(TPowerDraw* device)
    : Device(device),
      font_(std::make_unique<TFont>()),
      texture_(std::make_unique<TAGFImage>(device)),
      glyphSheet_(std::make_unique<TBitmapEx>()) {}

TCanvFont::~TCanvFont() {
  if (texture_) texture_->ReleaseTextures();
}

TFont& TCanvFont::Font() {
  if (!font_) font_ = std::make_unique<TFont>();
  return *font_;
}

void TCanvFont::BuildFromFont() {
  // The cell picture: white text over magenta, so that green alone is the coverage.
  TBitmap cell;
  cell.Font = Font();
  cell.Font.Color = kWhite;
  cell.BrushColor = kMagenta;
  TBitmap sheet;
  sheet.BrushColor = kBlack;

  const TGlyphSheetLayout layout = PlanGlyphSheet(cell.TextWidth("W"), cell.TextHeight("|"));
  cell.SetSize(layout.CellWidth, layout.CellHeight);
  sheet.SetSize(1, 1);
  if (layout.Side > 0) sheet.SetSize(layout.Side, layout.Side);

  std::array<int32_t, 256> widths{}, heights{};
  for (int32_t code = 0; code < 256; ++code) {
    const std::string text(1, static_cast<char>(code));
    widths[code] = cell.TextWidth(text);
    heights[code] = cell.TextHeight(text);
  }
  const std::array<TCanvGlyph, 256> glyphs = PlaceGlyphs(layout, widths, heights);
  int32_t i = 0;
  for (int32_t c = 0; c < layout.Columns; ++c)
    for (int32_t r = 0; r < layout.Rows; ++r, ++i) {
      cell.FillRect(0, 0, cell.Width(), cell.Height());
      cell.TextOut(0, 0, std::string(1, static_cast<char>(i % 256)));
      sheet.Draw(c * layout.CellWidth, r * layout.CellHeight, cell);
    }

  // The texture goes through a Windows bitmap, as the texture loader takes files; then the
  // green channel becomes the alpha of an all-white texture, so the text colour alone tints.
  const int32_t w = sheet.Width(), h = sheet.Height();
  TMemoryStream bmp(sheet.SaveToBmp());
  TAGFImage coverage(Device);
  coverage.LoadFromStream(bmp, w, h, w, h, D3DFMT_A8R8G8B8);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      coverage.SetAlpha(0, x, y, static_cast<uint8_t>(coverage.GetPixel(0, x, y) >> 8));

  cell.BrushColor = kWhite;
  cell.SetSize(w, h);
  cell.FillRect(0, 0, w, h);
  bmp.Assign(cell.SaveToBmp());
  auto texture = std::make_unique<TAGFImage>(Device);
  texture->LoadFromStream(bmp, w, h, w, h, D3DFMT_A8R8G8B8);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) texture->SetAlpha(0, x, y, coverage.GetAlpha(0, x, y));
  coverage.ReleaseTextures();
  auto picture = std::make_unique<TBitmapEx>(ToPicture(sheet));

  // Nothing above touched the font, so a failure leaves it as it was.
  CellWidth = layout.CellWidth;
  CellHeight = layout.CellHeight;
  Columns = layout.Columns;
  Rows = layout.Rows;
  Glyphs = glyphs;
  if (texture_) texture_->ReleaseTextures();
  texture_ = std::move(texture);
  glyphSheet_ = std::move(picture);
}

void TCanvFont::LoadFromFile(const std::string& fileName) {
  TMemoryStream stream(ReadWholeFile(NativePath(fileName)));
  // The container's own errors do not know the file; name it for the start-up log.
  try {
    LoadFromStream(stream);
  } catch (const EStreamError& e) {
    throw EStreamError(fileName + ": " + e.what());
  } catch (const EPictureError& e) {
    throw EPictureError(fileName + ": " + e.what());
  }
}

void TCanvFont::LoadFromStream(TMemoryStream& stream) {
  TParsedGlyphFont parsed = ParseGlyphFont(stream, "glyph font");
  // The picture is decoded once already; the texture takes that copy rather than the bytes.
  auto texture = std::make_unique<TAGFImage>(Device);
  texture->LoadFromPicture(parsed.Sheet, 0, 0, parsed.Side, parsed.Side, D3DFMT_A8R8G8B8);

  const int32_t cell = parsed.Side / 16;
  Glyphs = parsed.Glyphs;
  if (texture_) texture_->ReleaseTextures();
  texture_ = std::move(texture);
  glyphSheet_ = std::make_unique<TBitmapEx>(std::move(parsed.Sheet));
  CellWidth = cell;
  CellHeight = cell;
  Columns = 16;
  Rows = 16;
}

void TCanvFont::TextOut(const std::string& text, int32_t x, int32_t y, int32_t scale, uint32_t color,
                        int32_t style, int32_t effect) {
  if (!Device || !texture_) return;
  int64_t pen = 0;
  for (unsigned char code : text) {
    const TCanvGlyph& g = Glyphs[code];
    const int32_t w = ScaleTexels(g.Width, scale), h = ScaleTexels(g.Height, scale);
    // An empty quad shows nothing; skipping it also keeps a zero-wide source rectangle from
    // reading as "the whole pattern".
    if (w > 0 && h > 0) {
      TTexCoord source;
      source.Pattern = 0;
      source.SrcLeft = g.X;
      source.SrcTop = g.Y;
      source.SrcRight = g.X + g.Width;
      source.SrcBottom = g.Y + g.Height;
      const int32_t left = SaturateToInt32(int64_t(x) + pen);
      Device->TextureMap(texture_.get(), pRect4(left, y, w, h), cColor4(color), source, effect | 4);
      if (style == 1)
        Device->TextureMap(texture_.get(), pRect4(SaturateToInt32(int64_t(left) + 1), y, w, h), cColor4(color),
                           source, effect | 4);
    }
    pen += w;
  }
}

int32_t TCanvFont::TextWidth(const std::string& text, int32_t scale) const {
  int64_t width = 0;
  for (unsigned char code : text) width += ScaleTexels(Glyphs[code].Width, scale);
  return SaturateToInt32(width);
}

int32_t TCanvFont::TextHeight(const std::string& text, int32_t scale) const {
  // The empty text has the font's line height, the smallest height the table holds.
  int32_t height = std::numeric_limits<int32_t>::max();
  if (text.empty())
    for (const TCanvGlyph& g : Glyphs) height = std::min(height, g.Height);
  else
    for (unsigned char code : text) height = std::min(height, Glyphs[code].Height);
  return SaturateToInt32(int64_t(ScaleTexels(height, scale)) - 3);
}

void TCanvFont::Release() {
  glyphSheet_.reset();
  font_.reset();
  if (texture_) texture_->ReleaseTextures();
  texture_.reset();
}
