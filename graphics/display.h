// The display: the graphics mode taken at start-up (or the refusal to start), the figures that
// differ between the 480-line and the 350-line screen, the per-level screen preparation, the one
// video-refresh switch, and the drawing calls that close the timer's drawing gate around them.
#pragma once

#include <cstdint>

#include "machine/drawing_gates.h"
#include "platform/graph.h"
#include "platform/pc.h"

namespace kroly {

// The screen is a grid of 16 x 16 cells, 40 of them across.
constexpr int kCellSize = 16;
constexpr int kColumns = 40;

// What differs between the 480-line and the 350-line display, set once at start-up.
struct DisplayGeometry {
  int16_t ScreenBottom = 479;
  uint8_t LastRow = 28;  // the playfield's last cell row
  uint8_t BarOffset = 0;
  uint8_t TextOffset = 0;
};

// Takes VGA 640 x 480 or EGA 640 x 350; on neither it shows the refusal and stops.
void StartGraphics(platform::Pc& pc);
void SetDisplayValues(platform::Pc& pc, DisplayGeometry& display);
// Phase 0 clears the screen and darkens it; phase 1 sets the play palette and lights it again.
void PrepareLevelScreen(platform::Pc& pc, int phase);
// 1 switches the video refresh off (the display goes dark), 0 on again.
void BlankDisplay(platform::Pc& pc, int blank);

void GuardedPutImage(platform::Pc& pc, DrawingGates& gates, int x, int y,
                     const platform::Image& image, int mode);
void GuardedSetRGBPalette(platform::Pc& pc, DrawingGates& gates, int colour, int red, int green,
                          int blue);
// Draws a 16-colour bitmap (values above 15 transparent) straight into display memory. A left
// edge right of the last cell draws nothing.
void DrawHeadSprite(platform::Pc& pc, const DisplayGeometry& display, int x, int y, int width,
                    int height, const uint8_t* bitmap);

}  // namespace kroly
