/*
 * Keeps the wall segments of all levels in one flat table and cuts out a level's share on request.
 * A second table of start positions marks the boundaries, so a level is a view into the shared
 * storage, with no copying and nothing to free.
 */
#include "data/wall_segments.h"

#include <array>

namespace kroly {
namespace {

// Segments of a level must stay together. Adding or removing one changes the array size and shifts
// every later entry of kFirstOfLevel, including the end.
constexpr std::array<WallSegment, 52> kWalls = {{
    // Level 2
    {0, 0, 25, 0},
    {31, 0, 39, 0},
    {0, 1, 0, 5},
    {39, 1, 39, 5},
    {0, 23, 0, 28},
    {1, 28, 25, 28},
    {31, 28, 39, 28},
    {39, 23, 39, 27},
    // Level 3
    {0, 0, 39, 0},
    {0, 1, 0, 9},
    {39, 19, 39, 28},
    {0, 28, 39, 28},
    // Level 4
    {0, 0, 39, 0},
    {0, 1, 0, 15},
    {1, 15, 19, 15},
    {15, 18, 30, 18},
    // Level 5
    {0, 10, 0, 28},
    {0, 28, 30, 28},
    {29, 5, 39, 5},
    {39, 6, 39, 19},
    {30, 25, 30, 28},
    {15, 10, 21, 10},
    {15, 11, 15, 18},
    {16, 18, 23, 18},
    // Level 6
    {25, 0, 39, 0},
    {25, 1, 25, 9},
    {15, 9, 24, 9},
    {15, 10, 15, 19},
    {0, 19, 14, 19},
    {0, 20, 0, 28},
    {1, 28, 39, 28},
    // Level 7
    {0, 0, 0, 28},
    {1, 0, 18, 0},
    {18, 1, 18, 13},
    {1, 28, 18, 28},
    {18, 17, 18, 28},
    // Level 8
    {0, 28, 39, 28},
    {5, 5, 5, 20},
    {15, 5, 15, 17},
    {25, 5, 25, 17},
    {35, 5, 35, 20},
    {6, 20, 34, 20},
    // Level 9
    {0, 19, 5, 19},
    {15, 20, 39, 20},
    {15, 8, 15, 19},
    {16, 8, 28, 8},
    {29, 1, 29, 14},
    // Level 10
    {0, 0, 0, 28},
    {1, 28, 39, 28},
    {1, 13, 10, 13},
    {16, 13, 39, 13},
    {16, 8, 16, 12},
}};

// Where each level's segments start in the table, for levels 1 to 10, and the end.
constexpr std::array<int, 11> kFirstOfLevel = {0, 0, 8, 12, 16, 24, 31, 36, 42, 47, 52};

}  // namespace

std::span<const WallSegment> WallSegmentsOfLevel(int level) {
  // Other levels get an empty span, which also keeps both lookups below inside the eleven start
  // entries.
  if (level < 1 || level > 10) return {};
  // A level ends where the next begins: level 4 takes entries 12 to 15, since its bounds are 12
  // and 16. Level 1 has 0 for both and so comes out empty.
  const int first = kFirstOfLevel[level - 1], end = kFirstOfLevel[level];
  return std::span<const WallSegment>(kWalls.data() + first, kWalls.data() + end);
}

}  // namespace kroly
