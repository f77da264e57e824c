// The crash message's verdicts, key legend and corner animation, by cause (1 poison, 2
// starvation, 3 wall, 4 own body, 5 steering marker).
#pragma once

#include <array>
#include <string_view>

namespace kroly {

constexpr int kCrashCauses = 5;
constexpr int kCrashTextLength = 35;  // the longest line the table may hold

// Entries 3c - 2, 3c - 1 and 3c are the lines of cause c; an empty entry draws nothing.
std::string_view CrashText(int entry);

// Code page 437: the four arrows, " / ", and a left arrow that the box corner below turns into
// an Enter key.
constexpr std::string_view kCrashLegend = " \x1B\x18\x19\x1A / \x1B  : AGAIN  ||  ESC : MENUE";
constexpr int kCrashLegendX = 172, kCrashLegendY = 288;
constexpr std::string_view kCrashEnterCorner = "\xD9";
constexpr int kCrashEnterCornerX = 242, kCrashEnterCornerY = 287;

struct CrashAnimation {
  int x, y, x2;  // start; a y of -1 means the bottom of the playfield
  int x_step, x2_step, y_step;
};
constexpr int kFromPlayfieldBottom = -1;

const CrashAnimation& CrashAnimationOf(int cause);

}  // namespace kroly
