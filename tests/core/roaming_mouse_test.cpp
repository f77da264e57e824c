// The roaming mouse, with the grid and the screen as witnesses: its turns, the food it pushes,
// the cells it holds, the background it repaints, and where it may walk.
#include "core/roaming_mouse.h"

#include "graphics/scenery.h"
#include "tests/support/living_fixture.h"

namespace {

using kroly::Food;
using kroly::Free;
using kroly::RoamingMouse;
using kroly::Wall;
using living_test::LivingGame;

constexpr int C = kroly::kCellSize;
enum Heading : uint8_t { kLeft = 1, kRight = 2, kUp = 3, kDown = 4 };

struct MouseField : LivingGame {
  explicit MouseField(platform::Card card = platform::Card::Vga) : LivingGame(card) {
    g().state.Level = 1;
    kroly::PrepareLevelBackground(g().pc, g().scenery, g().images, g().display, 1);
    kroly::ClearPlayfield(g());
  }
  kroly::RoamingMouseState& m() { return g().roaming_mouse; }
  uint8_t Cell(int column, int row) { return kroly::CellAt(g(), column * C, row * C); }
  void Put(int column, int row, int code) { kroly::SetCell(g(), column * C, row * C, code); }

  // A mouse standing on (column, row), about to choose its next move.
  void StandMouse(int column, int row, uint8_t heading, uint8_t tries = 1) {
    kroly::RoamingMouseState& mouse = m();
    mouse.active = true;
    mouse.x = mouse.target_x = static_cast<int16_t>(column * C);
    mouse.y = mouse.target_y = static_cast<int16_t>(row * C);
    mouse.heading = heading;
    mouse.tries = tries;
    mouse.phase = 9;
    Put(column, row, RoamingMouse);
  }
  void Step(int times = 1) {
    m().MouseMayStep = true;
    for (int i = 0; i < times; ++i) kroly::RoamingMouseStep(g());
  }
  // True when the cell's pixels are the level tile's, exactly.
  bool ShowsTile(int column, int row) {
    const platform::Image& tile = g().images.LevelTiles[1];
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        if (Pixel(column * C + x, row * C + y) != tile.pixels[y * 16 + x]) return false;
    return true;
  }
  bool ShowsColour(int column, int row, uint8_t colour) {
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        if (Pixel(column * C + x, row * C + y) != colour) return false;
    return true;
  }
};

TEST(RoamingMouse, DoesNothingWhileItMayNotStep) {
  MouseField f;
  f.StandMouse(10, 10, kLeft);
  const auto pixels = f.screen().pixels;
  const auto cells = f.g().playfield.cells;
  f.m().MouseMayStep = false;
  kroly::RoamingMouseStep(f.g());
  EXPECT_EQ(f.screen().pixels, pixels);
  EXPECT_EQ(f.g().playfield.cells, cells);
  EXPECT_EQ(f.m().phase, 9);
}

// At column 10, row 10, heading left; the cells left, below, right and above are set up and the
// mouse chooses its move.
TEST(RoamingMouse, TurnsByTheTableAndCountsItsTries) {
  const struct {
    const char* what;
    uint8_t heading, tries;
    std::vector<std::pair<int, int>> walls;
    uint8_t new_heading, new_tries;
    int to_column, to_row;
  } cases[] = {
      {"way free", kLeft, 1, {}, kLeft, 1, 9, 10},
      {"wall ahead, below free: turns down", kLeft, 1, {{9, 10}}, kDown, 2, 10, 11},
      {"left and below blocked: turns around", kLeft, 1, {{9, 10}, {10, 11}}, kRight, 3, 11, 10},
      {"only up free", kLeft, 1, {{9, 10}, {10, 11}, {11, 10}}, kUp, 4, 10, 9},
      {"turned once, heading down, blocked: column 2 is up", kDown, 2, {{10, 11}}, kUp, 3, 10, 9},
      {"turned twice, heading up, blocked: column 3 is right",
       kUp,
       3,
       {{10, 9}},
       kRight,
       4,
       11,
       10},
      {"turned before, way free: keeps heading and tries", kRight, 3, {}, kRight, 3, 11, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MouseField f;
    for (auto [col, row] : c.walls) f.Put(col, row, Wall);
    f.StandMouse(10, 10, c.heading, c.tries);
    f.m().turn_to = {c.heading, c.heading, c.heading};  // the turn that brought it here
    f.Step();
    EXPECT_EQ(f.m().heading, c.new_heading);
    EXPECT_EQ(f.m().tries, c.new_tries);
    EXPECT_EQ(f.m().target_x, c.to_column * C);
    EXPECT_EQ(f.m().target_y, c.to_row * C);
    EXPECT_EQ(f.Cell(c.to_column, c.to_row), RoamingMouse);
    EXPECT_EQ(f.m().phase, 2);
  }
}

TEST(RoamingMouse, AfterThreeTurnsTheNextObstacleMakesItVanishAndAnotherAppear) {
  MouseField f;
  f.Put(9, 10, Wall);
  f.StandMouse(10, 10, kLeft, 4);
  f.Step();
  EXPECT_EQ(f.Cell(10, 10), Free);
  EXPECT_TRUE(f.ShowsTile(10, 10));
  EXPECT_TRUE(f.m().active);
  EXPECT_FALSE(f.m().x == 10 * C && f.m().y == 10 * C);
  EXPECT_EQ(f.Cell(f.m().x / C, f.m().y / C), RoamingMouse);
  EXPECT_EQ(f.Cell(f.m().target_x / C, f.m().target_y / C), RoamingMouse);
  EXPECT_LE(f.m().tries, 4);
}

TEST(RoamingMouse, PushesFoodOnlyIntoAFreeCell) {
  {
    MouseField f;
    f.Put(9, 10, Food);
    f.StandMouse(10, 10, kLeft);
    f.Step();
    EXPECT_EQ(f.Cell(8, 10), Food);
    EXPECT_EQ(f.Cell(9, 10), RoamingMouse);
    EXPECT_EQ(f.m().heading, kLeft);
    const platform::Image& food = f.g().images.FoodImage;
    EXPECT_EQ(f.Pixel(8 * C + 3, 10 * C + 5), food.pixels[5 * 16 + 3]);
  }
  for (uint8_t behind : {Food, Wall, RoamingMouse}) {
    MouseField f;
    f.Put(9, 10, Food);
    f.Put(8, 10, behind);
    f.StandMouse(10, 10, kLeft);
    f.Step();
    EXPECT_EQ(f.Cell(9, 10), Food) << int{behind};
    EXPECT_EQ(f.m().heading, kDown);
  }
}

// The push goes the way the mouse was heading, also when the food lay on the way it turned to.
TEST(RoamingMouse, FoodFoundAfterATurnIsPushedSideways) {
  MouseField f;
  f.Put(9, 10, Wall);
  f.Put(10, 11, Food);
  f.StandMouse(10, 10, kLeft);
  f.Step();
  EXPECT_EQ(f.Cell(9, 11), Food);
  EXPECT_EQ(f.Cell(10, 11), RoamingMouse);
  EXPECT_EQ(f.m().heading, kDown);
}

TEST(RoamingMouse, HoldsBothCellsWhileWalkingAndFreesTheOneLeft) {
  MouseField f;
  f.StandMouse(10, 10, kRight);
  for (int phase = 1; phase <= 8; ++phase) {
    f.Step();
    EXPECT_EQ(f.Cell(11, 10), RoamingMouse);
    EXPECT_EQ(f.Cell(10, 10), phase < 8 ? RoamingMouse : Free) << "after phase " << phase;
  }
  EXPECT_EQ(f.m().phase, 9);
}

// After a whole cell the sprite stands on the new cell and the old one shows the tile again,
// pixel for pixel: each phase's slice repaints exactly what the sprite uncovered.
TEST(RoamingMouse, RepaintsItsTrailWithTheTileSlices) {
  const struct {
    uint8_t heading;
    int to_column, to_row;
  } cases[] = {{kLeft, 9, 10}, {kRight, 11, 10}, {kUp, 10, 9}, {kDown, 10, 11}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int{c.heading});
    MouseField f;
    f.StandMouse(10, 10, c.heading);
    f.Step(8);
    EXPECT_TRUE(f.ShowsTile(10, 10));
    EXPECT_TRUE(f.ShowsColour(c.to_column, c.to_row, 11));
    f.Step(8);  // on to the next cell, repainting this one
    EXPECT_TRUE(f.ShowsTile(c.to_column, c.to_row));
  }
}

TEST(RoamingMouse, NeverWalksOntoTheOuterRingButCanLeaveIt) {
  for (platform::Card card : {platform::Card::Vga, platform::Card::Ega}) {
    MouseField f(card);
    const int last = f.g().display.LastRow;
    const struct {
      int column, row;
      uint8_t heading;
      bool walks_ahead;
    } cases[] = {
        {1, 10, kLeft, false},        {38, 10, kRight, false}, {10, 1, kUp, false},
        {10, last - 1, kDown, false}, {0, 10, kRight, true},   {39, 10, kLeft, true},
        {10, 0, kDown, true},         {10, last, kUp, true},   {1, 1, kLeft, false},
        {38, last - 1, kDown, false},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.column << "," << c.row << " heading " << int{c.heading});
      kroly::ClearPlayfield(f.g());
      f.StandMouse(c.column, c.row, c.heading);
      f.Step();
      EXPECT_EQ(f.m().heading == c.heading && f.m().tries == 1, c.walks_ahead);
      const int tx = f.m().target_x / C, ty = f.m().target_y / C;
      EXPECT_TRUE(tx >= 1 && tx <= 38 && ty >= 1 && ty <= last - 1);
    }
  }
}

TEST(RoamingMouse, FirstStepOfALevelPlacesAMouseOnAFreeCell) {
  MouseField f;
  for (int col = 0; col < 40; ++col) f.Put(col, 5, Wall);
  f.m().active = false;
  f.Step();
  ASSERT_TRUE(f.m().active);
  EXPECT_EQ(f.Cell(f.m().x / C, f.m().y / C), RoamingMouse);
  EXPECT_NE(f.m().y, 5 * C);
  EXPECT_EQ(f.m().phase, 2);
}

// Mended: placement and giving up are bounded, so a field without room for a mouse does not
// hang the game; the pause, which waits for phase 9, goes on too.
TEST(RoamingMouse, FieldWithoutRoomLeavesNoMouseAndDoesNotHang) {
  {
    MouseField f;
    for (int col = 0; col < 40; ++col)
      for (int row = 0; row <= 28; ++row) f.Put(col, row, Wall);
    f.m().active = false;
    f.Step(3);
    EXPECT_FALSE(f.m().active);
    EXPECT_EQ(f.m().phase, 9);
  }
  {
    MouseField f;  // one free cell, walled in
    for (int col = 0; col < 40; ++col)
      for (int row = 0; row <= 28; ++row) f.Put(col, row, Wall);
    f.Put(20, 20, Free);
    f.m().active = false;
    f.Step(3);
    EXPECT_FALSE(f.m().active);
    EXPECT_EQ(f.m().phase, 9);
    EXPECT_EQ(f.Cell(20, 20), Free);
  }
}

}  // namespace
