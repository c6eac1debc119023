// Small value types shared by the drawing layer and the game: points, corner sets,
// colours in $AABBGGRR order and the texture-coordinate record of a textured quad.
#pragma once

#include <array>
#include <cstdint>

struct TPoint {
  int32_t X = 0;
  int32_t Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

// Corners of a quad: top-left, top-right, bottom-right, bottom-left of the texture region.
using TPoint4 = std::array<TPoint, 4>;

// One colour per corner, each $AABBGGRR: alpha in the top byte, red in the low byte.
using TColor4 = std::array<uint32_t, 4>;

inline TColor4 cColor4(uint32_t c) { return {c, c, c, c}; }

// Game rectangles: Right and Bottom are exclusive.
struct TRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
  friend bool operator==(const TRect&, const TRect&) = default;
};

// Which part of an image a quad shows: a pattern, optionally a texel rectangle inside it
// (SrcRight < 1 means the pattern's full width, SrcBottom < 1 its full height), and two flips.
struct TTexCoord {
  int32_t Pattern = 0;
  int32_t SrcLeft = 0;
  int32_t SrcTop = 0;
  int32_t SrcRight = 0;
  int32_t SrcBottom = 0;
  bool FlipVertical = false;
  bool MirrorHorizontal = false;
  friend bool operator==(const TTexCoord&, const TTexCoord&) = default;
};

// The whole of pattern n, every other field zero.
inline TTexCoord tPattern(int32_t n) {
  TTexCoord t;
  t.Pattern = n;
  return t;
}

// Modifier keys and mouse buttons held during an input event.
using TShiftState = uint16_t;
enum : TShiftState {
  ssShift = 1 << 0,
  ssAlt = 1 << 1,
  ssCtrl = 1 << 2,
  ssLeft = 1 << 3,
  ssRight = 1 << 4,
  ssMiddle = 1 << 5,
};

// Mouse buttons as the window system reports them.
enum TMouseButton : int { mbLeft = 0, mbRight = 1, mbMiddle = 2 };

// Virtual-key codes the game looks at (the rest arrive as their usual Windows codes).
enum : uint16_t {
  VK_RETURN = 13,
  VK_ESCAPE = 27,
  VK_SPACE = 32,
  VK_LEFT = 37,
  VK_UP = 38,
  VK_RIGHT = 39,
  VK_DOWN = 40,
  VK_M = 77,
  VK_O = 79,
  VK_P = 80,
  VK_R = 82,
  VK_F2 = 113,
  VK_F3 = 114,
};
