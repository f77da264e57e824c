/*
 * Turns four hand-drawn 16 x 16 text pictures into colour-index arrays while the program compiles,
 * so nothing is decoded at run time. BitmapOf walks a picture's rows and PixelOf translates each
 * character; the results sit in one constant table that HeadBitmaps hands out by reference. The
 * text rows serve only as input to that table.
 */
#include "data/head_bitmaps.h"

#include <string_view>

namespace kroly {
namespace {

// One string per row, one character per pixel: a hexadecimal digit is the colour, '.' is
// transparent.
constexpr std::string_view kLeft[16] = {
    "............0000", "........99900000", "......9999990000", "....99AAAAAA9900",
    "..999AAB00BBA990", ".99AABB000BBBA99", "99AAABBBBBAAA999", ".00AAABBBAA99999",
    ".9900AABA9999999", "..99A0F0BBAA9999", "...999F9000A999B", "....999F999BB9BB",
    ".....999999B9990", "......99999BB900", ".........99BB990", "............9900",
};
constexpr std::string_view kRight[16] = {
    "0000............", "00000999........", "0000999999......", "0099AAAAAA99....",
    "099ABB00BAA999..", "99ABBB000BBAA99.", "999AAABBBBBAAA99", "99999AABBBAAA00.",
    "9999999A9AA0099.", "9999AA990F0A99..", "B999A0009F999...", "BB9BB999F999....",
    "0999B999999.....", "009BB99999......", "099BB99.........", "0099............",
};
constexpr std::string_view kUp[16] = {
    ".........9......", ".......9099.....", "......990A99....", ".....990AAA9....",
    "....99A0AAA99...", "...9990AABBA9...", "..999FFABBBAA9..", "..99F909BB0BA9..",
    "..99909ABB00A99.", ".9999099AB00A99.", ".99990A9AABBA99.", ".BBBBAA99ABBA90.",
    "9BB9B9999ABA9000", "9999999999A90000", "0909B99999990000", "0000BB9999900000",
};
constexpr std::string_view kDown[16] = {
    "0000099999BB0000", "00009999999B9090", "00099A9999999999", "0009A9A9999B9BB9",
    ".09ABBA99AABBBB.", ".99ABBAA9A09999.", ".99A00BA9909999.", ".99A00BBA90999..",
    "..9AB0BB909F99..", "..9AABBBAFF999..", "...9ABBAA0999...", "...99AAA0A99....",
    "....9AAA099.....", "....99A099......", ".....9909.......", "......9.........",
};

// Letters must be capitals: 'A' gives 10 and 'F' gives 15, but 'a' would give 42, which is neither
// a colour nor kTransparent.
constexpr uint8_t PixelOf(char c) {
  if (c == '.') return kTransparent;
  if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0');
  return static_cast<uint8_t>(c - 'A' + 10);
}

constexpr HeadBitmap BitmapOf(const std::string_view (&rows)[16]) {
  HeadBitmap bitmap{};
  // Row 1, column 8 of kLeft is '9', so bitmap[24] becomes 9. A row shorter than 16 characters
  // stops the build, because a constant expression may not read past its end; characters beyond
  // the sixteenth would be ignored.
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 16; ++c) bitmap[r * 16 + c] = PixelOf(rows[r][c]);
  return bitmap;
}

// The order is the direction order, so direction d is found at index d - 1.
constexpr std::array<HeadBitmap, 4> kHeadBitmaps = {BitmapOf(kLeft), BitmapOf(kRight),
                                                    BitmapOf(kUp), BitmapOf(kDown)};

}  // namespace

const std::array<HeadBitmap, 4>& HeadBitmaps() {
  return kHeadBitmaps;
}

}  // namespace kroly
