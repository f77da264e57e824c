// GAME 2 from the title menu to the high-score file, with the mouse alone where the game lets
// it: chosen by pointer and clicks, steered by the marker and the right button, crash messages
// closed with a click, the name entered into the GAME 2 file, the help text of GAME 2 scrolled
// with the right button held, and the program left through the menu.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/scenarios/scenario.h"

namespace {

using scenario::Session;
using scenario::State;

constexpr long kHeadColumn = 20, kHeadRow = 15;

struct CellPos {
  long column = -1, row = -1;
  bool operator==(const CellPos&) const = default;
};

bool IsMarker(char c) {
  return c == '^' || c == '>' || c == 'v' || c == '<';
}

std::optional<CellPos> MarkerOf(const State& s) {
  for (long r = 0; r < static_cast<long>(s.grid.size()); ++r)
    for (long c = 0; c < static_cast<long>(s.grid[r].size()); ++c)
      if (IsMarker(s.grid[r][c])) return CellPos{c, r};
  return std::nullopt;
}

// The player's hand: tracks where the driver's pointer is, and moves it to a cell. In play one
// mickey is one pixel, and the moves are slow enough never to count double.
class Hand {
 public:
  explicit Hand(Session& session) : session_(session) {}
  void Place(CellPos at) { at_ = at; }
  void MoveTo(int64_t ms, CellPos to, int mickeys_per_cell = 16) {
    session_.Add(ms, "mouse move " + std::to_string((to.column - at_.column) * mickeys_per_cell) +
                         " " + std::to_string((to.row - at_.row) * mickeys_per_cell));
    at_ = to;
  }
  void Click(int64_t ms, const char* button) {
    session_.Add(ms, std::string("mouse down ") + button);
    session_.Add(ms + 40, std::string("mouse up ") + button);
  }

 private:
  Session& session_;
  CellPos at_;
};

// The first state in [from, until) for which `done` holds.
std::optional<State> FirstState(Session& session, int64_t from, int64_t until, int step,
                                const std::function<bool(const State&)>& done) {
  for (const State& s : session.Sample(from, until, step))
    if (done(s)) return s;
  return std::nullopt;
}

// A level attempt is set up once the marker stands on the playfield with the given lives.
std::optional<State> AttemptReady(Session& session, int64_t from, long lives) {
  return FirstState(session, from, from + 15000, 250, [lives](const State& s) {
    return s.Get("lives") == lives && s.Get("mode") == 2 && MarkerOf(s).has_value();
  });
}

char CellOf(const State& s, long column, long row) {
  return s.grid.at(row).at(column);
}

// A route for the first attempt: `along` cells straight up or down, then a turn sideways
// through a food item into the marker, which stands on a free cell further along that row.
struct Route {
  long vertical = 0;  // -1 up, +1 down
  long along = 0;
  long sideways = 0;  // -1 left, +1 right
  long marker_column = 0;
  long row() const { return kHeadRow + vertical * along; }
};

std::optional<Route> FindRoute(const State& s) {
  for (long along = 2; along <= 10; ++along) {
    for (long vertical : {-1L, 1L}) {
      for (long sideways : {1L, -1L}) {
        Route route{vertical, along, sideways, 0};
        bool clear = true;
        for (long k = 1; k <= along; ++k)
          clear = clear && CellOf(s, kHeadColumn, kHeadRow + vertical * k) == '.';
        // The marker that starts the serpent stands beside its column, off its way.
        if (!clear || CellOf(s, kHeadColumn - sideways, route.row() + vertical) != '.') continue;
        bool food = false;
        for (long c = kHeadColumn + sideways; c > 0 && c < 39; c += sideways) {
          const char cell = CellOf(s, c, route.row());
          if (cell == 'f') {
            food = true;
          } else if (cell == '.' && food) {
            route.marker_column = c;
            return route;
          } else if (cell != '.') {
            break;
          }
        }
      }
    }
  }
  return std::nullopt;
}

// A free cell next to the head, and the cell of the marker that steers into it.
std::optional<CellPos> FreeNeighbourOfHead(const State& s) {
  for (CellPos c : {CellPos{kHeadColumn + 1, kHeadRow}, CellPos{kHeadColumn - 1, kHeadRow},
                    CellPos{kHeadColumn, kHeadRow - 1}, CellPos{kHeadColumn, kHeadRow + 1}})
    if (CellOf(s, c.column, c.row) == '.') return c;
  return std::nullopt;
}

TEST(Game2Scenario, ChosenSteeredAndRecordedWithTheMouse) {
  Session session("game2");
  Hand hand(session);

  // Title menu: the pointer starts on row 20, column 10; a cell is 400 mickeys sideways and
  // 200 up or down. Left into the selector, down to GAME 2, click; right back to the items,
  // down three items to Run, click.
  const int64_t menu = scenario::kMenuReady + 100;
  session.Add(menu, "mouse move -400 0");
  session.Add(menu + 200, "mouse move 0 200");
  hand.Click(menu + 400, "left");
  session.Add(menu + 500, "state chosen.state");
  session.Add(menu + 600, "mouse move 400 0");
  for (int i = 0; i < 3; ++i) session.Add(menu + 800 + 200 * i, "mouse move 0 200");
  hand.Click(menu + 1500, "left");

  auto first = AttemptReady(session, menu + 1600, 3);
  ASSERT_TRUE(first) << "no GAME 2 level came up";
  {
    const auto chosen = scenario::ReadState(session.dir() / "chosen.state");
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->Get("mode"), 2);
  }
  // The marker starts on the first free cell of the diagonal from the top-left corner.
  const CellPos start = *MarkerOf(*first);
  EXPECT_EQ(start.column, start.row);
  EXPECT_EQ(CellOf(*first, start.column, start.row), '<');
  for (long k = 0; k < start.column; ++k) EXPECT_NE(CellOf(*first, k, k), '.');

  // Up or down, then a turn sideways through a food item into the marker.
  const auto route = FindRoute(*first);
  ASSERT_TRUE(route) << "no route to a food item on this playfield";
  hand.Place(start);
  const int64_t ready = first->Get("now");
  const CellPos beside{kHeadColumn - route->sideways, route->row() + route->vertical};
  hand.MoveTo(ready + 100, beside);
  hand.Click(ready + 200, "right");
  const long turn_y = 16 * route->row();
  const auto before_turn = FirstState(session, ready + 200, ready + 8000, 8, [&](const State& s) {
    return s.Get("target") == 16 * kHeadColumn && s.Get("target", 1) == turn_y;
  });
  ASSERT_TRUE(before_turn) << "the serpent did not go up or down";
  EXPECT_EQ(before_turn->Get("direction"), route->vertical < 0 ? 2 : 3);
  EXPECT_EQ(CellOf(*before_turn, beside.column, beside.row), route->vertical < 0 ? '^' : 'v');
  const int64_t turn = before_turn->Get("now") + 1;
  hand.MoveTo(turn, {route->marker_column, route->row()});
  hand.Click(turn + 1, "right");

  const auto crashed = FirstState(session, turn, turn + 20000, 50,
                                  [](const State& s) { return s.Get("lives") == 2; });
  ASSERT_TRUE(crashed) << "the serpent never reached the marker";
  EXPECT_EQ(crashed->Get("direction"), route->sideways > 0 ? 5 : 4);
  EXPECT_GT(crashed->Get("points"), 0);
  EXPECT_EQ(crashed->Get("target"), 16 * route->marker_column);
  EXPECT_EQ(crashed->Get("target", 1), turn_y);
  int64_t closed = crashed->Get("now") + 1500;
  hand.Click(closed, "left");

  // Two more attempts, each ended at once by steering into the marker beside the head.
  for (long lives = 2; lives >= 1; --lives) {
    SCOPED_TRACE(lives);
    const auto attempt = AttemptReady(session, closed + 100, lives);
    ASSERT_TRUE(attempt) << "the crash message did not close on a click";
    const auto neighbour = FreeNeighbourOfHead(*attempt);
    ASSERT_TRUE(neighbour);
    hand.Place(*MarkerOf(*attempt));
    const int64_t at = attempt->Get("now") + 100;
    hand.MoveTo(at, *neighbour);
    hand.Click(at + 100, "right");
    const auto lost = FirstState(session, at, at + 4000, 50,
                                 [lives](const State& s) { return s.Get("lives") == lives - 1; });
    ASSERT_TRUE(lost);
    closed = lost->Get("now") + 1500;
    hand.Click(closed, "left");
  }

  // The high-score screen of GAME 2: the name, then a click under the table.
  session.Add(closed + 3000, "type MAUS");
  session.Add(closed + 3100, "key Enter");
  hand.Click(closed + 6000, "left");
  const int64_t help = closed + 9000;
  session.Add(help - 100, "screenshot menu_after_game.png");
  // The help text of GAME 2: the pointer is back on row 20, column 10 of the menu, whose
  // highlight is on its first item again. In the viewer a line takes 100 mickeys.
  hand.Click(help, "left");
  session.Add(help + 1000, "screenshot help_top.png");
  session.Add(help + 1100, "key Down");
  session.Add(help + 1300, "screenshot help_key_down.png");
  session.Add(help + 1400, "key Up");
  session.Add(help + 1600, "mouse move 0 100");  // without the right button: nothing
  session.Add(help + 1800, "screenshot help_no_button.png");
  session.Add(help + 1900, "mouse down right");
  session.Add(help + 2000, "mouse move 0 100");
  session.Add(help + 2200, "mouse move 0 100");
  session.Add(help + 2400, "mouse move 0 -100");
  session.Add(help + 2500, "mouse move 600 0");  // sideways: nothing
  session.Add(help + 2700, "screenshot help_mouse_down.png");
  session.Add(help + 2800, "mouse up right");
  hand.Click(help + 3000, "left");
  // Back in the menu (pointer on row 20 again): one cell up wraps the highlight to Quit.
  session.Add(help + 5000, "mouse move 0 -200");
  session.Add(help + 5200, "screenshot menu_quit.png");
  hand.Click(help + 5400, "left");

  EXPECT_EQ(session.Run(help + 9000), 0) << session.Output("stderr.txt");
  const auto end = session.EndState();
  ASSERT_TRUE(end);
  EXPECT_EQ(end->Get("mode"), 2) << "the game mode lasts for the program run";
  const std::string scores = session.Output("hscore2.kry");
  EXPECT_NE(scores.find("MAUS"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(session.dir() / "hscore1.kry") &&
               session.Output("hscore1.kry").find("MAUS") != std::string::npos);
  const std::string top = session.Output("help_top.png");
  const std::string key_down = session.Output("help_key_down.png");
  ASSERT_FALSE(top.empty());
  EXPECT_NE(top, key_down) << "the help text did not scroll at all";
  EXPECT_EQ(session.Output("help_no_button.png"), top);
  EXPECT_EQ(session.Output("help_mouse_down.png"), key_down);
}

}  // namespace

// Without a mouse the selector keys do nothing: the game stays GAME 1.
TEST(Game2Scenario, APcWithoutAMouseCannotChooseIt) {
  for (const bool mouse : {true, false}) {
    SCOPED_TRACE(mouse);
    Session session(mouse ? "keys_mouse" : "keys_no_mouse");
    if (!mouse) session.options = "--no-mouse";
    int64_t t = scenario::kMenuReady;
    for (const char* key : {"Left", "Down", "Enter", "Right"})
      session.Add(t += 50, std::string("key ") + key);
    session.Add(t + 200, "state menu.state");
    session.Run(t + 500);
    const auto menu = scenario::ReadState(session.dir() / "menu.state");
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->Get("mode"), mouse ? 2 : 1);
  }
}
