/*
 * Answers lookups about the mouse's movement from constant tables, with headings, phases and
 * columns all counted from 1. Step offsets sit in nested arrays that are themselves indexed from
 * 1, while the other three tables are plain arrays reached through CheckedHeading, which shifts
 * the heading to a zero-based index.
 */
#include "data/roaming_mouse_tables.h"

#include "platform/checked_array.h"

namespace kroly {
namespace {

using PhaseRow = platform::CheckedArray<StepOffset, 1, kMousePhases>;

// clang-format off
const platform::CheckedArray<PhaseRow, 1, kHeadings> kStepOffsets = [] {
  platform::CheckedArray<PhaseRow, 1, kHeadings> t;
  const StepOffset rows[kHeadings][kMousePhases] = {
      // phase 1   2         3         4         5          6          7          8
      {{-2, 0},  {-4, 0},  {-6, 0},  {-8, 0},  {-10, 0},  {-12, 0},  {-14, 0},  {-16, 0}},  // left
      {{2, 0},   {4, 0},   {6, 0},   {8, 0},   {10, 0},   {12, 0},   {14, 0},   {16, 0}},   // right
      {{0, -2},  {0, -4},  {0, -6},  {0, -8},  {0, -10},  {0, -12},  {0, -14},  {0, -16}},  // up
      {{0, 2},   {0, 4},   {0, 6},   {0, 8},   {0, 10},   {0, 12},   {0, 14},   {0, 16}},   // down
  };
  // The literal rows count from 0 and the table from 1: rows[1][2], {6, 0}, lands in t[2][3],
  // heading right at phase 3.
  for (int h = 1; h <= kHeadings; ++h)
    for (int p = 1; p <= kMousePhases; ++p) t[h][p] = rows[h - 1][p - 1];
  return t;
}();

// Column 2 is the reverse of the heading and columns 1 and 3 are the two sideways turns, so a row
// never offers its own heading.
const uint8_t kTurnTable[kHeadings][3] = {
    // column 1   2   3
    {4, 2, 3},  // 1 left:  down, right, up
    {4, 1, 3},  // 2 right: down, left, up
    {1, 4, 2},  // 3 up:    left, down, right
    {1, 3, 2},  // 4 down:  left, up, right
};

// These equal the phase 8 offsets above; a change to one needs the same change to the other.
const StepOffset kHeadingSteps[kHeadings] = {{-16, 0}, {16, 0}, {0, -16}, {0, 16}};
// Each phase moves 2 pixels. Going left uncovers a strip starting 16 pixels right of the sprite's
// left edge; going right, the strip starts 2 pixels before that edge.
const StepOffset kTrailOffsets[kHeadings] = {{16, 0}, {-2, 0}, {0, 16}, {0, -2}};
// clang-format on

int CheckedHeading(int heading) {
  // The plain arrays have no bounds check of their own, so the range is tested before the
  // subtraction.
  if (heading < 1 || heading > kHeadings) platform::StopOnRangeError();
  return heading - 1;
}

}  // namespace

StepOffset MouseStepOffsets(int heading, int phase) {
  return kStepOffsets[heading][phase];
}

uint8_t TurnTable(int heading, int column) {
  if (column < 1 || column > 3) platform::StopOnRangeError();
  return kTurnTable[CheckedHeading(heading)][column - 1];
}

StepOffset HeadingStep(int heading) {
  return kHeadingSteps[CheckedHeading(heading)];
}

StepOffset MouseTrailOffset(int heading) {
  return kTrailOffsets[CheckedHeading(heading)];
}

}  // namespace kroly
