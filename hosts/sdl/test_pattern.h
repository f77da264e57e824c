// A picture for trying the window without the game: colour bars, a white frame, a square in the
// colour of the last key's scan code (low four bits), and a text screen. Keys: T the text
// screen, G 640 x 480, E 640 x 350, S a 1000 Hz tone on and off, Esc ends.
#pragma once

#include "platform/pc.h"

namespace hosts {

// The colour registers the pattern loads: colour i has the 6-bit components returned here.
platform::Rgb6 TestPatternColour(int i);

// Draws the 640 x `height` graphics pattern into the screen.
void DrawTestPattern(platform::Screen& screen, int height, uint8_t last_scan);

// Shows the pattern and answers keys until Esc.
void RunTestPattern(platform::Pc& pc);

}  // namespace hosts
