// The roaming mouse's constant tables: where its sprite stands in each animation phase, and
// which way it tries when the way ahead is blocked.
#pragma once

#include <cstdint>

namespace kroly {

struct StepOffset {
  int8_t dx, dy;
};

// Headings: 1 left, 2 right, 3 up, 4 down.
constexpr int kHeadings = 4;
constexpr int kMousePhases = 8;

// The sprite's offset from the mouse's cell at phase 1..8; phase 8 stands on the target cell.
StepOffset MouseStepOffsets(int heading, int phase);
// The heading to try instead of `heading`, column 1..3.
uint8_t TurnTable(int heading, int column);
// One cell in the direction of `heading`, in pixels.
StepOffset HeadingStep(int heading);
// Where the background strip goes relative to the sprite.
StepOffset MouseTrailOffset(int heading);

}  // namespace kroly
