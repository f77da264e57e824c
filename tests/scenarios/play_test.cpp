// A game of GAME 1 played through the real program: start, steering around the torus, eating,
// the pause and its price, a crash into the own body, Esc, and a replay.
#include <vector>

#include "hosts/png.h"
#include "platform/screen.h"
#include "tests/scenarios/scenario.h"

namespace {

using scenario::Session;
using scenario::State;
using scenario::Steering;

// After Run the level is set up and waits for a direction.
constexpr int64_t kPausedAfterRun = 3400;
constexpr int64_t kFirstKeyAfterRun = 3500;

// Starts a game from the title menu and gives the first direction the plan asks for.
Steering StartGame(Session& session, const scenario::Goal& goal) {
  const int64_t run = scenario::StartFromMenu(session, scenario::kMenuReady);
  const int64_t paused_at = run + kPausedAfterRun, first_key = run + kFirstKeyAfterRun;
  const auto paused = session.Sample(paused_at, paused_at + 1);
  EXPECT_EQ(paused.size(), 1u);
  const State& s = paused.at(0);
  // A level attempt starts paused, the head on the start cell.
  EXPECT_EQ(s.Get("head"), 320);
  EXPECT_EQ(s.Get("head", 1), 240);
  EXPECT_EQ(s.Get("target"), 320);
  EXPECT_EQ(s.Get("target", 1), 240);
  EXPECT_EQ(s.Cell(320, 240), 'H');
  const int direction = scenario::PlanFirstMove(s, goal);
  EXPECT_NE(direction, 0);
  session.Add(first_key, std::string("key ") + scenario::KeyName(direction));
  return Steering(session, first_key, {320, 240});
}

std::function<bool(const State&)> PointsReach(long points) {
  return [points](const State& s) { return s.Get("points") >= points; };
}

TEST(Play, TheSerpentEatsGrowsAndWrapsAroundTheEdges) {
  Session session("eat_and_wrap");
  Steering steering = StartGame(session, scenario::IsFood);
  for (long meal = 1; meal <= 3; ++meal) {
    const auto s = steering.SteerUntil(scenario::IsFood, PointsReach(meal), 60000);
    ASSERT_TRUE(s) << "meal " << meal;
    EXPECT_EQ(s->Get("points"), meal);
    EXPECT_EQ(s->Get("body_length"), meal);
    EXPECT_EQ(s->Get("length"), meal + 1);
    EXPECT_EQ(s->Get("lives"), 3);
  }
  // Now out over an edge: the head leaves one side and the target lies on the other.
  const auto wrapped = steering.SteerUntil(
      scenario::CrossesAnEdge,
      [](const State& s) {
        const long hx = s.Get("head"), hy = s.Get("head", 1);
        const long tx = s.Get("target"), ty = s.Get("target", 1);
        return std::labs(hx - tx) == 624 || std::labs(hy - ty) == scenario::kLastRowY;
      },
      90000);
  ASSERT_TRUE(wrapped);
  EXPECT_EQ(wrapped->Get("lives"), 3);
  // One more sample a move later: the head has arrived on the far side.
  const auto later = session.Sample(wrapped->time_ms + 400, wrapped->time_ms + 401);
  ASSERT_EQ(later.size(), 1u);
  EXPECT_EQ(later[0].Get("lives"), 3);
}

TEST(Play, APauseCostsATenthOfThePoints) {
  Session session("pause");
  Steering steering = StartGame(session, scenario::IsFood);
  const auto fed = steering.SteerUntil(scenario::IsFood, PointsReach(10), 200000);
  ASSERT_TRUE(fed);
  const long points = fed->Get("points");
  const int64_t p = fed->time_ms + 1;
  session.Add(p, "key P");
  const auto paused = session.Sample(p + 500, p + 501);
  ASSERT_EQ(paused.size(), 1u);
  EXPECT_EQ(paused[0].Get("points"), points - points / 10);
  // The serpent stands still while paused.
  const auto still = session.Sample(p + 1500, p + 1501);
  EXPECT_EQ(still.at(0).Get("target"), paused[0].Get("target"));
  EXPECT_EQ(still.at(0).Get("target", 1), paused[0].Get("target", 1));
}

TEST(Play, TurningIntoTheOwnBodyCostsALifeAndRestartsTheLevel) {
  Session session("own_body");
  Steering steering = StartGame(session, scenario::IsFood);
  const auto fed = steering.SteerUntil(scenario::IsFood, PointsReach(2), 60000);
  ASSERT_TRUE(fed);
  // Right after the meal, turn back: the next target is the neck.
  const int back[] = {0, 0, 3, 2, 5, 4};
  const int64_t t = fed->Get("now") + 1;
  session.Add(t, std::string("key ") + scenario::KeyName(back[fed->Get("direction")]));
  const auto crashed = session.Sample(t + 1500, t + 1501);
  ASSERT_EQ(crashed.size(), 1u);
  EXPECT_EQ(crashed[0].Get("lives"), 2);
  EXPECT_EQ(crashed[0].Get("idle_steps"), 25);
  // The crash message waits for a key; Enter goes on with the same level from scratch.
  session.Add(t + 3000, "key Enter");
  const auto again = session.Sample(t + 7000, t + 7001);
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0].Get("lives"), 2);
  EXPECT_EQ(again[0].Get("level"), 1);
  EXPECT_EQ(again[0].Get("length"), 1);
  EXPECT_EQ(again[0].Get("points"), 2);
  EXPECT_EQ(again[0].Get("target"), 320);  // paused on the start cell
  EXPECT_EQ(again[0].Get("target", 1), 240);
}

TEST(Play, EscEndsTheGameAndQuitEndsTheProgram) {
  Session session("esc");
  Steering steering = StartGame(session, scenario::IsFood);
  const auto fed = steering.SteerUntil(scenario::IsFood, PointsReach(1), 60000);
  ASSERT_TRUE(fed);
  const int64_t t = fed->time_ms + 1;
  session.Add(t, "key Esc");
  session.Add(t + 1000, "screenshot menu.png");
  const auto menu = session.Sample(t + 1001, t + 1002);
  ASSERT_EQ(menu.size(), 1u);
  // Back in the title menu, with a fresh game's values.
  EXPECT_EQ(menu[0].Get("points"), 0);
  EXPECT_EQ(menu[0].Get("lives"), 3);
  std::vector<uint8_t> rgb;
  int w = 0, h = 0;
  ASSERT_TRUE(hosts::ReadPng((session.dir() / "menu.png").string(), rgb, w, h));
  ASSERT_EQ(w, 640);
  const size_t bar = (static_cast<size_t>(470) * w + 4) * 3;  // where the status bar was
  EXPECT_EQ(rgb[bar] + rgb[bar + 1] + rgb[bar + 2], 0);
  session.Add(t + 2000, "key Up");  // from the first item up to Quit
  session.Add(t + 2100, "key Enter");
  EXPECT_EQ(session.Run(t + 20000), 0);
  const auto end = session.EndState();
  ASSERT_TRUE(end);
  EXPECT_EQ(end->Get("points"), 0);
}

// The colour a palette index shows with the level palette, as the screenshot has it.
std::array<uint8_t, 3> LevelColour(const platform::Screen& screen, int index) {
  return screen.ColourOf(static_cast<uint8_t>(index));
}

TEST(Play, TheScreenShowsTheBodyTheFoodAndTheStatusBar) {
  Session session("screen");
  Steering steering = StartGame(session, scenario::IsFood);
  const auto fed = steering.SteerUntil(scenario::IsFood, PointsReach(3), 60000);
  ASSERT_TRUE(fed);
  const int64_t t = fed->time_ms;
  const auto shot = session.dir() / "play.png";
  session.Add(t, "screenshot play.png");
  const auto same = session.Sample(t, t + 1);
  ASSERT_EQ(same.size(), 1u);
  const State& s = same[0];
  std::vector<uint8_t> rgb;
  int w = 0, h = 0;
  ASSERT_TRUE(hosts::ReadPng(shot.string(), rgb, w, h));
  ASSERT_EQ(w, 640);
  ASSERT_EQ(h, 480);

  platform::Screen screen;  // the level palette, as the game loads it
  for (int i = 0; i < 16; ++i) screen.palette[i] = static_cast<uint8_t>(i);
  const uint8_t level_palette[15][3] = {{10, 10, 3}, {7, 6, 3},    {3, 4, 3},    {15, 15, 20},
                                        {0, 0, 42},  {30, 30, 40}, {25, 25, 35}, {27, 0, 0},
                                        {47, 0, 0},  {38, 0, 0},   {32, 0, 0},   {42, 40, 10},
                                        {52, 42, 0}, {62, 62, 0},  {57, 57, 57}};
  for (int i = 1; i < 16; ++i)
    screen.registers[i] = {level_palette[i - 1][0], level_palette[i - 1][1],
                           level_palette[i - 1][2]};
  auto pixel = [&](long x, long y) {
    const size_t at = (static_cast<size_t>(y) * w + x) * 3;
    return std::array<uint8_t, 3>{rgb[at], rgb[at + 1], rgb[at + 2]};
  };
  // Colours that play changes (hunger fade, flashes) are left out of the comparison.
  auto steady = [](int colour) { return colour != 9 && colour != 10 && colour != 11; };
  auto expect_picture = [&](long x, long y, int record, const char* what) {
    int compared = 0;
    for (int r = 0; r < 16; ++r)
      for (int c = 0; c < 16; ++c) {
        const int colour = scenario::FixturePixel(record, c, r);
        if (!steady(colour)) continue;
        ++compared;
        ASSERT_EQ(pixel(x + c, y + r), LevelColour(screen, colour))
            << what << " at " << x + c << "," << y + r;
      }
    EXPECT_GT(compared, 100);
  };
  // The tail of the body (record 12), a food item (record 17), the status bar (colour 8).
  const std::vector<long> body = s.Numbers("body");
  ASSERT_GE(body.size(), 2u);
  expect_picture(body[body.size() - 2], body.back(), 12, "body");
  bool food_seen = false;
  for (int row = 0; row < 29 && !food_seen; ++row)
    for (int column = 0; column < 40 && !food_seen; ++column)
      if (s.grid[row][column] == 'f') {
        expect_picture(column * 16, row * 16, 17, "food");
        food_seen = true;
      }
  EXPECT_TRUE(food_seen);
  EXPECT_EQ(pixel(600, 470), LevelColour(screen, 8));
}

TEST(Play, AReplayedScriptGivesTheSameScreensAndState) {
  Session session("replay");
  Steering steering = StartGame(session, scenario::IsFood);
  const auto fed = steering.SteerUntil(scenario::IsFood, PointsReach(2), 60000);
  ASSERT_TRUE(fed);
  auto read = [](const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  std::vector<std::string> first;
  for (int run = 0; run < 2; ++run) {
    const std::vector<std::string> directives = {
        std::to_string(fed->time_ms - 500) + " screenshot a.png",
        std::to_string(fed->time_ms) + " screenshot b.png",
        std::to_string(fed->time_ms + 1) + " state c.state"};
    session.Run(fed->time_ms + 3000, directives,
                "--speaker-log \"" + (session.dir() / "speaker.log").string() + "\"");
    std::vector<std::string> files = {read(session.dir() / "a.png"), read(session.dir() / "b.png"),
                                      read(session.dir() / "c.state"),
                                      read(session.dir() / "end.state"),
                                      read(session.dir() / "speaker.log")};
    for (const auto& f : files) ASSERT_FALSE(f.empty());
    if (run == 0) {
      first = files;
      for (const char* name : {"a.png", "b.png", "c.state", "end.state", "speaker.log"})
        std::filesystem::remove(session.dir() / name);
    } else {
      EXPECT_EQ(files, first);
    }
  }
}

TEST(Play, AMissingSpriteFileEndsWithCodeEighteenAndItsMessage) {
  Session session("no_sprites", 0);
  const auto empty = session.dir() / "empty";
  std::filesystem::create_directories(empty);
  EXPECT_EQ(session.Run(1000, {}, "--data \"" + empty.string() + "\""), 18);
  EXPECT_NE(session.Output("stdout.txt")
                .find("Kann die Datei \"Kroly_fg.ld\" nicht laden --> Programm abgebrochen !"),
            std::string::npos);
}

TEST(Play, AShortSpriteFileEndsWithTheRunTimeReadError) {
  Session session("short_sprites", 38);
  const auto empty = session.dir() / "empty";
  std::filesystem::create_directories(empty);
  EXPECT_EQ(session.Run(1000, {}, "--data \"" + empty.string() + "\""), 100);
  EXPECT_NE(session.Output("stderr.txt").find("Runtime error 100"), std::string::npos);
  EXPECT_EQ(session.Output("stdout.txt").find("Kann die Datei"), std::string::npos);
}

}  // namespace
