// The playfield grid: cell reads and writes, clearing, random placement, cell drawing.
#include "core/playfield.h"

#include <set>
#include <utility>

#include "tests/support/game_fixture.h"

namespace {

using kroly_test::Fixture;
using kroly_test::Options;
using kroly_test::StopOf;

// Writes the codes straight into the grid and draws nothing, so tests that use it check grid
// contents rather than the screen.
void FillPlayfield(kroly::Game& game, uint8_t code) {
  for (auto& column : game.playfield.cells) column.fill(code);
}

TEST(Playfield, ClearLeavesEveryCellFreeIncludingRowsAnEgaDisplayNeverUses) {
  Fixture f;
  FillPlayfield(f.game, kroly::Wall);
  kroly::ClearPlayfield(f.game);
  // Rows run from 0 to 28 (29 * 16 = 464 pixels) on either display, although an EGA display ends
  // at row 20.
  for (int x = 0; x < 640; x += 16)
    for (int y = 0; y < 29 * 16; y += 16) ASSERT_EQ(kroly::CellAt(f.game, x, y), kroly::Free);
}

TEST(Playfield, CellsAreAddressedByAnyPixelInside) {
  Fixture f;
  // (31, 47) is the last pixel of its cell and (16, 32) the first, so the write and the read meet
  // only if both round down to the cell.
  kroly::SetCell(f.game, 31, 47, kroly::Food);  // column 1, row 2
  EXPECT_EQ(kroly::CellAt(f.game, 16, 32), kroly::Food);
  EXPECT_EQ(f.game.playfield.cells[1][2], kroly::Food);
}

TEST(Playfield, PositionsOutsideTheGridStopTheProgramWithARangeError) {
  // The first two points lie just past the right and bottom edges. For x = -1, C++ division gives
  // -1 / 16 == 0, so a check on the quotient alone would take it for column 0.
  const std::pair<int, int> outside[] = {{640, 0}, {0, 29 * 16}, {-1, 0}, {0, -16}};
  for (const auto& point : outside) {
    const int x = point.first, y = point.second;
    Fixture f;
    auto stop = StopOf([&] { kroly::SetCell(f.game, x, y, kroly::Food); });
    EXPECT_TRUE(stop.runtime_error) << x << "," << y;
    EXPECT_EQ(stop.exit_code, platform::kRangeCheckError);
    stop = StopOf([&] { kroly::CellAt(f.game, x, y); });
    EXPECT_EQ(stop.exit_code, platform::kRangeCheckError);
  }
}

TEST(Playfield, PlaceItemNeverChoosesTheStartCellEvenWhenItIsTheOnlyFreeOne) {
  Fixture f;
  f.StartUp();
  FillPlayfield(f.game, kroly::Wall);
  // Column 20, row 15 is pixel (320, 240), the start cell that placement must leave alone.
  f.game.playfield.cells[20][15] = kroly::Free;
  EXPECT_FALSE(kroly::PlaceItem(f.game, kroly::Food));
  EXPECT_EQ(f.Cell(320, 240), kroly::Free);
}

TEST(Playfield, PlaceItemFindsTheLastFreeCellAndGivesUpOnAFullField) {
  Fixture f;
  f.StartUp();
  FillPlayfield(f.game, kroly::Body);
  // The bottom right cell, at pixel (39 * 16, 28 * 16) = (624, 448). With a single candidate in 40
  // * 29 = 1160 cells, a few random tries would seldom hit it.
  f.game.playfield.cells[39][28] = kroly::Free;
  EXPECT_TRUE(kroly::PlaceItem(f.game, kroly::Poison));
  EXPECT_EQ(f.Cell(624, 448), kroly::Poison);
  EXPECT_FALSE(kroly::PlaceItem(f.game, kroly::Poison));  // returns instead of spinning
}

TEST(Playfield, PlaceItemDrawsTheItemAndRemembersWhereTheTreatIs) {
  Fixture f;
  f.StartUp();
  kroly::ClearPlayfield(f.game);
  ASSERT_TRUE(kroly::PlaceItem(f.game, kroly::Treat));
  // The position is in pixels, not in columns and rows, so it serves as the picture's top left
  // corner below.
  const auto pos = f.game.items.TreatPosition;
  EXPECT_EQ(f.Cell(pos.x, pos.y), kroly::Treat);
  // Record 15 is the treat picture.
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 16; ++c)
      ASSERT_EQ(f.Pixel(pos.x + c, pos.y + r), kroly_test::FixturePixel(15, c, r));
}

TEST(Playfield, PlacementsStayOnTheRowsOfTheDisplay) {
  for (auto card : {platform::Card::Vga, platform::Card::Ega}) {
    Options o;
    o.card = card;
    Fixture f(o);
    f.StartUp();
    const int last_row = card == platform::Card::Vga ? 28 : 20;
    ASSERT_EQ(f.game.display.LastRow, last_row);
    kroly::ClearPlayfield(f.game);
    std::set<std::pair<int, int>> cells;
    // Even the smaller EGA field has 40 * 21 - 1 = 839 cells open to placement, so 300 items must
    // fit.
    for (int i = 0; i < 300; ++i) {
      ASSERT_TRUE(kroly::PlaceItem(f.game, kroly::Food));
      f.pc.Delay(10);  // a new clock reading, a new seed
    }
    int max_row = 0;
    // Scans all 29 rows on both cards, so that food placed below the EGA display would show up in
    // max_row.
    for (int c = 0; c < 40; ++c)
      for (int r = 0; r < 29; ++r)
        if (f.game.playfield.cells[c][r] == kroly::Food) {
          max_row = std::max(max_row, r);
          cells.insert({c, r});
        }
    // Food placed on top of earlier food would leave fewer than 300 cells in the grid.
    EXPECT_EQ(cells.size(), 300u);  // each on a cell of its own
    EXPECT_LE(max_row, last_row);
    EXPECT_EQ(f.Cell(320, 240), kroly::Free);
  }
}

TEST(Playfield, PlacementsWithinOneClockReadingLandOnDifferentCells) {
  Fixture f;
  f.StartUp();
  kroly::ClearPlayfield(f.game);
  ASSERT_TRUE(kroly::PlaceItem(f.game, kroly::Food));
  // No delay separates the two calls, so the clock alone cannot make their choices differ.
  ASSERT_TRUE(kroly::PlaceItem(f.game, kroly::Food));
  int foods = 0;
  for (auto& column : f.game.playfield.cells)
    for (uint8_t code : column) foods += code == kroly::Food;
  EXPECT_EQ(foods, 2);
}

TEST(Playfield, DrawCellObjectDrawsInXorAndUpdatesTheGridAsAsked) {
  struct Case {
    int grid_update;
    uint8_t before, after;
  };
  // Mode 0 frees the cell, 1 stores the code passed in, and 2 leaves the grid as it was.
  const Case cases[] = {{0, kroly::Wall, kroly::Free},
                        {1, kroly::Free, kroly::MarkerDown},
                        {2, kroly::Food, kroly::Food}};
  for (const Case& c : cases) {
    Fixture f;
    f.StartUp();
    f.game.playfield.cells[3][4] = c.before;
    f.pc.graph.PutPixel(48, 64, 5);
    kroly::DrawCellObject(f.game, 3, 4, platform::kXorPut, c.grid_update, kroly::MarkerDown);
    EXPECT_EQ(f.Cell(48, 64), c.after) << "grid update " << c.grid_update;
    // Record 2 is the downward marker; XOR over colour 5.
    EXPECT_EQ(f.Pixel(48, 64), kroly_test::FixturePixel(2, 0, 0) ^ 5);
    // This pixel was not painted beforehand, and XOR over 0 yields the picture's own value.
    EXPECT_EQ(f.Pixel(49, 64), kroly_test::FixturePixel(2, 1, 0));
  }
}

}  // namespace
