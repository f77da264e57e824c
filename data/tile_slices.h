// How the level tile is cut into the 2-pixel slices that repaint the background behind a
// picture moving 2 pixels a step.
#pragma once

namespace kroly {

constexpr int kSliceDirections = 4;  // 1 left, 2 right, 3 up, 4 down
constexpr int kSliceSteps = 8;

// The first of the two tile columns (left, right) or rows (up, down) that slice [direction][step]
// holds: the band that a picture uncovers at that step.
constexpr int SliceBand(int direction, int step) {
  return direction == 1 || direction == 3 ? 16 - 2 * step : 2 * step - 2;
}

}  // namespace kroly
