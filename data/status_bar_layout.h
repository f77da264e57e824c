// The status bar's label line and where its values go.
#pragma once

#include <string_view>

#include "data/play_colours.h"

namespace kroly {

// Code page 437: 0x8E is the A with umlaut.
constexpr std::string_view kStatusLabels =
    "LEVEL :      LEBEN :      L\x8ENGE :      PUNKTE :              TEMPO :";
constexpr int kStatusLabelX = 8;
constexpr int kStatusBarColour = kDarkRed;
constexpr int kStatusTextColour = kYellow;

// Value x positions, and the areas erased before the values that change during play.
constexpr int kLevelValueX = 72;
constexpr int kLivesValueX = 176;
constexpr int kLengthValueX = 280;
constexpr int kPointsValueX = 392;
constexpr int kTempoValueX = 560;
constexpr int kLengthEraseLeft = 279, kLengthEraseRight = 305;
constexpr int kPointsEraseLeft = 390, kPointsEraseRight = 490;

}  // namespace kroly
