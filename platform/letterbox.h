// Where the 800 x 600 picture sits in a window of any size, in one of three ways the player
// picks (TScaling). By default it is the largest rectangle of the picture's shape that fits,
// centred, with black bars on the two sides that are left over. That scale need not be whole
// (a 1200 x 900 window shows the picture at 1.5, 1100 x 700 at 1.1667 with bars left and
// right): whole steps would leave most sizes with wide bars, and smooth sampling keeps the odd
// scales readable. The arithmetic is SDL's own for a logical render size, so what we compute
// is where SDL drew and where its mouse events point.
#pragma once

#include <cstdint>

#include "platform/types.h"

// How the 800 x 600 picture fills a larger screen, keeping its shape:
//   Smooth: the largest fit, sampled linearly, bars on two sides.
//   Sharp:  the largest whole multiple that fits, each picture pixel a square of output
//           pixels, bars round it. A window smaller than the picture gets the smooth fit:
//           a whole multiple there would be 1, and cut the picture.
//   Fill:   scaled until it covers the whole output (the larger of the two fits), centred,
//           the overflowing edges cut off (top and bottom on a wide screen). No bars.
enum class TScaling : uint8_t { Smooth, Sharp, Fill };

struct TLetterbox {
  int32_t x = 0, y = 0, w = 0, h = 0;  // the picture's rectangle in output pixels (Fill: may overhang)
  float scale = 1.0f;                  // output pixels per picture pixel
  int32_t outputW = 0, outputH = 0;    // the output it was fitted to
};

// The box of a pictureW x pictureH picture on an outputW x outputH output. An empty output or
// picture gives an empty box at scale 1.
TLetterbox Letterbox(int32_t outputW, int32_t outputH, int32_t pictureW = 800, int32_t pictureH = 600,
                     TScaling scaling = TScaling::Smooth);
// A picture shown at a whole number of output pixels per picture pixel looks the same sampled
// nearest, and sharper: every 1:1 texel lands on a square of whole pixels.
bool WholeScale(const TLetterbox& box);

// Window coordinates are points, the renderer's output is pixels: on a high-density display
// a window of 800 x 600 points has an output of, say, 1600 x 1200 pixels. pointsPerPixel is
// window size over output size (1 elsewhere).
struct TWindowScale {
  float x = 1.0f, y = 1.0f;
};
TWindowScale PointsPerPixel(int32_t windowW, int32_t windowH, int32_t outputW, int32_t outputH);

// The picture point under a window point, as SDL reports mouse positions under a logical
// size (each step truncated as SDL does). Points in the bars fall outside the picture.
TPoint WindowToPicture(int32_t x, int32_t y, const TLetterbox& box, TWindowScale pointsPerPixel = {});

// A window point that WindowToPicture takes back to the picture point: the first on each axis.
// A picture shown smaller than 1:1 has points no window point reaches; they get a neighbour.
TPoint PictureToWindow(TPoint p, const TLetterbox& box, TWindowScale pointsPerPixel = {});

// A picture point kept on the picture: positions in the bars (or past the window's edge while
// a button is held) go to the nearest edge, so the game's own cursor stays in sight.
TPoint ClampToPicture(TPoint p, int32_t pictureW = 800, int32_t pictureH = 600);

// The picture in window coordinates (Left, Top inclusive; Right, Bottom not), for holding the
// mouse on it: the part of it that is on the output (Fill cuts the rest off).
TRect PictureInWindow(const TLetterbox& box, TWindowScale pointsPerPixel = {});
