// The level scenery: the papered screen, the tile slices, and the walls in the grid and on the
// screen on both displays.
#include "graphics/scenery.h"

#include "data/wall_segments.h"
#include "graphics/status_bar.h"
#include "tests/support/living_fixture.h"

namespace {

using kroly::Free;
using kroly::Wall;
using living_test::FixturePixel;
using living_test::LivingGame;
using living_test::TileRecord;

constexpr int C = kroly::kCellSize;

struct Level : LivingGame {
  Level(int level, platform::Card card = platform::Card::Vga) : LivingGame(card) { Start(level); }
  void Start(int level) {
    g().state.Level = static_cast<uint8_t>(level);
    pc->graph.ClearDevice();
    kroly::PrepareLevelBackground(g().pc, g().scenery, g().images, g().display, level);
    kroly::ClearPlayfield(g());
    if (level > 1) {
      kroly::DrawLevelWalls(g().pc, g().display, level);
      kroly::SetWallCells(g(), level);
    }
  }
  uint8_t Cell(int column, int row) { return kroly::CellAt(g(), column * C, row * C); }
  int LastRow() { return g().display.LastRow; }
};

bool BrickAt(int x, int y) {
  static constexpr uint8_t kRows[8] = {0xFE, 0xFE, 0xFE, 0x00, 0xEF, 0xEF, 0xEF, 0x00};
  return (kRows[y % 8] >> (7 - x % 8)) & 1;
}

// Every cell is either a wall, marked in the grid and showing screen-aligned bricks, or free
// and showing the level's tile; the start cell is free.
TEST(Scenery, EveryLevelsWallsAreInTheGridAndOnTheScreen) {
  for (platform::Card card : {platform::Card::Vga, platform::Card::Ega}) {
    for (int level = 1; level <= 10; ++level) {
      SCOPED_TRACE(testing::Message()
                   << "level " << level << (card == platform::Card::Ega ? " EGA" : " VGA"));
      Level t(level, card);
      int walls = 0;
      for (int col = 0; col < 40; ++col)
        for (int row = 0; row <= t.LastRow(); ++row) {
          const bool wall = t.Cell(col, row) == Wall;
          walls += wall;
          if (!wall) {
            ASSERT_EQ(t.Cell(col, row), Free);
          }
          for (int y = row * C; y < row * C + C; ++y)
            for (int x = col * C; x < col * C + C; ++x) {
              const int want =
                  wall ? (BrickAt(x, y) ? 8 : 0) : FixturePixel(TileRecord(level), x % C, y % C);
              ASSERT_EQ(t.Pixel(x, y), want) << "cell " << col << "," << row;
            }
        }
      EXPECT_EQ(walls == 0, level == 1);
      EXPECT_EQ(t.Cell(20, 15), Free);
      for (int row = t.LastRow() + 1; row < kroly::kRows; ++row)
        for (int col = 0; col < 40; ++col) EXPECT_EQ(t.Cell(col, row), Free);
    }
  }
}

TEST(Scenery, WallsFoundWhereTheLevelsPutThem) {
  const struct {
    int level;
    platform::Card card;
    std::vector<std::pair<int, int>> walls, free;
  } cases[] = {
      {2,
       platform::Card::Vga,
       {{25, 0}, {31, 0}, {0, 5}, {0, 23}, {39, 27}, {1, 28}},
       {{26, 0}, {30, 0}, {0, 6}, {0, 22}, {39, 6}, {39, 22}, {28, 28}}},
      // On EGA the bottom walls fall onto row 20 and the short side pieces shrink to one cell.
      {2,
       platform::Card::Ega,
       {{0, 20}, {39, 20}, {10, 20}, {35, 20}},
       {{0, 19}, {39, 19}, {28, 20}}},
      {8,
       platform::Card::Ega,
       {{5, 19}, {5, 20}, {20, 20}, {35, 20}, {0, 20}},
       {{15, 18}, {25, 19}}},
      // Row 20 of level 9 is an inner wall on VGA, with free rows below.
      {9,
       platform::Card::Vga,
       {{15, 20}, {39, 20}, {29, 1}, {29, 14}},
       {{20, 21}, {14, 20}, {29, 0}}},
      {10, platform::Card::Vga, {{10, 13}, {16, 13}, {16, 8}}, {{11, 13}, {15, 13}, {16, 7}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    Level t(c.level, c.card);
    for (auto [col, row] : c.walls) EXPECT_EQ(t.Cell(col, row), Wall) << col << "," << row;
    for (auto [col, row] : c.free) EXPECT_EQ(t.Cell(col, row), Free) << col << "," << row;
  }
}

TEST(Scenery, TheBarFollowsTheWallsAndTheStatusBarIsPastedBack) {
  for (platform::Card card : {platform::Card::Vga, platform::Card::Ega}) {
    Level t(2, card);
    const int top = kroly::StatusBarTop(t.g().display);
    EXPECT_EQ(t.Pixel(320, top), 8);  // the test's plain bar image
    EXPECT_EQ(t.Pixel(320, t.g().display.ScreenBottom), 8);
    EXPECT_EQ(t.Pixel(320, top - 1), FixturePixel(TileRecord(2), 0, (top - 1) % C));
    t.pc->graph.Bar(600, 300, 601, 301);
    EXPECT_EQ(t.Pixel(600, 300), 8) << "solid fill in colour 8 after the walls";
  }
}

// Slice [d][i] holds the two tile columns or rows uncovered at step i of a move in direction d.
TEST(Scenery, TileSlicesHoldTheBandsOfTheCurrentLevelsTile) {
  Level t(1);
  for (int level : {1, 4, 10, 2, 2}) {
    t.Start(level);
    const int record = TileRecord(level);
    for (int d = 1; d <= 4; ++d)
      for (int i = 1; i <= 8; ++i) {
        SCOPED_TRACE(testing::Message() << "level " << level << " slice " << d << "," << i);
        const platform::Image& slice = t.g().scenery.TileSlices[d][i];
        const bool columns = d <= 2;
        ASSERT_EQ(slice.width, columns ? 2 : 16);
        ASSERT_EQ(slice.height, columns ? 16 : 2);
        const int band = (d == 1 || d == 3) ? 16 - 2 * i : 2 * i - 2;
        for (int k = 0; k < 2; ++k)
          for (int n = 0; n < 16; ++n) {
            const int want =
                columns ? FixturePixel(record, band + k, n) : FixturePixel(record, n, band + k);
            const int at = columns ? n * 2 + k : k * 16 + n;
            ASSERT_EQ(slice.pixels[at], want);
          }
      }
    EXPECT_TRUE(t.g().scenery.SlicesBuilt);
  }
}

}  // namespace
