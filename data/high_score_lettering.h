// The HIGHSCORE lettering over the high-score table: nine letters traced from eleven outlines,
// each a closed polyline in a 61 x 61 letter cell, and the order in which they are traced and
// their insides flood-filled.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace kroly {

// A corner of an outline and the direction of the segment that leaves it towards the next
// corner; the last corner's segment runs back to the first.
struct LetterVertex {
  int8_t x, y, direction;
};

// Direction codes 1 to 8 as (x step, y step); code 0 is unused.
struct PixelStep {
  int8_t dx, dy;
};
constexpr std::array<PixelStep, 9> kLetterDirections = {
    {{0, 0}, {1, 0}, {-1, 0}, {0, -1}, {0, 1}, {1, -1}, {1, 1}, {-1, -1}, {-1, 1}}};

constexpr int kLetterCellSize = 61;  // coordinates 0 to 60

// One step of the drawing: first the letter finished by an earlier step is flood-filled from
// its seed point (when it has one), then this step's outline is traced at its offset.
struct LetteringStep {
  std::span<const LetterVertex> outline;
  int16_t x_offset;
  bool fill_first;
  int16_t seed_x, seed_y;
};

constexpr int kLetteringY = 10;       // y offset of every letter cell
constexpr int kLetteringBeamY = 100;  // the line the tracing beam reaches down to
constexpr uint8_t kLetteringOutlineColour = 4;

extern const std::array<LetteringStep, 11> HighScoreLettering;
// The last letter's fill, after every outline is traced.
constexpr int16_t kLastFillX = 560, kLastFillY = 40;

}  // namespace kroly
