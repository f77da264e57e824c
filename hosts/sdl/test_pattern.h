// A picture for trying the window without the game: colour bars, a white frame, a square in the
// colour of the last key's scan code (low four bits), stripes of single lines and columns, and
// a text screen. Keys: T the text
// screen, G 640 x 480, E 640 x 350, S a 1000 Hz tone on and off, Esc ends.
#pragma once

#include "platform/pc.h"

namespace hosts {

// The colour registers the pattern loads: colour i has the 6-bit components returned here.
platform::Rgb6 TestPatternColour(int i);

// Where the stripes of single lines and single columns are: x from the left edge, for the
// width; y from `kStripesTop` below the middle to `kStripesTop` above the bottom.
constexpr int kLinesLeft = 40, kColumnsLeft = 440, kStripesWidth = 160, kStripesTop = 16;

// Draws the 640 x `height` graphics pattern into the screen.
void DrawTestPattern(platform::Screen& screen, int height, uint8_t last_scan);

// Shows the pattern and answers keys until Esc.
void RunTestPattern(platform::Pc& pc);

}  // namespace hosts
