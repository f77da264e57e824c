// The HIGHSCORE lettering: every segment must run in its direction exactly onto the next corner
// inside the letter cell, or the tracer draws past it and the letter's fill leaks out.
#include "data/high_score_lettering.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(HighScoreLetteringTest, EverySegmentEndsOnTheNextCorner) {
  for (size_t s = 0; s < kroly::HighScoreLettering.size(); ++s) {
    const auto outline = kroly::HighScoreLettering[s].outline;
    ASSERT_GE(outline.size(), 4u);
    for (size_t i = 0; i < outline.size(); ++i) {
      SCOPED_TRACE("step " + std::to_string(s + 1) + ", corner " + std::to_string(i + 1));
      const kroly::LetterVertex& from = outline[i];
      const kroly::LetterVertex& to = outline[(i + 1) % outline.size()];
      ASSERT_GE(from.direction, 1);
      ASSERT_LE(from.direction, 8);
      const kroly::PixelStep step = kroly::kLetterDirections[from.direction];
      int x = from.x, y = from.y, n = 0;
      while ((x != to.x || y != to.y) && n < kroly::kLetterCellSize) {
        x += step.dx;
        y += step.dy;
        ++n;
        ASSERT_TRUE(x >= 0 && y >= 0 && x < kroly::kLetterCellSize && y < kroly::kLetterCellSize);
      }
      EXPECT_GT(n, 0);
      EXPECT_TRUE(x == to.x && y == to.y);
    }
  }
}

}  // namespace
