// The heading rule shared by every soldier: the whole-degree angle (0 up, counter-clockwise)
// from one map point towards another.
#pragma once

#include <cstdint>
#include <optional>

enum class THeadingForm {
  Strict,     // a target on the same row or column gives no angle
  Inclusive,  // rows and columns count too: straight up 360, down 180, right 270, left 90
};

// No value when no case applies (the caller keeps its angle); the inclusive form gives no value
// only when both points coincide.
std::optional<int32_t> HeadingTo(double x, double y, double tx, double ty, THeadingForm form);
