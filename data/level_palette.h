// Colours 1 to 15 of the play screen.
#pragma once

#include <array>
#include <cstdint>

#include "data/play_colours.h"

namespace kroly {

struct PaletteEntry {
  uint8_t colour, red, green, blue;
};

// As stored: some components carry 64 extra, which the 6-bit colour registers drop.
const std::array<PaletteEntry, 15>& LevelPalette();

}  // namespace kroly
