// The game driver: level set-up, delays from tempo and level, the tick input with pause and
// reversal, and the level loop.
#include "core/game_driver.h"

#include "core/describe_state.h"
#include "tests/support/game_fixture.h"
#include "program/program.h"

namespace {

using kroly_test::Fixture;

TEST(GameDriver, DelaysFollowTempoAndLevelAndAreTruncatedAtEachWait) {
  struct Case {
    int tempo, level;
    double base;
    int wait;
  };
  // All four cases fit 26 - 2.375 * tempo - level; for tempo 2 and level 3 that is 26 - 4.75 - 3 =
  // 18.25. The fraction stays in the stored delay and is cut off only for the wait itself, giving
  // 18.
  const Case cases[] = {{1, 1, 22.625, 22}, {4, 1, 15.5, 15}, {4, 10, 6.5, 6}, {2, 3, 18.25, 18}};
  for (const Case& c : cases) {
    Fixture f;
    // The level comes first here, while the table lists the tempo first.
    f.SetUpLevel(c.level, c.tempo);
    const auto& g = f.game.state;
    EXPECT_DOUBLE_EQ(g.BaseDelay, c.base) << c.tempo << "/" << c.level;
    EXPECT_DOUBLE_EQ(g.StepDelay, c.base);
    EXPECT_DOUBLE_EQ(g.StepDecrement, c.base / 50);
    EXPECT_EQ(kroly::WholeMilliseconds(g.StepDelay), c.wait);
  }
}

TEST(GameDriver, SetUpLevelStartsPausedWithHeadAndInitialItems) {
  Fixture f;
  f.SetUpLevel(3, 2);
  const auto& g = f.game.state;
  const auto& s = f.game.serpent;
  EXPECT_EQ(f.game.keyboard.LastKeyCode, kroly::kKeyPause);
  EXPECT_EQ(s.HeadCell, (kroly::Cell{320, 240}));
  // Equal cells mean that no move has been chosen yet; the first TickInput picks the target.
  // Length counts the head, BodyLength does not, hence 1 and 0.
  EXPECT_EQ(s.TargetCell, s.HeadCell);
  EXPECT_EQ(s.Length, 1);
  EXPECT_EQ(f.Cell(320, 240), kroly::Head);
  EXPECT_EQ(g.BodyLength, 0);
  EXPECT_EQ(g.IdleSteps, 0);
  EXPECT_EQ(f.game.items.TreatValue, 50);
  EXPECT_TRUE(f.game.gates.InterruptDrawAllowed);
  int poison = 0, food = 0, wall = 0;
  for (auto& column : f.game.playfield.cells)
    for (uint8_t code : column) {
      poison += code == kroly::Poison;
      food += code == kroly::Food;
      wall += code == kroly::Wall;
    }
  EXPECT_EQ(poison, 56);
  EXPECT_EQ(food, 56);
  EXPECT_GT(wall, 0);  // level 3 has walls
  // The head is drawn from its built-in bitmap: row 0 of the left-facing head ends in colour 0
  // at column 12 and is transparent before it.
  EXPECT_EQ(f.Pixel(320 + 12, 240), 0);
}

// The delay follows the corrected values, not the level asked for: 26 - 2.375 * 4 - 1 = 15.5.
TEST(GameDriver, LevelsPastTenReturnToLevelOneAtTheTopTempo) {
  Fixture f;
  f.SetUpLevel(11, 2);
  EXPECT_EQ(f.game.state.Level, 1);
  EXPECT_EQ(f.game.state.Tempo, 4);
  EXPECT_DOUBLE_EQ(f.game.state.BaseDelay, 15.5);
}

TEST(GameDriver, APauseCostsATenthOnlyWithABodyAndTenPoints) {
  struct Case {
    int body_length;
    int32_t points, after;
  };
  // The tenth is an integer division: 1234 loses 123 and 10 loses 1. Nine points are below the
  // limit and stay, as do 100 points without a body.
  const Case cases[] = {{0, 100, 100}, {1, 9, 9}, {1, 10, 9}, {3, 1234, 1111}};
  for (const Case& c : cases) {
    kroly_test::Options o;
    o.script = "20000 key Left\n";  // ends the pause
    Fixture f(o);
    f.SetUpLevel();
    // Brings the clock close to the scripted key but not past it, so that the key arrives while
    // TickInput is waiting in the pause.
    f.WaitUntil(19000);
    f.game.state.BodyLength = static_cast<int16_t>(c.body_length);
    f.game.state.Points = c.points;
    kroly::TickInput(f.game);
    EXPECT_EQ(f.game.state.Points, c.after) << c.body_length << " " << c.points;
    EXPECT_EQ(f.game.serpent.Direction, kroly::kKeyLeft);
    EXPECT_EQ(f.game.serpent.TargetCell, (kroly::Cell{304, 240}));
  }
}

TEST(GameDriver, ThePauseWaitsForADirectionOrEscAndIgnoresOtherKeys) {
  kroly_test::Options o;
  // With polls 44 ms apart, at 20044, 20088, 20132 and 20176, each key has a poll of its own. A
  // second P therefore does not end the pause, and Esc at 20150 is noticed at 20176.
  o.script = "20010 key A\n20060 key Enter\n20100 key P\n20150 key Esc\n";
  Fixture f(o);
  f.SetUpLevel();
  f.WaitUntil(20000);
  kroly::TickInput(f.game);
  EXPECT_EQ(f.game.keyboard.LastKeyCode, kroly::kKeyEsc);
  EXPECT_EQ(f.game.serpent.TargetCell, (kroly::Cell{320, 240}));  // no target on Esc
  // Polls every twice the per-pixel delay: the one after 20150 ms ends the pause.
  EXPECT_EQ(platform::WholeMs(f.pc.Now()), 20000 + 4 * 44);
}

TEST(GameDriver, AKeyWaitingAtTheFirstTickReplacesTheOpeningPause) {
  Fixture f;
  f.SetUpLevel();
  f.PressKey(kroly_test::kScanDown);
  kroly::TickInput(f.game);
  EXPECT_EQ(f.game.serpent.TargetCell, (kroly::Cell{320, 256}));
}

TEST(GameDriver, APendingEnterReversesOnceTheSerpentHasTwoSegments) {
  kroly_test::Options o;
  o.script = "30000 key Up\n";  // ends the pause that follows the reversal
  Fixture f(o);
  f.SetUpLevel();
  kroly::ClearPlayfield(f.game);  // no item next to the tail
  f.game.playfield.cells[20][15] = kroly::Head;
  auto& g = f.game.state;
  auto& s = f.game.serpent;
  f.PressKey(kroly_test::kScanLeft);
  kroly::TickInput(f.game);  // out of the opening pause, target (304, 240)
  // One segment: Enter stays pending.
  f.PressKey(kroly_test::kScanEnter);
  // The state is edited by hand to what a step with one meal would leave: the head at (304, 240)
  // and one segment behind it. Grid indices are pixels divided by 16, so (320, 240) is
  // cells[20][15].
  s.BodyStore[1] = {320, 240};
  f.game.playfield.cells[20][15] = kroly::Body;
  f.game.playfield.cells[19][15] = kroly::Head;
  s.Length = 2;
  g.BodyLength = 1;
  kroly::TickInput(f.game);
  EXPECT_EQ(f.game.keyboard.LastKeyCode, kroly::kKeyEnter);
  EXPECT_EQ(g.ReversalUsed, 0);
  EXPECT_EQ(s.TargetCell, (kroly::Cell{288, 240}));  // still heading left
  // A meal later the same Enter reverses the serpent, and the pause follows.
  s.HeadCell = s.TargetCell;
  // The older segment has to move up before slot 1 is overwritten, or both slots would hold (304,
  // 240). Slot 1 is next to the head and slot Length - 1 is the tail.
  s.BodyStore[2] = s.BodyStore[1];
  s.BodyStore[1] = {304, 240};
  f.game.playfield.cells[19][15] = kroly::Body;
  f.game.playfield.cells[18][15] = kroly::Head;
  s.TargetCell = {288, 240};
  s.Length = 3;
  g.BodyLength = 2;
  f.WaitUntil(29000);
  kroly::TickInput(f.game);
  EXPECT_EQ(g.ReversalUsed, 1);
  // The tail was at (320, 240) with its neighbour to the left, so the new head goes one cell
  // further right. The scripted Up then ends the pause and sets the target 16 pixels higher.
  EXPECT_EQ(s.HeadCell, (kroly::Cell{336, 240}));  // right of the old tail
  EXPECT_EQ(s.Direction, kroly::kKeyUp);
  EXPECT_EQ(s.TargetCell, (kroly::Cell{336, 224}));
}

TEST(GameDriver, ASecondReversalCostsAnEighthAndThenThePausesTenth) {
  kroly_test::Options o;
  o.script = "30000 key Up\n40000 key Down\n";  // end the pauses after the reversals
  Fixture f(o);
  f.SetUpLevel();
  kroly::ClearPlayfield(f.game);
  auto& s = f.game.serpent;
  s.HeadCell = s.TargetCell = {320, 240};
  f.game.playfield.cells[20][15] = kroly::Head;
  // The segments lie at x = 336, 352 and 368, grid columns 21 to 23. BodyStore and the grid both
  // describe the body and must agree.
  for (int k = 1; k <= 3; ++k) {
    s.BodyStore[k] = {static_cast<int16_t>(320 + 16 * k), 240};
    f.game.playfield.cells[20 + k][15] = kroly::Body;
  }
  s.Length = 4;
  f.game.state.BodyLength = 3;
  f.game.state.Points = 800;
  f.WaitUntil(29000);
  f.PressKey(kroly_test::kScanEnter);
  kroly::TickInput(f.game);
  // 800 less its tenth, 80.
  EXPECT_EQ(f.game.state.Points, 720);  // the first reversal is free, the pause is not
  f.WaitUntil(39000);
  f.PressKey(kroly_test::kScanEnter);
  kroly::TickInput(f.game);
  EXPECT_EQ(f.game.state.Points, 567);  // 720 - 90, then 630 - 63
  EXPECT_EQ(f.game.state.ReversalUsed, 1);
}

TEST(GameDriver, DirectionKeysAreDiscardedInGameTwoWhileTheSerpentRuns) {
  Fixture f;
  f.SetUpLevel();
  f.PressKey(kroly_test::kScanLeft);
  kroly::TickInput(f.game);
  // Switched only now, because the Left before it was needed to end the opening pause. The Up that
  // follows meets a moving serpent and is dropped, leaving the direction as it was.
  f.game.state.GameMode = 2;
  f.PressKey(kroly_test::kScanUp);
  kroly::TickInput(f.game);
  EXPECT_EQ(f.game.keyboard.LastKeyCode, kroly::kKeyNone);
  EXPECT_EQ(f.game.serpent.Direction, kroly::kKeyLeft);
}

TEST(GameDriver, InGameTwoADirectionKeyStillEndsThePause) {
  kroly_test::Options o;
  o.script = "20000 key Down\n";
  Fixture f(o);
  f.SetUpLevel();
  f.game.state.GameMode = 2;
  f.WaitUntil(19000);
  kroly::TickInput(f.game);
  EXPECT_EQ(f.game.serpent.Direction, kroly::kKeyDown);
  EXPECT_EQ(f.game.serpent.TargetCell, (kroly::Cell{320, 256}));
}

TEST(GameDriver, RunTicksEndsOnEscWithoutAStep) {
  Fixture f;
  f.SetUpLevel();
  // Esc takes the place of the opening pause code, so RunTicks returns without waiting for a
  // direction.
  f.PressKey(kroly_test::kScanEsc);
  kroly::RunTicks(f.game);
  EXPECT_EQ(f.game.keyboard.LastKeyCode, kroly::kKeyEsc);
  EXPECT_EQ(f.Cell(320, 240), kroly::Head);
  EXPECT_EQ(f.game.state.Lives, 3);
}

TEST(GameDriver, QuitFromTheMenuEndsTheProgramWithCodeZero) {
  Fixture f;
  f.StartUp();
  f.PressKey(kroly_test::kScanUp);  // from the first item up to Quit
  f.PressKey(kroly_test::kScanEnter);
  // GameLoop never returns, so StopOf has to catch the stop that ends the program. Both keys are
  // pressed beforehand, as nothing can be pressed from here once the loop runs.
  auto stop = kroly_test::StopOf([&] { kroly::GameLoop(f.game); });
  EXPECT_EQ(stop.exit_code, 0);
  EXPECT_FALSE(stop.runtime_error);
}

TEST(GameDriver, DescribeStateListsTheValuesAndTheGrid) {
  Fixture f;
  f.SetUpLevel(2, 1);
  const std::string text = kroly::DescribeState(f.game);
  EXPECT_NE(text.find("level 2\nlives 3\ntempo 1\npoints 0\n"), std::string::npos);
  EXPECT_NE(text.find("head 320 240\n"), std::string::npos);
  const auto grid = text.substr(text.find("grid\n") + 5);
  // 29 rows of 40 cells, each row closed by a line end, so cell (column, row) is at row * 41 +
  // column. The head at (320, 240) is column 20, row 15. A wrong size stops the test before the
  // grid is indexed.
  ASSERT_EQ(grid.size(), 29u * 41u);
  EXPECT_EQ(grid.substr(0, 26), std::string(26, '#'));  // level 2's top wall, columns 0..25
  EXPECT_EQ(grid[15 * 41 + 20], 'H');
}

}  // namespace
