#include "data/title_palette.h"

namespace kroly {
namespace {

constexpr std::array<PaletteEntry, 9> kTitlePalette = {{
    // colour, red, green, blue
    {5, 60, 15, 0},    // letter O
    {3, 45, 0, 0},     // letters K and Y
    {2, 55, 0, 0},     // letters R and L, "Viel Spaß"
    {6, 60, 0, 0},     // labels and digits
    {7, 60, 60, 60},   // rim of the tempo box
    {8, 30, 30, 0},    // frames, pattern and highlights
    {9, 0, 0, 30},     // frame band and "SELECT"
    {10, 8, 8, 8},     // bars and shadows
    {14, 60, 63, 10},  // the bar behind "SELECT"
}};

}  // namespace

const std::array<PaletteEntry, 9>& TitlePalette() {
  return kTitlePalette;
}

}  // namespace kroly
