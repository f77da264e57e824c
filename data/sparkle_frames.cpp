#include "data/sparkle_frames.h"

namespace kroly {
namespace {

// Each frame's yellow star becomes the next frame's green one, which paints over it.
// clang-format off
constexpr std::array<SparkleFrame, kSparkleFrames> kFrames = {{
    // green points 1..4                       yellow points 5..8
    {{{7, 0}, {15, 7}, {8, 15}, {0, 8},        {8, 6}, {9, 8}, {7, 9}, {6, 7}}},
    {{{8, 6}, {9, 8}, {7, 9}, {6, 7},          {8, 5}, {10, 8}, {7, 10}, {5, 7}}},
    {{{8, 5}, {10, 8}, {7, 10}, {5, 7},        {8, 4}, {11, 8}, {7, 11}, {4, 7}}},
    {{{8, 4}, {11, 8}, {7, 11}, {4, 7},        {8, 3}, {12, 8}, {7, 12}, {3, 7}}},
    {{{8, 3}, {12, 8}, {7, 12}, {3, 7},        {8, 2}, {13, 8}, {7, 13}, {2, 7}}},
    {{{8, 2}, {13, 8}, {7, 13}, {2, 7},        {8, 1}, {14, 8}, {7, 14}, {1, 7}}},
    {{{8, 1}, {14, 8}, {7, 14}, {1, 7},        {7, 0}, {15, 7}, {8, 15}, {0, 8}}},
}};
// clang-format on

}  // namespace

const std::array<SparkleFrame, kSparkleFrames>& SparkleFrames() {
  return kFrames;
}

}  // namespace kroly
