/*
 * Holds a picture in memory as four bytes a pixel, cut into equal patterns, and derives two things
 * from it on demand: an SDL texture of the whole picture and tinted copies of its patterns.
 * Loading and pixel edits go through PictureChanged, which drops the tinted copies and marks the
 * texture stale; DeviceTexture uploads again when next asked. Each image enters itself in its
 * device's set of images and leaves it when destroyed or detached. Loads return 0 for success and
 * 1 for failure.
 */
#include "platform/agf_image.h"

#include <SDL.h>

#include <algorithm>
#include <limits>
#include <utility>

#include "platform/files.h"
#include "platform/power_draw.h"
#include "platform/sdl_device.h"

TAGFImage::TAGFImage(TPowerDraw* device) : device_(device) {
  if (device_ != nullptr) device_->impl()->images.insert(this);
}

TAGFImage::~TAGFImage() {
  ReleaseTextures();
  if (device_ != nullptr) device_->impl()->images.erase(this);
}

// Cuts the tie to the device while the picture itself stays readable. This has to happen while the
// renderer lives, as SDL destroys a renderer's textures along with it. The image erases itself
// from the device's set, so a loop over that set cannot go on from this entry's iterator.
void TAGFImage::DetachDevice() {
  ReleaseTextures();
  if (device_ != nullptr) device_->impl()->images.erase(this);
  device_ = nullptr;
}

void TAGFImage::PictureChanged() {
  dirty_ = true;
  tinted_.clear();
}

void TAGFImage::Unload() {
  ReleaseTextures();
  PictureChanged();
  picture_ = TBitmapEx();
  patternWidth_ = 0;
  patternHeight_ = 0;
}

int32_t TAGFImage::LoadFromFile(const std::string& path, int32_t patternWidth, int32_t patternHeight,
                                int32_t textureWidth, int32_t textureHeight, int32_t format) {
  const std::string native = NativePath(path);
  if (!FileExists(native)) {
    Unload();
    return 1;
  }
  std::vector<uint8_t> bytes;
  try {
    bytes = ReadWholeFile(native);
  } catch (const EFileError&) {
    // Unreadable counts as missing: the device reports by result code.
    Unload();
    return 1;
  }
  TBitmapEx picture;
  // Decoding stands outside the try: an exception from it would reach the caller, with the
  // previous picture still loaded.
  picture.LoadFromMemory(bytes.data(), bytes.size(), native);
  return LoadFromPicture(std::move(picture), patternWidth, patternHeight, textureWidth, textureHeight,
                         format);
}

int32_t TAGFImage::LoadFromStream(TMemoryStream& stream, int32_t patternWidth, int32_t patternHeight,
                                  int32_t textureWidth, int32_t textureHeight, int32_t format) {
  // The stream holds one picture file from its first byte, wherever its position stands.
  TBitmapEx picture;
  picture.LoadFromMemory(stream.Data(), stream.Size(), "picture stream");
  return LoadFromPicture(std::move(picture), patternWidth, patternHeight, textureWidth, textureHeight,
                         format);
}

// The loads from file and stream end here. The old picture goes first, so a refused one leaves the
// image empty, not showing its former content. A pattern size of 0 means the picture's full width
// or height.
int32_t TAGFImage::LoadFromPicture(TBitmapEx picture, int32_t patternWidth, int32_t patternHeight,
                                   int32_t textureWidth, int32_t textureHeight, int32_t format) {
  Unload();
  if (picture.Empty() || patternWidth < 0 || patternHeight < 0) return 1;
  const int32_t pw = patternWidth == 0 ? picture.Width : patternWidth;
  const int32_t ph = patternHeight == 0 ? picture.Height : patternHeight;
  // A pattern must fit one texture and the picture must hold at least one pattern.
  if (pw > textureWidth || ph > textureHeight || pw > picture.Width || ph > picture.Height) return 1;
  // This format has no alpha bits, so every pixel is made opaque, whatever alpha the file carried.
  if (format == D3DFMT_R5G6B5) {
    for (size_t i = 3; i < picture.Pixels.size(); i += 4) picture.Pixels[i] = 255;
    picture.HasAlpha = false;
  }
  picture_ = std::move(picture);
  patternWidth_ = pw;
  patternHeight_ = ph;
  PictureChanged();
  return 0;
}

int32_t TAGFImage::PatternCount() const {
  if (picture_.Empty() || patternWidth_ <= 0 || patternHeight_ <= 0) return 0;
  // Whole cells only: a 100 x 70 picture with 32 x 32 patterns has 3 * 2 = 6, and the strips left
  // at the right and bottom belong to none. The product is taken in 64 bits and then capped.
  const int64_t count = int64_t(picture_.Width / patternWidth_) * (picture_.Height / patternHeight_);
  return count > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                     : static_cast<int32_t>(count);
}

void TAGFImage::SetTransparentColor(uint8_t r, uint8_t g, uint8_t b) {
  uint8_t* p = picture_.Pixels.data();
  const size_t n = picture_.Pixels.size();
  // Replaces the alpha of the whole picture: 0 where the colour matches exactly, 255 elsewhere, so
  // earlier alpha values are lost.
  for (size_t i = 0; i + 3 < n; i += 4) p[i + 3] = (p[i] == r && p[i + 1] == g && p[i + 2] == b) ? 0 : 255;
  if (n > 0) PictureChanged();
}

// The whole picture is texture 0: one SDL texture holds it all.
uint32_t TAGFImage::GetPixel(int32_t tex, int32_t x, int32_t y) const {
  if (tex != 0 || x < 0 || y < 0 || x >= picture_.Width || y >= picture_.Height) return 0;
  const uint8_t* p = picture_.At(x, y);
  // Red ends up in the low byte: the bytes 12 34 56 FF (hex) give $FF563412.
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

uint8_t TAGFImage::GetAlpha(int32_t tex, int32_t x, int32_t y) const {
  if (tex != 0 || x < 0 || y < 0 || x >= picture_.Width || y >= picture_.Height) return 0;
  return picture_.At(x, y)[3];
}

void TAGFImage::SetAlpha(int32_t tex, int32_t x, int32_t y, uint8_t alpha) {
  if (tex != 0 || x < 0 || y < 0 || x >= picture_.Width || y >= picture_.Height) return;
  picture_.At(x, y)[3] = alpha;
  // Each call throws away the tinted copies and makes the next DeviceTexture upload the whole
  // picture, so many single edits belong before drawing, not between draws.
  PictureChanged();
}

namespace {

// a * b / 255, rounded: exact for every pair of bytes.
inline uint32_t Mul255(uint32_t a, uint32_t b) {
  // For 255 * 255: t = 65153, t >> 8 = 254, and (65153 + 254) >> 8 = 255, so a full channel leaves
  // the other value unchanged.
  const uint32_t t = a * b + 128;
  return (t + (t >> 8)) >> 8;
}

}  // namespace

// Returns the patterns one after another, pattern n starting at n * width * height, each texel as
// $AARRGGBB. The memory belongs to the cache: the pointer ends with the next picture change, or
// once its entry is pushed out by other tints.
const uint32_t* TAGFImage::TintedPatterns(uint32_t color, bool premultiplied) {
  const int32_t count = PatternCount();
  if (count <= 0) return nullptr;
  for (size_t i = 0; i < tinted_.size(); ++i) {
    if (tinted_[i].color == color && tinted_[i].premultiplied == premultiplied) {
      // Moves the entry found to the back, so the front is the one unused for longest: with A B C
      // D, asking for B leaves A C D B, and a new tint then drops A.
      std::rotate(tinted_.begin() + i, tinted_.begin() + i + 1, tinted_.end());
      return tinted_.back().texels.data();
    }
  }
  // A frame uses a handful of colours per image (white, the soldiers' tint, blood).
  constexpr size_t kKeep = 4;
  if (tinted_.size() >= kKeep) tinted_.erase(tinted_.begin());
  const int32_t pw = patternWidth_, ph = patternHeight_, columns = picture_.Width / pw;
  TTinted entry{color, premultiplied, std::vector<uint32_t>(size_t(count) * size_t(pw) * size_t(ph))};
  const uint32_t cr = color & 0xFF, cg = (color >> 8) & 0xFF, cb = (color >> 16) & 0xFF, ca = color >> 24;
  uint32_t* out = entry.texels.data();
  for (int32_t n = 0; n < count; ++n) {
    // Patterns are numbered along the rows: with 4 columns of 64 x 64 cells, pattern 5 starts at
    // (64, 64).
    const int32_t cellX = (n % columns) * pw, cellY = (n / columns) * ph;
    for (int32_t y = 0; y < ph; ++y) {
      const uint8_t* p = picture_.At(cellX, cellY + y);
      for (int32_t x = 0; x < pw; ++x, p += 4) {
        const uint32_t a = Mul255(p[3], ca);
        uint32_t r = Mul255(p[0], cr), g = Mul255(p[1], cg), b = Mul255(p[2], cb);
        // The colour is scaled by the final alpha, tint included: a red of 200 at alpha 128
        // becomes 100.
        if (premultiplied) {
          r = Mul255(r, a);
          g = Mul255(g, a);
          b = Mul255(b, a);
        }
        *out++ = (a << 24) | (r << 16) | (g << 8) | b;
      }
    }
  }
  tinted_.push_back(std::move(entry));
  return tinted_.back().texels.data();
}

void TAGFImage::ReleaseTextures() {
  if (texture_ != nullptr) SDL_DestroyTexture(static_cast<SDL_Texture*>(texture_));
  texture_ = nullptr;
  // The next texture starts without content, so the picture has to be uploaded again.
  dirty_ = true;
}

// Creates and fills the texture only when it is needed. The image keeps ownership, and the caller
// gets null when there is no device, renderer or picture, or when SDL fails.
void* TAGFImage::DeviceTexture() {
  if (device_ == nullptr || picture_.Empty()) return nullptr;
  SDL_Renderer* renderer = device_->impl()->renderer;
  if (renderer == nullptr) return nullptr;
  if (texture_ == nullptr) {
    // ARGB8888 is the native layout of both the software surfaces and the GL renderer, so
    // blits need no conversion.
    texture_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, picture_.Width,
                                 picture_.Height);
    if (texture_ == nullptr) return nullptr;
    dirty_ = true;
  }
  // dirty_ is cleared only after a successful upload, so a failed one is tried again on the next
  // call. The loop reorders the picture's R, G, B, A bytes into the texture's ARGB words: 12 34 56
  // FF becomes $FF123456.
  if (dirty_) {
    std::vector<uint32_t> texels(size_t(picture_.Width) * size_t(picture_.Height));
    const uint8_t* p = picture_.Pixels.data();
    for (size_t i = 0; i < texels.size(); ++i, p += 4)
      texels[i] = (uint32_t(p[3]) << 24) | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | uint32_t(p[2]);
    if (SDL_UpdateTexture(static_cast<SDL_Texture*>(texture_), nullptr, texels.data(), picture_.Width * 4) !=
        0)
      return nullptr;
    dirty_ = false;
  }
  return texture_;
}
