/*
 * Keeps the play screen's colours in one constant table and lends it out by reference, so callers
 * share it without a copy.
 */
#include "data/level_palette.h"

namespace kroly {
namespace {

// Entries run in colour order, index i holding colour i + 1. With the extra 64 dropped, kSlate's
// 79, 79, 84 becomes 15, 15, 20.
constexpr std::array<PaletteEntry, 15> kLevelPalette = {{
    // colour, red, green, blue
    {kBackgroundLight, 10, 10, 3},
    {kBackgroundMid, 7, 6, 3},
    {kBackgroundDark, 3, 4, 3},
    {kSlate, 79, 79, 84},
    {kBlue, 0, 0, 42},
    {kSilver, 94, 94, 104},
    {kPewter, 89, 89, 99},
    {kDarkRed, 27, 0, 0},
    {kSerpentLight, 111, 0, 0},
    {kSerpentMid, 102, 0, 0},
    {kSerpentDark, 96, 0, 0},
    {kBonusOchre, 42, 40, 10},
    {kAmber, 52, 42, 0},
    {kYellow, 62, 62, 0},
    {kLightGrey, 57, 57, 57},
}};

}  // namespace

const std::array<PaletteEntry, 15>& LevelPalette() {
  return kLevelPalette;
}

}  // namespace kroly
