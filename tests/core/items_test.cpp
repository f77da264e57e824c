// Food and bonus items: the eating cases, their points and growth, and the schedules.
#include "core/items.h"

#include <utility>

#include "tests/support/game_fixture.h"

namespace {

using kroly::Cell;
using kroly_test::Fixture;

int Count(const Fixture& f, uint8_t code) {
  int n = 0;
  for (auto& column : f.game.playfield.cells)
    for (uint8_t c : column) n += c == code;
  return n;
}

// An empty level (no initial items) with the head at the start cell heading right.
void EmptyField(Fixture& f) {
  kroly::ClearPlayfield(f.game);
  auto& s = f.game.serpent;
  s.HeadCell = s.TargetCell = {320, 240};
  f.game.playfield.cells[20][15] = kroly::Head;
  s.Direction = kroly::kKeyRight;
}

// The next step enters a cell holding `code`, put just ahead of the head.
void StepInto(Fixture& f, uint8_t code) {
  auto& s = f.game.serpent;
  s.HeadCell = s.TargetCell;
  kroly::NextTarget(f.game);
  if (code != kroly::Free) f.game.playfield.cells[s.TargetCell.x / 16][s.TargetCell.y / 16] = code;
  kroly::SerpentStep(f.game);
}

// The cells ahead of a head at the start cell: right along row 15 to column 38, then down
// column 38 around the torus. Food laid there in advance keeps every meal on a known cell and
// every replacement off the way.
std::vector<Cell> PathAhead(int n) {
  std::vector<Cell> path;
  for (int x = 336; x <= 608 && static_cast<int>(path.size()) < n; x += 16)
    path.push_back({static_cast<int16_t>(x), 240});
  for (int i = 1; static_cast<int>(path.size()) < n; ++i)
    path.push_back({608, static_cast<int16_t>((240 + 16 * i) % 464)});
  return path;
}

void LayFood(Fixture& f, int meals) {
  for (Cell c : PathAhead(meals)) f.game.playfield.cells[c.x / 16][c.y / 16] = kroly::Food;
}

// The first note (ticks, Hz) of the sequence last handed to the timer.
std::pair<int, int> FirstNote(const Fixture& f) {
  return {f.game.timer.note_list[1], f.game.timer.note_list[2]};
}

void StepAlong(Fixture& f) {
  auto& s = f.game.serpent;
  s.HeadCell = s.TargetCell;
  s.Direction = s.HeadCell.x >= 608 ? kroly::kKeyDown : kroly::kKeyRight;
  kroly::NextTarget(f.game);
  kroly::SerpentStep(f.game);
}

TEST(Items, FoodGrowsTheSerpentAndScoresOnePoint) {
  Fixture f;
  f.SetUpLevel();
  EmptyField(f);
  f.game.state.IdleSteps = 7;
  f.game.state.StepDelay = 10;
  StepInto(f, kroly::Food);
  const auto& s = f.game.serpent;
  EXPECT_EQ(s.Length, 2);
  EXPECT_EQ(f.game.state.BodyLength, 1);
  EXPECT_EQ(f.game.state.Points, 1);
  EXPECT_EQ(f.game.state.IdleSteps, 0);
  EXPECT_DOUBLE_EQ(f.game.state.StepDelay, f.game.state.BaseDelay);
  EXPECT_EQ(s.BodyStore[1], (Cell{320, 240}));
  EXPECT_EQ(f.Cell(336, 240), kroly::Head);
  EXPECT_EQ(f.Cell(320, 240), kroly::Body);
  EXPECT_EQ(Count(f, kroly::Food), 1);  // the replacement
}

TEST(Items, EveryFourthFoodIsReplacedByPoison) {
  Fixture f;
  f.SetUpLevel();
  EmptyField(f);
  LayFood(f, 12);
  std::vector<int> poison_after;
  for (int meal = 1; meal <= 12; ++meal) {
    StepAlong(f);
    poison_after.push_back(Count(f, kroly::Poison));
  }
  EXPECT_EQ(poison_after, (std::vector<int>{0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3}));
}

TEST(Items, TheSixteenthFoodBringsATreatThatLastsThirtyTicks) {
  Fixture f;
  f.SetUpLevel();
  EmptyField(f);
  LayFood(f, 16);
  for (int meal = 1; meal <= 15; ++meal) StepAlong(f);
  EXPECT_EQ(f.game.items.TreatActive, 0);
  EXPECT_EQ(FirstNote(f), std::make_pair(1, 500));  // an ordinary meal
  StepAlong(f);
  ASSERT_EQ(f.game.items.TreatActive, 1);
  EXPECT_EQ(FirstNote(f), std::make_pair(24, 50));  // the treat's arrival
  const Cell treat = f.game.items.TreatPosition;
  EXPECT_EQ(f.Cell(treat.x, treat.y), kroly::Treat);
  for (int tick = 1; tick <= 30; ++tick) kroly::TreatTick(f.game);
  EXPECT_EQ(f.game.items.TreatActive, 1);
  kroly::TreatTick(f.game);  // the 31st
  EXPECT_EQ(f.game.items.TreatActive, 0);
  EXPECT_EQ(FirstNote(f), std::make_pair(1, 1100));  // the treat's leaving
  EXPECT_EQ(f.Cell(treat.x, treat.y), kroly::Free);
}

TEST(Items, ATreatWithNoFreeCellWaitsForTheNextMeal) {
  Fixture f;
  f.SetUpLevel();
  EmptyField(f);
  for (auto& column : f.game.playfield.cells) column.fill(kroly::Wall);
  f.game.playfield.cells[20][15] = kroly::Head;
  LayFood(f, 2);
  f.game.items.TreatCounter = 15;
  StepAlong(f);  // nowhere to put the replacement or the treat
  EXPECT_EQ(f.game.items.TreatActive, 0);
  EXPECT_EQ(f.game.items.TreatCounter, 15);
  EXPECT_EQ(FirstNote(f), std::make_pair(1, 500));  // an ordinary meal
  f.game.playfield.cells[5][5] = kroly::Free;
  f.game.playfield.cells[6][5] = kroly::Free;  // one for the replacement, one for the treat
  StepAlong(f);
  EXPECT_EQ(f.game.items.TreatActive, 1);
  EXPECT_EQ(f.game.items.TreatCounter, 0);
  EXPECT_EQ(Count(f, kroly::Treat), 1);
  EXPECT_EQ(FirstNote(f), std::make_pair(24, 50));  // the treat's arrival
}

TEST(Items, TreatsAreWorthMoreEachTime) {
  Fixture f;
  f.SetUpLevel(3, 2);
  EmptyField(f);
  f.game.items.TreatActive = 1;
  StepInto(f, kroly::Treat);
  EXPECT_EQ(f.game.state.Points, 50);
  EXPECT_EQ(f.game.items.TreatCounter, 10);
  EXPECT_EQ(f.game.serpent.Length, 1);  // no growth
  EXPECT_EQ(Count(f, kroly::Food), 2);
  f.game.items.TreatActive = 1;
  StepInto(f, kroly::Treat);
  EXPECT_EQ(f.game.state.Points, 130);
}

TEST(Items, TheRoamingMouseIsWorthFiftyAndDoesNotLengthenTheSerpent) {
  Fixture f;
  f.SetUpLevel();
  EmptyField(f);
  auto& mouse = f.game.roaming_mouse;
  mouse.active = true;
  mouse.x = 352;  // walking left from (352, 240) into (336, 240)
  mouse.y = 240;
  mouse.target_x = 336;
  mouse.target_y = 240;
  f.game.playfield.cells[22][15] = kroly::RoamingMouse;
  StepInto(f, kroly::RoamingMouse);
  EXPECT_EQ(f.game.state.Points, 50);
  EXPECT_EQ(f.game.serpent.Length, 1);
  EXPECT_FALSE(mouse.active);
  EXPECT_EQ(f.Cell(336, 240), kroly::Head);
  EXPECT_EQ(f.Cell(352, 240), kroly::Free);  // the other half of the mouse is gone too
}

TEST(Items, GoalsAppearFromLengthOneHundredTwentyEveryTenMore) {
  Fixture f;
  f.SetUpLevel();
  EmptyField(f);
  f.game.state.BodyLength = 118;
  LayFood(f, 13);
  std::vector<int> goals;
  for (int meal = 0; meal < 13; ++meal) {
    StepAlong(f);
    goals.push_back(Count(f, kroly::Goal));
    if (meal == 1) {
      EXPECT_EQ(FirstNote(f), std::make_pair(2, 500));  // the goal's arrival
    }
  }
  // Body lengths 119 .. 131.
  EXPECT_EQ(goals, (std::vector<int>{0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2}));
}

TEST(Items, ReachingTheGoalRaisesLevelAndLives) {
  Fixture f;
  f.SetUpLevel(4, 1);
  EmptyField(f);
  f.game.state.Points = 5;
  StepInto(f, kroly::Goal);
  EXPECT_EQ(f.game.state.Level, 5);
  EXPECT_EQ(f.game.state.Lives, 4);
  EXPECT_EQ(f.game.state.Points, 15);
  EXPECT_EQ(f.game.state.IdleSteps, 25);
}

TEST(Items, TheBonusCycleMovesTheBonusThenTakesTheTail) {
  Fixture f;
  f.SetUpLevel();
  EmptyField(f);
  LayFood(f, 33);
  for (int meal = 1; meal <= 19; ++meal) StepAlong(f);
  EXPECT_EQ(Count(f, kroly::Bonus), 0);
  StepAlong(f);  // the 20th
  EXPECT_EQ(Count(f, kroly::Bonus), 1);
  for (int meal = 21; meal <= 29; ++meal) StepAlong(f);
  EXPECT_EQ(Count(f, kroly::Bonus), 1);
  const int length = f.game.serpent.Length;
  const int body = f.game.state.BodyLength;
  const Cell tail = f.game.serpent.BodyStore[length - 1];
  StepAlong(f);  // the 30th: growth and the tail taken cancel out
  EXPECT_EQ(f.game.serpent.Length, length);
  EXPECT_EQ(f.game.state.BodyLength, body);
  EXPECT_EQ(f.game.items.BonusPosition, tail);
  EXPECT_EQ(f.Cell(tail.x, tail.y), kroly::Bonus);
  EXPECT_EQ(Count(f, kroly::Bonus), 1);
  EXPECT_EQ(f.game.items.BonusCounter, 30);
  for (int meal = 31; meal <= 33; ++meal) StepAlong(f);
  EXPECT_EQ(f.game.items.BonusCounter, 29);  // 31, 32, then back to 29
}

TEST(Items, ABonusHiddenByTheGoalIsStillEaten) {
  Fixture f;
  f.SetUpLevel();
  EmptyField(f);
  f.game.items.BonusCounter = 25;
  f.game.items.BonusPosition = {352, 240};
  f.game.playfield.cells[22][15] = kroly::Bonus;
  f.game.state.BodyLength = 119;
  LayFood(f, 1);
  StepAlong(f);  // length 120: goal, bonus painted over
  EXPECT_EQ(f.Pixel(352 + 4, 240 + 4), kroly_test::FixturePixel(35, 4, 4));
  StepInto(f, kroly::Free);  // into (352, 240), where the bonus still is
  EXPECT_EQ(f.game.state.Points, 1 + 40);
  EXPECT_EQ(f.game.items.BonusCounter, 0);
}

TEST(Items, InGameTwoPoisonIsPushedAwayAndTheNextReplacementSkipped) {
  Fixture f;
  f.SetUpLevel();
  EmptyField(f);
  f.game.state.GameMode = 2;
  LayFood(f, 2);
  StepInto(f, kroly::Poison);
  EXPECT_EQ(f.game.state.Lives, 3);
  EXPECT_EQ(f.Cell(336, 240), kroly::Head);
  EXPECT_EQ(Count(f, kroly::Poison), 1);  // placed elsewhere
  EXPECT_EQ(f.game.items.PoisonSkips, 1);
  StepAlong(f);
  EXPECT_EQ(Count(f, kroly::Food), 0);
  EXPECT_EQ(f.game.items.PoisonSkips, 0);
}

TEST(Items, TheEatingFlashShowsOnlyTheLowSixBits) {
  Fixture f;
  f.SetUpLevel();
  kroly::FlashOn(f.game);
  EXPECT_EQ(f.pc.screen.registers[9].r, 60);
  EXPECT_EQ(f.pc.screen.registers[10].r, 61);
  EXPECT_EQ(f.pc.screen.registers[11].r, 61);
  kroly::FlashOff(f.game);
  EXPECT_EQ(f.pc.screen.registers[10].r, 38);
}

}  // namespace
