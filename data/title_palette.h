// The colours of the title screen, loaded once the lettering has faded in.
#pragma once

#include <array>

#include "data/level_palette.h"

namespace kroly {

// In the order they are loaded.
const std::array<PaletteEntry, 9>& TitlePalette();

}  // namespace kroly
