// Scales the picture to its place in the window, and finds what has to be scaled again.
//
// Whole multiples stay nearest-neighbour. Between them every source pixel keeps its whole share
// of window pixels, and only the window pixel on its edge mixes the two neighbours by how much of
// it each covers ("sharp bilinear" with an endless prescale), so rows and columns never come out
// unevenly thick, and the picture is no softer than one window pixel at each edge.
#pragma once

#include <cstdint>
#include <vector>

#include "hosts/frame.h"

namespace hosts {

struct AxisTap {
  int source = 0;  // the source pixel a window pixel shows
  int weight = 0;  // how much of the next one it mixes in, 0 to 256
};

struct Scaling {
  int source_width = 0, source_height = 0;
  Rect target;                         // in the window
  std::vector<AxisTap> columns, rows;  // one for every window pixel of the target
  // For every source pixel (and one past the end): the first target pixel that shows it.
  std::vector<int> first_column, first_row;
};

Scaling MakeScaling(int source_width, int source_height, const Rect& target);

// The window pixels that show anything of `source` (a rectangle of the picture).
Rect TargetOf(const Scaling& scaling, const Rect& source);

// Where the channels sit in a 32-bit pixel of the window.
struct PixelLayout {
  int red_shift = 16, green_shift = 8, blue_shift = 0;
};

// Draws `area` (window coordinates, within the target) into `pixels`, 32 bits a pixel, `pitch`
// bytes a line, the window's top left at pixels[0].
void ScaleArea(const IndexFrame& frame, const Scaling& scaling, const Rect& area, uint8_t* pixels,
               int pitch, const PixelLayout& layout);

// Rectangles of the picture that differ between two frames of the same size: the colour
// numbers, or the colour a number shows (a palette change redraws only where that number is).
std::vector<Rect> ChangedRects(const IndexFrame& before, const IndexFrame& now);

}  // namespace hosts
