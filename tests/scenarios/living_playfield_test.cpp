// Scenarios of the living playfield through the real program, headless: the treat at the
// sixteenth food, a crash message shown and closed, the roaming mouse walking and eaten, and
// the second level with its walls. The automatic player finds the moments; the program's state
// file, screens and speaker log are the witnesses.
#include "hosts/png.h"
#include "tests/scenarios/scenario.h"

namespace {

using namespace scenario;

// A directive at this millisecond sees the game as the automatic player saw it at `t`.
int64_t Ms(platform::VirtualTime t) {
  // Rounds up to a whole millisecond, since rounding down would place the directive before the
  // moment seen: half a millisecond past 12 becomes 13, while exactly 12 stays 12.
  return platform::WholeMs(t + platform::kUnitsPerMs - 1);
}

// Works in two passes: the automatic player runs the game in this process while the callback notes
// when things happen, then the recorded keys are replayed through the program, which writes its
// state and screen at those times. This relies on the same keys leading to the same game.
TEST(Scenario, TreatAppearsAtTheSixteenthFoodWithItsSoundAndVanishesAfterThirtyTicks) {
  const auto game_dir = MakeTempDir("kroly_play");
  PlayOptions o;
  // The player must leave the treat alone, or it would be eaten before its time runs out.
  o.avoid_treats = true;
  o.stop_ms = 300'000;
  int64_t appeared = -1, last_tick = -1, vanished = -1;
  int length_then = -1;
  const Played played = PlayInProcess(o, game_dir, [&](kroly::Game& g, platform::VirtualTime t) {
    const kroly::ItemState& items = g.items;
    if (appeared < 0 && items.TreatActive == 1) {
      appeared = Ms(t);
      length_then = g.state.BodyLength;
    }
    // Overwritten at each look while the counter is 30, so it ends as the last such moment.
    // Requiring it below keeps a treat that went before tick 30 from counting as timed out.
    if (appeared >= 0 && items.TreatActive == 1 && items.TreatCounter == 30) last_tick = Ms(t);
    if (appeared >= 0 && last_tick >= 0 && items.TreatActive == 0 && vanished < 0) vanished = Ms(t);
    return vanished >= 0;
  });
  // Removed ahead of the assertions, so that a failure does not leave the directory behind.
  std::filesystem::remove_all(game_dir);
  ASSERT_GE(vanished, 0) << "the automatic player never saw a treat come and go";
  EXPECT_EQ(length_then, 16);

  Replay r;
  r.Keys(played.keys);
  r.State(appeared, "appeared.txt");
  r.State(last_tick, "last_tick.txt");
  r.State(vanished, "vanished.txt");
  r.Screenshot(appeared, "treat.png");
  ASSERT_EQ(r.Run(vanished + 2000), 0);

  const State a = RequireState(r.Path("appeared.txt"));
  EXPECT_EQ(a.Get("treat_active"), 1);
  EXPECT_EQ(a.Get("body_length"), 16);
  EXPECT_EQ(a.Get("treat_counter"), 0);
  EXPECT_EQ(a.Count('t'), 1);
  const State l = RequireState(r.Path("last_tick.txt"));
  EXPECT_EQ(l.Get("treat_active"), 1);
  EXPECT_EQ(l.Get("treat_counter"), 30);
  EXPECT_EQ(l.values.at("treat_position"), a.values.at("treat_position"));
  const State v = RequireState(r.Path("vanished.txt"));
  EXPECT_EQ(v.Get("treat_active"), 0);
  EXPECT_EQ(v.Count('t'), 0);

  // "sleck_ok" rises from 50 Hz in steps of 50; "sleckweg" falls from 1100 Hz.
  EXPECT_EQ(r.TonesFrom(appeared, 5), (std::vector<int>{50, 100, 150, 200, 250}));
  // The window opens 5 ms early to catch a first tone that sounds just before the treat is seen
  // gone.
  EXPECT_EQ(r.TonesFrom(vanished - 5, 3), (std::vector<int>{1100, 1050, 1000}));
  std::filesystem::copy_file(r.Path("treat.png"), ScreenshotDir() / "treat_appears.png",
                             std::filesystem::copy_options::overwrite_existing);
}

TEST(Scenario, CrashMessageIsShownAndClosed) {
  const auto game_dir = MakeTempDir("kroly_play");
  PlayOptions o;
  o.steer = false;  // straight on until something stops the serpent
  int64_t shown = -1, closed = -1;
  int lives_then = -1;
  const Played played = PlayInProcess(o, game_dir, [&](kroly::Game& g, platform::VirtualTime t) {
    // A crash message shows as two things together: the idle count at its limit and the graphics
    // gate taken.
    const bool waiting = g.state.IdleSteps >= kroly::kIdleLimit && !g.gates.GraphicsFree;
    if (shown < 0 && waiting) {
      shown = Ms(t);
      lives_then = g.state.Lives;
    }
    // The idle count returns to 0 when the next attempt is set up, which marks the message as
    // closed.
    if (shown >= 0 && closed < 0 && g.state.IdleSteps == 0) closed = Ms(t);
    return closed >= 0;
  });
  std::filesystem::remove_all(game_dir);
  ASSERT_GE(closed, 0);

  Replay r;
  r.Keys(played.keys);
  // Taken 1.2 seconds in, to give the box time to be drawn; the message must still be open then.
  r.Screenshot(shown + 1200, "box.png");
  r.State(shown + 1200, "box.txt");
  r.Screenshot(closed + 50, "after.png");
  r.State(closed + 50, "after.txt");
  ASSERT_EQ(r.Run(closed + 1000), 0);

  const State box = RequireState(r.Path("box.txt"));
  EXPECT_EQ(box.Get("lives"), lives_then);
  EXPECT_EQ(box.Get("lives"), 2);
  EXPECT_GE(box.Get("idle_steps"), 25);
  const State after = RequireState(r.Path("after.txt"));
  EXPECT_EQ(after.Get("lives"), 2);
  EXPECT_EQ(after.Get("idle_steps"), 0) << "the level was set up again";

  std::vector<uint8_t> rgb, rgb_after;
  int w = 0, h = 0;
  ASSERT_TRUE(hosts::ReadPng(r.Path("box.png"), rgb, w, h));
  ASSERT_TRUE(hosts::ReadPng(r.Path("after.png"), rgb_after, w, h));
  // Pixels are three bytes each, row by row. The width comes from the second picture read, so both
  // must be equally wide.
  auto at = [&](const std::vector<uint8_t>& p, int x, int y) {
    return std::vector<uint8_t>(p.begin() + (y * w + x) * 3, p.begin() + (y * w + x) * 3 + 3);
  };
  EXPECT_EQ(at(rgb, 162, 182), at(rgb, 470, 300)) << "the box is filled in one colour";
  EXPECT_NE(at(rgb, 164, 250), at(rgb, 162, 250)) << "with a frame";
  EXPECT_NE(at(rgb_after, 162, 182), at(rgb, 162, 182)) << "the box is gone";
  std::filesystem::copy_file(r.Path("box.png"), ScreenshotDir() / "crash_in_play.png",
                             std::filesystem::copy_options::overwrite_existing);
}

TEST(Scenario, RoamingMouseWalksAndIsEatenForFiftyPoints) {
  const auto game_dir = MakeTempDir("kroly_play");
  PlayOptions o;
  o.prey = Autopilot::Prey::Mouse;
  o.stop_ms = 600'000;
  int64_t seen = -1, later = -1, eaten = -1, caught_ms = -1;
  int points_before = 0, points_after = 0, length_before = 0;
  kroly::Cell first_cell;
  bool was_active = false, caught = false;
  const Played played = PlayInProcess(o, game_dir, [&](kroly::Game& g, platform::VirtualTime t) {
    const kroly::RoamingMouseState& m = g.roaming_mouse;
    // Leaves out the crash message and the menu, where a mouse that disappears has not been eaten.
    const bool playing = g.state.IdleSteps < kroly::kIdleLimit && g.state.MenuResult == 1;
    // Both sightings are taken in phase 9, so they compare like with like; the second also needs a
    // new target cell and more than 2 seconds between.
    if (seen < 0 && m.active && playing && m.phase == 9) {
      seen = Ms(t);
      first_cell = {m.x, m.y};
    }
    if (seen >= 0 && later < 0 && m.active && m.phase == 9 &&
        !(kroly::Cell{m.target_x, m.target_y} == first_cell) && Ms(t) > seen + 2000)
      later = Ms(t);
    // Going from active to inactive is no proof of a meal, so the serpent's target must also be
    // the mouse. was_active still holds the value of the previous look here, which is why it is
    // updated last.
    if (!caught && was_active && !m.active && playing &&
        g.serpent.TargetCode == kroly::RoamingMouse) {
      caught = true;
      caught_ms = Ms(t);
    }
    // The points may follow the catch later, so the end of the meal is taken from them and not
    // from the mouse vanishing.
    if (caught && g.state.Points != points_before) {  // the meal is over
      eaten = Ms(t);
      points_after = g.state.Points;
      return true;
    }
    // Refreshed while the mouse lives and frozen at the catch, so food eaten earlier does not blur
    // the sum: 12 points before must become 62.
    if (m.active && !caught) {
      points_before = g.state.Points;
      length_before = g.state.BodyLength;
    }
    was_active = m.active;
    return false;
  });
  std::filesystem::remove_all(game_dir);
  ASSERT_GE(eaten, 0) << "the automatic player never caught the mouse";
  EXPECT_EQ(points_after, points_before + 50);

  Replay r;
  r.Keys(played.keys);
  r.State(seen, "seen.txt");
  r.State(later, "later.txt");
  r.State(eaten, "eaten.txt");
  ASSERT_EQ(r.Run(eaten + 1000), 0);
  const State s1 = RequireState(r.Path("seen.txt")), s2 = RequireState(r.Path("later.txt"));
  EXPECT_EQ(s1.Get("mouse_active"), 1);
  EXPECT_EQ(s2.Get("mouse_active"), 1);
  EXPECT_NE(s1.values.at("mouse_cell"), s2.values.at("mouse_cell")) << "the mouse walks";
  EXPECT_GE(s1.Count('m'), 1);
  const State e = RequireState(r.Path("eaten.txt"));
  EXPECT_EQ(e.Get("points"), points_before + 50);
  EXPECT_EQ(e.Get("body_length"), length_before) << "a mouse does not lengthen the serpent";
  EXPECT_EQ(e.Get("mouse_active"), 0);
  EXPECT_EQ(e.Count('m'), 0) << "no mouse cell is left behind";
  // The catch sound falls from 2000 Hz in steps of 300, measured from the catch and not from the
  // change of score.
  EXPECT_EQ(r.TonesFrom(caught_ms, 5), (std::vector<int>{2000, 1700, 1400, 1100, 800}));
}

// The player eats its way to the goal of level 1 (over several games if need be); the program
// then sets up level 2 with its walls, in the grid and on the screen.
TEST(Scenario, SecondLevelIsSetUpWithItsWalls) {
  const auto game_dir = MakeTempDir("kroly_play");
  PlayOptions o;
  o.stop_ms = 3'600'000;
  int64_t set_up = -1;
  const Played played = PlayInProcess(o, game_dir, [&](kroly::Game& g, platform::VirtualTime t) {
    // The head is put on its start cell near the end of the set-up.
    if (g.state.Level == 2 && kroly::CellAt(g, kroly::kStartX, kroly::kStartY) == kroly::Head)
      set_up = Ms(t);
    return set_up >= 0;
  });
  std::filesystem::remove_all(game_dir);
  ASSERT_GE(set_up, 0) << "the automatic player did not reach level 2";

  Replay r;
  r.Keys(played.keys);
  r.State(set_up, "level2.txt");
  r.Screenshot(set_up, "level2.png");
  ASSERT_EQ(r.Run(set_up + 1000), 0);
  const State s = RequireState(r.Path("level2.txt"));
  EXPECT_EQ(s.Get("level"), 2);
  ASSERT_EQ(s.grid.size(), 29u);
  // The 40 columns of the top row split into 26 wall cells, a gap of 5 (columns 26 to 30) and 9
  // more wall cells.
  EXPECT_EQ(s.grid[0].substr(0, 26), std::string(26, '#'));
  EXPECT_EQ(s.grid[0].substr(31), std::string(9, '#'));
  EXPECT_EQ(s.grid[0].substr(26, 5).find('#'), std::string::npos) << "the gap in the top wall";
  EXPECT_EQ(s.grid[28].substr(1, 25), std::string(25, '#'));
  for (int row = 1; row <= 5; ++row) EXPECT_EQ(s.grid[row][0], '#');
  for (int row = 6; row <= 22; ++row) EXPECT_NE(s.grid[row][0], '#');
  EXPECT_EQ(s.grid[15][20], 'H');

  std::vector<uint8_t> rgb;
  int w = 0, h = 0;
  ASSERT_TRUE(hosts::ReadPng(r.Path("level2.png"), rgb, w, h));
  auto at = [&](int x, int y) {
    return std::vector<uint8_t>(rgb.begin() + (y * w + x) * 3, rgb.begin() + (y * w + x) * 3 + 3);
  };
  // Bricks 7 pixels long with a joint, on the walls only.
  EXPECT_EQ(at(0, 0), at(6, 0));
  // On the top wall x 0 to 6 is one brick and x 7 the joint, which has the same colour as the
  // joint below the brick at y 3.
  EXPECT_NE(at(6, 0), at(7, 0));
  EXPECT_EQ(at(7, 0), at(0, 3));
  // With 16-pixel cells this is column 39, row 5, the right wall: 624 to 630 is brick and 631 the
  // joint, as 0 to 6 and 7 were.
  EXPECT_EQ(at(624, 80), at(630, 80));
  EXPECT_NE(at(630, 80), at(631, 80));
  std::filesystem::copy_file(r.Path("level2.png"), ScreenshotDir() / "level2_reached.png",
                             std::filesystem::copy_options::overwrite_existing);
}

}  // namespace
