// The GAME 2 marker on the real playfield: where a level attempt puts it, and what hiding it
// paints.
#include <gtest/gtest.h>

#include "tests/support/game_fixture.h"

namespace {

using kroly_test::Fixture;

struct MarkerCell {
  int column = -1, row = -1;
};

MarkerCell FindMarker(const Fixture& f) {
  MarkerCell found;
  int count = 0;
  for (int c = 0; c < 40; ++c)
    for (int r = 0; r <= f.game.display.LastRow; ++r)
      if (f.game.playfield.cells[c][r] >= kroly::MarkerUp &&
          f.game.playfield.cells[c][r] <= kroly::MarkerLeft) {
        found = {c, r};
        ++count;
      }
  EXPECT_EQ(count, 1);
  return found;
}

// Level 2 has a wall in the top-left corner. Every attempt, the first and the ones after a
// lost life (which the marker leaves in menu mode), starts the marker on a free cell.
TEST(SteeringMarker, EveryAttemptStartsTheMarkerOnAFreeCellOfTheDiagonal) {
  Fixture f;
  f.game.state.GameMode = 2;
  f.SetUpLevel(2);
  for (int attempt = 1; attempt <= 2; ++attempt) {
    SCOPED_TRACE(attempt);
    EXPECT_EQ(f.Cell(0, 0), kroly::Wall);
    const MarkerCell m = FindMarker(f);
    EXPECT_EQ(m.column, m.row);
    EXPECT_GT(m.column, 0);
    EXPECT_EQ(f.game.mouse.marker_column, m.column);
    EXPECT_EQ(f.game.playfield.cells[m.column][m.row], kroly::MarkerLeft);
    f.game.mouse.SteeringActive = false;
    kroly::HideSteeringMarker(f.game.mouse, f.game.gates);
    kroly::SetUpLevel(f.game);
  }
}

// The goal of the last level has already counted the level on to 11 when the marker goes.
TEST(SteeringMarker, HiddenAfterTheLastLevelsGoalItShowsThatLevelsTile) {
  Fixture f;
  f.game.state.GameMode = 2;
  f.SetUpLevel(10);
  const int mc = f.game.mouse.marker_column * 16, mr = f.game.mouse.marker_row * 16;
  int fc = -1, fr = -1;  // a free cell, which shows the bare tile
  for (int c = 39; c >= 0 && fc < 0; --c)
    for (int r = 0; r < f.game.display.LastRow && fc < 0; ++r)
      if (f.Cell(c * 16, r * 16) == kroly::Free) fc = c * 16, fr = r * 16;
  ASSERT_GE(fc, 0);
  f.game.state.Level = 11;
  kroly::HideSteeringMarker(f.game.mouse, f.game.gates);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(f.Pixel(mc + x, mr + y), f.Pixel(fc + x, fr + y));
}

}  // namespace
