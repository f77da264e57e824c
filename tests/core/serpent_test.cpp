// The serpent step: targets on the torus, the move animation, growth, reversal, collisions.
#include "core/serpent.h"

#include "data/head_bitmaps.h"
#include "tests/support/game_fixture.h"

namespace {

using kroly::Cell;
using kroly_test::Fixture;
using kroly_test::Options;

// A level attempt out of its opening pause with the serpent heading `direction` from `head`.
void Aim(Fixture& f, Cell head, uint8_t direction) {
  auto& s = f.game.serpent;
  f.game.playfield.cells[s.HeadCell.x / 16][s.HeadCell.y / 16] = kroly::Free;
  s.HeadCell = s.TargetCell = head;
  f.game.playfield.cells[head.x / 16][head.y / 16] = kroly::Head;
  s.Direction = direction;
  f.game.keyboard.LastKeyCode = direction;
  kroly::NextTarget(f.game);
}

// Lays a straight body from the head's neighbour in picture direction `away` (1 left, 2 right,
// 3 up, 4 down), `segments` cells long.
void LayBody(Fixture& f, int away, int segments) {
  auto& s = f.game.serpent;
  Cell c = s.HeadCell;
  for (int k = 1; k <= segments; ++k) {
    c.x += away == 1 ? -16 : away == 2 ? 16 : 0;
    c.y += away == 3 ? -16 : away == 4 ? 16 : 0;
    s.BodyStore[k] = c;
    f.game.playfield.cells[c.x / 16][c.y / 16] = kroly::Body;
  }
  s.Length = static_cast<uint16_t>(segments + 1);
  f.game.state.BodyLength = static_cast<int16_t>(segments);
}

TEST(Serpent, TargetsWrapAroundTheTorus) {
  struct Case {
    platform::Card card;
    Cell head;
    uint8_t direction;
    Cell target;
    int frame_table, head_index;
  };
  const auto vga = platform::Card::Vga, ega = platform::Card::Ega;
  const Case cases[] = {
      {vga, {0, 240}, kroly::kKeyLeft, {624, 240}, 1, 1},
      {vga, {624, 240}, kroly::kKeyRight, {0, 240}, 2, 2},
      {vga, {320, 0}, kroly::kKeyUp, {320, 448}, 5, 3},
      {ega, {320, 0}, kroly::kKeyUp, {320, 320}, 5, 3},
      {vga, {320, 448}, kroly::kKeyDown, {320, 0}, 4, 4},
      {ega, {320, 320}, kroly::kKeyDown, {320, 0}, 4, 4},
      {vga, {320, 16}, kroly::kKeyUp, {320, 0}, 3, 3},
      {vga, {320, 240}, kroly::kKeyRight, {336, 240}, 2, 2},
  };
  for (const Case& c : cases) {
    Options o;
    o.card = c.card;
    Fixture f(o);
    f.SetUpLevel();
    Aim(f, c.head, c.direction);
    const auto& s = f.game.serpent;
    EXPECT_EQ(s.TargetCell, c.target) << c.head.x << "," << c.head.y << " dir " << +c.direction;
    EXPECT_EQ(s.FrameTable, c.frame_table);
    EXPECT_EQ(s.HeadImageIndex, c.head_index);
    EXPECT_EQ(s.HeadSprite, c.head_index);
  }
}

TEST(Serpent, FrameOffsetsSlideTheHeadIntoTheTarget) {
  EXPECT_EQ(kroly::FrameOffset(1, 1).dx, 15);
  EXPECT_EQ(kroly::FrameOffset(2, 1).dx, -15);
  EXPECT_EQ(kroly::FrameOffset(3, 4).dy, 12);
  EXPECT_EQ(kroly::FrameOffset(4, 4).dy, -12);
  for (int table = 1; table <= 5; ++table) {
    EXPECT_EQ(kroly::FrameOffset(table, 16).dx, 0);
    EXPECT_EQ(kroly::FrameOffset(table, 16).dy, 0);
  }
  for (int frame = 1; frame <= 16; ++frame) EXPECT_EQ(kroly::FrameOffset(5, frame).dy, 0);
}

TEST(Serpent, AnOrdinaryMoveAnimatesSixteenFramesAndLeavesTheTileBehindALoneHead) {
  Fixture f;
  f.SetUpLevel();
  Aim(f, {320, 240}, kroly::kKeyLeft);
  const auto before = f.pc.Now();
  uint8_t leaving = 0xFF;  // the old cell's code halfway through, seen from the timer interrupt
  f.pc.SetIntVec(8, [&] {
    if (leaving == 0xFF && f.pc.Now() >= before + platform::UnitsFromMs(100))
      leaving = f.Cell(320, 240);
  });
  kroly::SerpentStep(f.game);
  EXPECT_EQ(leaving, kroly::VacatedHead);
  const auto& g = f.game.state;
  EXPECT_EQ(platform::WholeMs(f.pc.Now() - before), 16 * 22);
  EXPECT_EQ(f.Cell(304, 240), kroly::Head);
  EXPECT_EQ(f.Cell(320, 240), kroly::Free);
  EXPECT_EQ(g.IdleSteps, 1);
  EXPECT_EQ(g.TickExtraDelay, 0);
  EXPECT_DOUBLE_EQ(g.StepDelay, 22.625 - 22.625 / 50);
  EXPECT_EQ(f.game.items.FadeRed, 46);
  EXPECT_EQ(f.game.items.FadeGreen, 1);
  EXPECT_EQ(f.pc.screen.registers[9].r, 46);
  EXPECT_EQ(f.pc.screen.registers[9].g, 1);
  // The old cell shows the level tile (record 35 for level 1).
  EXPECT_EQ(f.Pixel(320 + 5, 240 + 7), kroly_test::FixturePixel(35, 5, 7));
}

TEST(Serpent, TrailStripsPaintTheOldCellLineByLineBehindTheSlidingHead) {
  Fixture f;
  f.SetUpLevel();
  Aim(f, {320, 240}, kroly::kKeyLeft);
  LayBody(f, 2, 2);
  // The screen as it stands during the wait of frame 9, seen from the timer interrupt.
  std::vector<uint8_t> seen;
  const auto frame9 = f.pc.Now() + platform::UnitsFromMs(8 * 22 + 2);
  f.pc.SetIntVec(8, [&] {
    if (seen.empty() && f.pc.Now() >= frame9) seen = f.pc.screen.pixels;
  });
  kroly::SerpentStep(f.game);
  ASSERT_FALSE(seen.empty());
  auto at = [&](int x, int y) { return seen[static_cast<size_t>(y) * 640 + x]; };
  // Strip s (row s - 1 of record 37, stood upright) lies on column 336 - s of the old cell.
  for (int strip = 1; strip <= 8; ++strip)
    for (int i = 0; i < 16; ++i)
      ASSERT_EQ(at(336 - strip, 240 + i), kroly_test::FixturePixel(37, i, strip - 1))
          << "strip " << strip << " pixel " << i;
  // The head of frame 9 stands 7 pixels short of the target cell.
  const auto& bitmap = kroly::HeadBitmaps()[0];
  EXPECT_EQ(at(304 + 7 + 12, 240), bitmap[12]);
}

TEST(Serpent, TheHeadSpriteIsWrittenThroughDisplayMemoryWithTransparency) {
  Fixture f;
  f.StartUp();
  f.pc.graph.ClearDevice();
  for (int x = 100; x < 116; ++x)
    for (int y = 50; y < 66; ++y) f.pc.graph.PutPixel(x, y, 7);
  const auto& bitmap = kroly::HeadBitmaps()[0];
  kroly::DrawHeadSprite(f.game.pc, f.game.display, 100, 50, 16, 16, bitmap.data());
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 16; ++c) {
      const uint8_t b = bitmap[r * 16 + c];
      ASSERT_EQ(f.Pixel(100 + c, 50 + r), b == kroly::kTransparent ? 7 : b) << c << "," << r;
    }
  // Beyond the right edge nothing is drawn; rows above the top are left out.
  kroly::DrawHeadSprite(f.game.pc, f.game.display, 625, 50, 16, 16, bitmap.data());
  kroly::DrawHeadSprite(f.game.pc, f.game.display, -3, 50, 16, 16, bitmap.data());
  kroly::DrawHeadSprite(f.game.pc, f.game.display, 200, -15, 16, 16, bitmap.data());
  EXPECT_EQ(f.Pixel(639, 50 + 15), 0);
  EXPECT_EQ(f.Pixel(200 + 12, 0), bitmap[15 * 16 + 12]);
}

TEST(Serpent, TheUpWrapKeepsEveryFrameOnTheTargetCell) {
  Fixture f;
  f.SetUpLevel();
  Aim(f, {320, 0}, kroly::kKeyUp);
  f.pc.graph.SetFillStyle(platform::kSolidFill, 6);
  f.pc.graph.Bar(0, 465, 639, 479);  // the status bar must stay untouched
  kroly::SerpentStep(f.game);
  for (int x = 320; x < 336; ++x)
    for (int y = 465; y < 480; ++y) ASSERT_EQ(f.Pixel(x, y), 6);
  EXPECT_EQ(f.Cell(320, 448), kroly::Head);
}

TEST(Serpent, TurningBackIntoTheNeckIsAnOwnBodyCrash) {
  Options o;
  o.script = "20000 key Enter\n";  // closes the crash message
  Fixture f(o);
  f.SetUpLevel();
  Aim(f, {320, 240}, kroly::kKeyRight);
  LayBody(f, 2, 1);  // the neck is to the right
  kroly::SerpentStep(f.game);
  EXPECT_EQ(f.game.state.Lives, 2);
  EXPECT_EQ(f.game.state.IdleSteps, 25);
  EXPECT_EQ(f.game.keyboard.LastKeyCode, kroly::kKeyEnter);
  EXPECT_EQ(f.Cell(336, 240), kroly::Body);  // nothing moved
}

TEST(Serpent, CrashesCostALifeAndEndTheAttempt) {
  struct Case {
    uint8_t obstacle;
    int idle_after;
  };
  const Case cases[] = {{kroly::Wall, 25}, {kroly::Poison, 26}, {kroly::Body, 25}};
  for (const Case& c : cases) {
    Options o;
    o.script = "30000 key Esc\n";
    Fixture f(o);
    f.SetUpLevel();
    Aim(f, {320, 240}, kroly::kKeyDown);
    f.game.playfield.cells[20][16] = c.obstacle;
    kroly::SerpentStep(f.game);
    EXPECT_EQ(f.game.state.Lives, 2) << +c.obstacle;
    EXPECT_EQ(f.game.state.IdleSteps, c.idle_after);
    EXPECT_EQ(f.game.keyboard.LastKeyCode, kroly::kKeyEsc);
    EXPECT_EQ(f.Cell(320, 256), c.obstacle);
  }
}

TEST(Serpent, TheTwentyFifthIdleMoveIsCompletedThenTheSerpentStarves) {
  Options o;
  o.script = "30000 key P\n";
  Fixture f(o);
  f.SetUpLevel();
  Aim(f, {320, 240}, kroly::kKeyLeft);
  f.game.state.IdleSteps = 24;
  kroly::SerpentStep(f.game);
  EXPECT_EQ(f.Cell(304, 240), kroly::Head);
  EXPECT_EQ(f.game.state.IdleSteps, 25);
  EXPECT_EQ(f.game.state.Lives, 2);
  EXPECT_EQ(f.game.items.FadeRed, 47);
  EXPECT_EQ(f.pc.screen.registers[9].r, 47);  // colours back after the message
  EXPECT_EQ(f.pc.screen.registers[10].r, 38);
}

TEST(Serpent, TheBodyFollowsTheHead) {
  Fixture f;
  f.SetUpLevel();
  Aim(f, {320, 240}, kroly::kKeyUp);
  LayBody(f, 4, 3);  // body below the head: (320,256) (320,272) (320,288)
  kroly::SerpentStep(f.game);
  const auto& s = f.game.serpent;
  EXPECT_EQ(s.BodyStore[1], (Cell{320, 240}));
  EXPECT_EQ(s.BodyStore[2], (Cell{320, 256}));
  EXPECT_EQ(s.BodyStore[3], (Cell{320, 272}));
  EXPECT_EQ(f.Cell(320, 224), kroly::Head);
  EXPECT_EQ(f.Cell(320, 240), kroly::Body);
  EXPECT_EQ(f.Cell(320, 288), kroly::Free);
  // The former head cell shows the body picture, the freed tail the tile.
  EXPECT_EQ(f.Pixel(320 + 3, 240 + 9), kroly_test::FixturePixel(12, 3, 9));
  EXPECT_EQ(f.Pixel(320 + 3, 288 + 9), kroly_test::FixturePixel(35, 3, 9));
}

TEST(Serpent, ReversalPutsTheHeadNextToTheTailInTheFixedOrder) {
  struct Case {
    Cell head;
    int body_away;              // body laid from the head in this direction
    std::vector<Cell> blocked;  // cells around the tail made walls
    Cell new_head;
    int head_index;
  };
  const Case cases[] = {
      // Tail at (320,288): right of it is free.
      {{320, 240}, 4, {}, {336, 288}, 2},
      {{320, 240}, 4, {{336, 288}}, {304, 288}, 1},
      {{320, 240}, 4, {{336, 288}, {304, 288}}, {320, 304}, 4},
      // Everything but above blocked: the head goes above the tail whatever is there.
      {{320, 240}, 4, {{336, 288}, {304, 288}, {320, 304}}, {320, 272}, 3},
      // Tail in column 0: its left neighbour is column 39.
      {{48, 96}, 1, {}, {624, 96}, 1},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.SetUpLevel();
    kroly::ClearPlayfield(f.game);
    Aim(f, c.head, kroly::kKeyUp);
    LayBody(f, c.body_away, 3);
    for (Cell b : c.blocked) f.game.playfield.cells[b.x / 16][b.y / 16] = kroly::Wall;
    const Cell old_neck = f.game.serpent.BodyStore[1];
    kroly::ReverseSerpent(f.game);
    const auto& s = f.game.serpent;
    EXPECT_EQ(s.HeadCell, c.new_head) << c.new_head.x << "," << c.new_head.y;
    EXPECT_EQ(s.TargetCell, c.new_head);
    EXPECT_EQ(s.HeadImageIndex, c.head_index);
    EXPECT_EQ(s.Length, 4);
    EXPECT_EQ(s.BodyStore[3], old_neck);  // the old neck is the new tail
    EXPECT_EQ(f.Cell(c.head.x, c.head.y), kroly::Free);
    EXPECT_EQ(f.Cell(c.new_head.x, c.new_head.y), kroly::Head);
    EXPECT_EQ(f.game.keyboard.LastKeyCode, kroly::kKeyPause);
  }
}

TEST(Serpent, OnlyTheSecondReversalCostsAnEighth) {
  Fixture f;
  f.SetUpLevel();
  Aim(f, {320, 240}, kroly::kKeyUp);
  LayBody(f, 4, 3);
  f.game.state.Points = 800;
  kroly::ReverseSerpent(f.game);
  EXPECT_EQ(f.game.state.Points, 800);
  EXPECT_EQ(f.game.state.ReversalUsed, 1);
  kroly::ReverseSerpent(f.game);
  EXPECT_EQ(f.game.state.Points, 700);
}

TEST(Serpent, TheSerpentCanGrowPastTwoHundredAndFiftyFiveCells) {
  Fixture f;
  f.SetUpLevel();
  kroly::ClearPlayfield(f.game);
  auto& s = f.game.serpent;
  // A serpent of 300 cells snaking over rows 0..7, head at the end of row 7.
  int k = 299;
  for (int row = 0; row < 8 && k >= 0; ++row)
    for (int i = 0; i < 40 && k >= 0; ++i, --k) {
      const int column = row % 2 == 0 ? i : 39 - i;
      const Cell c{static_cast<int16_t>(column * 16), static_cast<int16_t>(row * 16)};
      if (k == 0) {
        s.HeadCell = s.TargetCell = c;
        f.game.playfield.cells[column][row] = kroly::Head;
      } else {
        s.BodyStore[k] = c;
        f.game.playfield.cells[column][row] = kroly::Body;
      }
    }
  s.Length = 300;
  f.game.state.BodyLength = 299;
  const Cell head = s.HeadCell;
  f.game.playfield.cells[head.x / 16][head.y / 16 + 1] = kroly::Food;
  s.Direction = kroly::kKeyDown;
  kroly::NextTarget(f.game);
  kroly::SerpentStep(f.game);
  EXPECT_EQ(s.Length, 301);
  EXPECT_EQ(f.game.state.BodyLength, 300);
  EXPECT_EQ(s.BodyStore[1], head);
  EXPECT_EQ(s.BodyStore[300], (Cell{0, 0}));  // the tail stayed
}

}  // namespace
