// The status bar below the playfield: level, lives, length, points and tempo.
#pragma once

#include <cstdint>
#include <string>

#include "graphics/display.h"
#include "graphics/sprites.h"
#include "machine/drawing_gates.h"
#include "platform/pc.h"

namespace kroly {

// Top edge of the bar and the top row of its text.
int StatusBarTop(const DisplayGeometry& display);
int StatusTextRow(const DisplayGeometry& display);

// Draws the empty bar and captures StatusBarImage.
void DrawStatusBarFrame(platform::Pc& pc, const DisplayGeometry& display, Images& images);
// The points and the body length, drawn over their old values.
void UpdateStatusValues(platform::Pc& pc, DrawingGates& gates, const DisplayGeometry& display,
                        int32_t points, int16_t body_length);
std::string IntToText(int16_t value);

}  // namespace kroly
