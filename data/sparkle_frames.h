// The treat's sparkle: seven frames of a four-pointed star growing from the cell's centre.
#pragma once

#include <array>
#include <cstdint>

#include "data/play_colours.h"

namespace kroly {

struct SparklePoint {
  uint8_t dx, dy;  // from the treat cell's top-left corner
};

// Points 1 to 4 of a frame paint over the star before, points 5 to 8 draw the new star.
using SparkleFrame = std::array<SparklePoint, 8>;
constexpr int kSparkleFrames = 7;
constexpr int kSparkleTrailColour = kSerpentMid;
constexpr int kSparkleStarColour = kYellow;

// Frame 1 first.
const std::array<SparkleFrame, kSparkleFrames>& SparkleFrames();

}  // namespace kroly
