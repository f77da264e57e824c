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

// The cell row a wall row is drawn and entered in: on the 350-line display the rows below the
// last playfield row fall onto it.
constexpr int WallRow(int row, int last_row) {
  return row < last_row ? row : last_row;
}

// Rows from the top, bit 7 the leftmost pixel.
constexpr uint8_t kBrickPattern[8] = {0xFE, 0xFE, 0xFE, 0x00, 0xEF, 0xEF, 0xEF, 0x00};

}  // namespace kroly
