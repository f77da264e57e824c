#include "data/level_palette.h"

namespace kroly {
namespace {

constexpr std::array<PaletteEntry, 15> kLevelPalette = {{
    // colour, red, green, blue
    {1, 10, 10, 3},
    {2, 7, 6, 3},
    {3, 3, 4, 3},
    {4, 79, 79, 84},
    {5, 0, 0, 42},
    {6, 94, 94, 104},
    {7, 89, 89, 99},
    {8, 27, 0, 0},
    {9, 111, 0, 0},
    {10, 102, 0, 0},
    {11, 96, 0, 0},
    {12, 42, 40, 10},
    {13, 52, 42, 0},
    {14, 62, 62, 0},
    {15, 57, 57, 57},
}};

}  // namespace

const std::array<PaletteEntry, 15>& LevelPalette() {
  return kLevelPalette;
}

}  // namespace kroly
