// PNG files of pictures, for the preview tool's contact sheet and mock frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/bitmap_ex.h"

// An 8-bit RGBA PNG (colour type 6, no interlace) of the picture.
std::vector<uint8_t> EncodePng(const TBitmapEx& picture);
// Writes bytes to a file; throws std::runtime_error naming the path when it cannot.
void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
