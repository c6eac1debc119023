// Rounding of reals to integers as the game does it everywhere: to the nearest integer,
// halves to the even neighbour. Values outside the 32-bit range saturate and NaN gives 0,
// so no input can reach an out-of-range conversion.
#pragma once

#include <cstdint>

int32_t RoundToInt(long double v);
int64_t RoundToInt64(long double v);
