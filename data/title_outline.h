// The title lettering: the outlines of the capitals K R O L Y that the intro traces, and the
// points from which their insides are flood-filled.
#pragma once

#include <array>
#include <cstdint>

namespace kroly {

// One corner of a letter outline, in screen pixels. The mode tells how the segment that leaves
// this vertex runs to the next one; a mode of 0 ends the list.
struct OutlineVertex {
  int16_t x, y, mode;
};

enum OutlineMode : int16_t {
  kOutlineEnd = 0,
  kOutlineHorizontal = 1,
  kOutlineVertical = 2,
  kOutlineDiagonal = 3,  // 45 degrees: x and y change by the same amount
};

constexpr int kOutlineEntries = 30;  // at most 29 vertices and the closing mode-0 entry
using LetterOutline = std::array<OutlineVertex, kOutlineEntries>;

// Letters 1 to 5 of the title (index 0 is letter 1). Each is one closed polyline of horizontal,
// vertical and 45-degree segments inside its letter cell.
extern const std::array<LetterOutline, 5> TitleOutline;

// A point inside one enclosed region of the traced lettering and the colour it is filled with.
struct FillSeed {
  int16_t x, y;
  uint8_t colour;
};

// In fill order: the regions of letters 1 and 5, then 2 and 4, then 3.
extern const std::array<FillSeed, 5> TitleFillSeeds;

// The five letter cells (x ranges, inclusive) and the rows the lettering may use.
struct LetterCell {
  int16_t left, right;
};
constexpr std::array<LetterCell, 5> TitleLetterCells = {
    {{0, 120}, {129, 249}, {259, 379}, {389, 509}, {519, 639}}};
constexpr int kTitleTop = 0;
constexpr int kTitleBottom = 160;
constexpr uint8_t kTitleOutlineColour = 4;

}  // namespace kroly
