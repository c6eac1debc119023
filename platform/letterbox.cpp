#include "platform/letterbox.h"

#include <algorithm>
#include <cmath>

namespace {

// The largest fit, or with cover the smallest that covers the output: SDL's arithmetic for a
// logical size, plain and in its "overscan" mode. Single precision, as SDL works it, so that
// a box we compute is the box SDL drew.
TLetterbox Fitted(int32_t outputW, int32_t outputH, int32_t pictureW, int32_t pictureH, bool cover) {
  TLetterbox box;
  const float want = static_cast<float>(pictureW) / pictureH;
  const float real = static_cast<float>(outputW) / outputH;
  const bool fitWidth = cover ? want < real : want > real;
  if (std::fabs(want - real) < 0.0001f) {
    box.scale = static_cast<float>(outputW) / pictureW;
    box.w = outputW;
    box.h = outputH;
  } else if (fitWidth) {
    box.scale = static_cast<float>(outputW) / pictureW;
    box.w = outputW;
    box.h = static_cast<int32_t>(std::floor(pictureH * box.scale));
    box.y = (outputH - box.h) / 2;
  } else {
    box.scale = static_cast<float>(outputH) / pictureH;
    box.h = outputH;
    box.w = static_cast<int32_t>(std::floor(pictureW * box.scale));
    box.x = (outputW - box.w) / 2;
  }
  return box;
}

// The largest whole multiple that fits, centred: SDL's arithmetic for an integer scale.
TLetterbox WholeMultiple(int32_t outputW, int32_t outputH, int32_t pictureW, int32_t pictureH) {
  TLetterbox box;
  const int32_t times = std::min(outputW / pictureW, outputH / pictureH);
  box.scale = static_cast<float>(times);
  box.w = pictureW * times;
  box.h = pictureH * times;
  box.x = (outputW - box.w) / 2;
  box.y = (outputH - box.h) / 2;
  return box;
}

}  // namespace

TLetterbox Letterbox(int32_t outputW, int32_t outputH, int32_t pictureW, int32_t pictureH, TScaling scaling) {
  if (outputW <= 0 || outputH <= 0 || pictureW <= 0 || pictureH <= 0) return {};
  TLetterbox box;
  if (scaling == TScaling::Sharp && outputW >= pictureW && outputH >= pictureH)
    box = WholeMultiple(outputW, outputH, pictureW, pictureH);
  else
    box = Fitted(outputW, outputH, pictureW, pictureH, scaling == TScaling::Fill);
  box.outputW = outputW;
  box.outputH = outputH;
  return box;
}

bool WholeScale(const TLetterbox& box) {
  return box.scale >= 1.0f && box.scale == std::floor(box.scale);
}

TWindowScale PointsPerPixel(int32_t windowW, int32_t windowH, int32_t outputW, int32_t outputH) {
  TWindowScale s;
  if (windowW > 0 && outputW > 0) s.x = static_cast<float>(windowW) / outputW;
  if (windowH > 0 && outputH > 0) s.y = static_cast<float>(windowH) / outputH;
  return s;
}

TPoint WindowToPicture(int32_t x, int32_t y, const TLetterbox& box, TWindowScale pointsPerPixel) {
  // The bar's width in points comes off first, then the rest is divided by points per
  // picture pixel; both steps truncate towards zero.
  const int32_t dx = x - static_cast<int32_t>(box.x * pointsPerPixel.x);
  const int32_t dy = y - static_cast<int32_t>(box.y * pointsPerPixel.y);
  return TPoint{static_cast<int32_t>(dx / (box.scale * pointsPerPixel.x)),
                static_cast<int32_t>(dy / (box.scale * pointsPerPixel.y))};
}

namespace {

// One axis of PictureToWindow: from an estimate, stepped until the way back (WindowToPicture's
// own arithmetic) gives the picture coordinate.
int32_t WindowCoordinate(int32_t picture, int32_t bar, float perPixel) {
  const auto back = [&](int32_t w) { return static_cast<int32_t>((w - bar) / perPixel); };
  int32_t w = bar + static_cast<int32_t>(std::ceil(picture * perPixel));
  for (int i = 0; i < 4 && back(w) > picture; ++i) --w;
  for (int i = 0; i < 4 && back(w) < picture; ++i) ++w;
  while (w > bar && back(w - 1) == picture) --w;
  return w;
}

}  // namespace

TPoint PictureToWindow(TPoint p, const TLetterbox& box, TWindowScale pointsPerPixel) {
  if (box.scale <= 0) return p;
  return TPoint{
      WindowCoordinate(p.X, static_cast<int32_t>(box.x * pointsPerPixel.x), box.scale * pointsPerPixel.x),
      WindowCoordinate(p.Y, static_cast<int32_t>(box.y * pointsPerPixel.y), box.scale * pointsPerPixel.y)};
}

TPoint ClampToPicture(TPoint p, int32_t pictureW, int32_t pictureH) {
  return TPoint{std::clamp(p.X, 0, std::max(pictureW - 1, 0)), std::clamp(p.Y, 0, std::max(pictureH - 1, 0))};
}

TRect PictureInWindow(const TLetterbox& box, TWindowScale pointsPerPixel) {
  // What overhangs the output is cut off; a box made by hand, with no output, is taken whole.
  int32_t x0 = box.x, y0 = box.y, x1 = box.x + box.w, y1 = box.y + box.h;
  if (box.outputW > 0 && box.outputH > 0) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, box.outputW);
    y1 = std::min(y1, box.outputH);
  }
  // Rounded inwards: the mouse held on this rectangle never reaches a bar.
  const int32_t left = static_cast<int32_t>(std::ceil(x0 * pointsPerPixel.x));
  const int32_t top = static_cast<int32_t>(std::ceil(y0 * pointsPerPixel.y));
  const int32_t right = static_cast<int32_t>(std::floor(x1 * pointsPerPixel.x));
  const int32_t bottom = static_cast<int32_t>(std::floor(y1 * pointsPerPixel.y));
  return TRect{left, top, right, bottom};
}
