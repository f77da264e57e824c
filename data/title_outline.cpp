#include "data/title_outline.h"

namespace kroly {

// Bold block capitals. The counters of R and O open to the outside through a narrow slot, so
// that each letter is a single region and its hole stays black.
const std::array<LetterOutline, 5> TitleOutline = {{
    // K: stem, upper arm, lower arm
    {{
        {0, 10, kOutlineHorizontal},
        {34, 10, kOutlineVertical},
        {34, 56, kOutlineDiagonal},
        {80, 10, kOutlineHorizontal},
        {120, 10, kOutlineDiagonal},
        {50, 80, kOutlineDiagonal},
        {120, 150, kOutlineHorizontal},
        {80, 150, kOutlineDiagonal},
        {34, 104, kOutlineVertical},
        {34, 150, kOutlineHorizontal},
        {0, 150, kOutlineVertical},
        {0, 10, kOutlineHorizontal},
        {0, 0, kOutlineEnd},
    }},
    // R: stem, bowl, leg; the slot runs down beside the stem
    {{
        {129, 10, kOutlineHorizontal},
        {229, 10, kOutlineDiagonal},
        {249, 30, kOutlineVertical},
        {249, 74, kOutlineDiagonal},
        {233, 90, kOutlineHorizontal},
        {189, 90, kOutlineDiagonal},
        {249, 150, kOutlineHorizontal},
        {209, 150, kOutlineDiagonal},
        {168, 109, kOutlineVertical},
        {168, 64, kOutlineHorizontal},
        {209, 64, kOutlineDiagonal},
        {215, 58, kOutlineVertical},
        {215, 44, kOutlineDiagonal},
        {209, 38, kOutlineHorizontal},
        {163, 38, kOutlineVertical},
        {163, 150, kOutlineHorizontal},
        {129, 150, kOutlineVertical},
        {129, 10, kOutlineHorizontal},
        {0, 0, kOutlineEnd},
    }},
    // O: outer octagon, slot at the bottom, inner octagon
    {{
        {322, 150, kOutlineHorizontal}, {351, 150, kOutlineDiagonal},
        {379, 122, kOutlineVertical},   {379, 38, kOutlineDiagonal},
        {351, 10, kOutlineHorizontal},  {287, 10, kOutlineDiagonal},
        {259, 38, kOutlineVertical},    {259, 122, kOutlineDiagonal},
        {287, 150, kOutlineHorizontal}, {317, 150, kOutlineVertical},
        {317, 120, kOutlineHorizontal}, {305, 120, kOutlineDiagonal},
        {293, 108, kOutlineVertical},   {293, 52, kOutlineDiagonal},
        {305, 40, kOutlineHorizontal},  {333, 40, kOutlineDiagonal},
        {345, 52, kOutlineVertical},    {345, 108, kOutlineDiagonal},
        {333, 120, kOutlineHorizontal}, {322, 120, kOutlineVertical},
        {322, 150, kOutlineHorizontal}, {0, 0, kOutlineEnd},
    }},
    // L: stem and foot
    {{
        {389, 10, kOutlineHorizontal},
        {425, 10, kOutlineVertical},
        {425, 118, kOutlineHorizontal},
        {509, 118, kOutlineVertical},
        {509, 150, kOutlineHorizontal},
        {389, 150, kOutlineVertical},
        {389, 10, kOutlineHorizontal},
        {0, 0, kOutlineEnd},
    }},
    // Y: two arms and the stem
    {{
        {519, 10, kOutlineHorizontal},
        {559, 10, kOutlineDiagonal},
        {579, 30, kOutlineDiagonal},
        {599, 10, kOutlineHorizontal},
        {639, 10, kOutlineDiagonal},
        {597, 52, kOutlineVertical},
        {597, 150, kOutlineHorizontal},
        {561, 150, kOutlineVertical},
        {561, 52, kOutlineDiagonal},
        {519, 10, kOutlineHorizontal},
        {0, 0, kOutlineEnd},
    }},
}};

const std::array<FillSeed, 5> TitleFillSeeds = {{
    {17, 80, 3},    // K
    {579, 100, 3},  // Y
    {146, 80, 2},   // R
    {406, 80, 2},   // L
    {276, 80, 5},   // O
}};

}  // namespace kroly
