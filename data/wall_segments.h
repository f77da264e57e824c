// The brick walls of levels 2 to 10, in cells.
#pragma once

#include <cstdint>
#include <span>

namespace kroly {

struct WallSegment {
  uint8_t x1, y1, x2, y2;  // horizontal when x1 < x2, else vertical with y1 <= y2
};

// The segments of `level` in table order; none for level 1.
std::span<const WallSegment> WallSegmentsOfLevel(int level);

// Rows from the top, bit 7 the leftmost pixel.
constexpr uint8_t kBrickPattern[8] = {0xFE, 0xFE, 0xFE, 0x00, 0xEF, 0xEF, 0xEF, 0x00};

}  // namespace kroly
