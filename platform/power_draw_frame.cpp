// A frame's bracket and its read-back: begin, clear, end, present, and the pixels for
// tests and screenshots.
#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/power_draw.h"
#include "platform/sdl_device.h"

int32_t TPowerDraw::BeginScene() {
  if (!Ready()) return 1;
  RefitLetterbox(*impl_);
  return 0;
}

int32_t TPowerDraw::Clear(uint32_t color) {
  Impl& d = *impl_;
  SDL_Renderer* r = d.renderer;
  if (r == nullptr) return 1;
  const SDL_Color c = ToSdlColor(color);
  // SDL clears the whole output, bars included; the bars stay black and only the picture
  // takes the colour.
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(r, &w, &h);
  const TLetterbox box = PictureBox(d, w, h);
  if (box.x <= 0 && box.y <= 0 && box.x + box.w >= w && box.y + box.h >= h) {
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
    return SDL_RenderClear(r) == 0 ? 0 : 1;
  }
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  if (SDL_RenderClear(r) != 0) return 1;
  SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
  const SDL_Rect picture{0, 0, d.logicalWidth, d.logicalHeight};
  return SDL_RenderFillRect(r, &picture) == 0 ? 0 : 1;
}

int32_t TPowerDraw::EndScene() {
  if (!Ready()) return 1;
  return SDL_RenderFlush(impl_->renderer) == 0 ? 0 : 1;
}

int32_t TPowerDraw::Present() {
  if (!Ready()) return 1;
  SDL_RenderPresent(impl_->renderer);
  return 0;
}

std::vector<uint8_t> TPowerDraw::ReadPixels(int32_t* width, int32_t* height) {
  if (width) *width = 0;
  if (height) *height = 0;
  Impl& d = *impl_;
  if (d.renderer == nullptr) return {};
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(d.renderer, &w, &h) != 0 || w <= 0 || h <= 0) return {};
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  // SDL reads only inside the viewport; lift the letterbox for the read to get the bars too.
  SDL_RenderSetLogicalSize(d.renderer, 0, 0);
  const int result = SDL_RenderReadPixels(d.renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4);
  PlacePicture(d);
  if (result != 0) return {};
  if (width) *width = w;
  if (height) *height = h;
  return pixels;
}

uint32_t TPowerDraw::PixelAt(int32_t x, int32_t y) {
  Impl& d = *impl_;
  if (d.renderer == nullptr || x < 0 || y < 0 || x >= d.logicalWidth || y >= d.logicalHeight) return 0;
  RefitLetterbox(d);
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(d.renderer, &w, &h) != 0) return 0;
  const TLetterbox box = PictureBox(d, w, h);
  // The output pixel under the centre of logical pixel (x, y); none for a pixel cut off.
  const int ox = std::min(box.x + static_cast<int>(std::floor((x + 0.5f) * box.scale)), box.x + box.w - 1);
  const int oy = std::min(box.y + static_cast<int>(std::floor((y + 0.5f) * box.scale)), box.y + box.h - 1);
  if (ox < 0 || oy < 0 || ox >= w || oy >= h) return 0;
  const SDL_Rect one{ox, oy, 1, 1};
  uint8_t rgba[4] = {0, 0, 0, 0};
  if (SDL_RenderReadPixels(d.renderer, &one, SDL_PIXELFORMAT_RGBA32, rgba, 4) != 0) return 0;
  return uint32_t(rgba[0]) | (uint32_t(rgba[1]) << 8) | (uint32_t(rgba[2]) << 16) | (uint32_t(rgba[3]) << 24);
}
