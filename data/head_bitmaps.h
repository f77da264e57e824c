// The four built-in head pictures, by direction (1 left, 2 right, 3 up, 4 down): 16 x 16 colour
// indices, row by row; 16 is transparent.
#pragma once

#include <array>
#include <cstdint>

namespace kroly {

constexpr uint8_t kTransparent = 16;
using HeadBitmap = std::array<uint8_t, 256>;

// Index 0 is direction 1.
const std::array<HeadBitmap, 4>& HeadBitmaps();

}  // namespace kroly
