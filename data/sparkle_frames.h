// The treat's sparkle: seven frames of a four-pointed star growing from the cell's centre.
#pragma once

#include <array>
#include <cstdint>

namespace kroly {

struct SparklePoint {
  uint8_t dx, dy;  // from the treat cell's top-left corner
};

// Points 1 to 4 of a frame are drawn green, 5 to 8 yellow.
using SparkleFrame = std::array<SparklePoint, 8>;
constexpr int kSparkleFrames = 7;
constexpr int kSparkleGreen = 10;
constexpr int kSparkleYellow = 14;

// Frame 1 first.
const std::array<SparkleFrame, kSparkleFrames>& SparkleFrames();

}  // namespace kroly
