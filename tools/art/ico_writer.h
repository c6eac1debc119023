// Windows icon files (.ico) for the Windows program's own icon, the one Explorer and the task
// bar show: every size as a PNG image inside the icon file, as Windows reads them since Vista.
#pragma once

#include <cstdint>
#include <vector>

// One icon file holding the given PNG images; sides are the square images' sizes, from 1 to
// 256 pixels (throws std::invalid_argument for other sides or a count not matching).
std::vector<uint8_t> EncodeIco(const std::vector<std::vector<uint8_t>>& pngs, const std::vector<int>& sides);
