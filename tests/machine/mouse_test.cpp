// The mouse driver interface over the emulated driver: the handler's codes and latches in the
// menus, the help viewer and GAME 2 play, the marker's moves over a small playfield of the
// test's own, the direction rule, and the search for the marker's start cell.
#include "machine/mouse.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "hosts/headless/headless_host.h"
#include "platform/pc.h"

namespace {

using kroly::kMarkerDown;
using kroly::kMarkerLeft;
using kroly::kMarkerRight;
using kroly::kMarkerUp;
using platform::kLeftPressed;
using platform::kLeftReleased;
using platform::kMouseMoved;
using platform::kRightPressed;
using platform::kRightReleased;

// The grid's cell_free accepts kFree alone, so a wall, the head (8), a marker code or another
// nonzero value blocks a cell.
constexpr uint8_t kFree = 0, kWall = 6;
constexpr int kHeadColumn = 20, kHeadRow = 15;

// The driver, the interface, and in place of the rules a grid with a head and a few walls.
struct Mouse {
  // The callbacks capture this and pc is built on host, so a Mouse must stay where it was
  // constructed. A copy's callbacks would still work on the first object's grid.
  explicit Mouse(bool driver = true, int rows = 28)
      : host({}, platform::UnitsFromMs(1'000'000'000)), pc(ConfigWith(driver), host) {
    // The two sizes are counted differently: 40 is the number of columns, but rows is the index of
    // the last row. With rows 20 the pointer may reach y 320, the top of row 20.
    present = kroly::MouseInit(pc, mouse, gates, 40, rows);
    // The marker is drawn only while this gate is open, so it is opened here for all tests, and
    // those about gates close it again.
    gates.InterruptDrawAllowed = true;
    for (auto& column : cells) column.fill(kFree);
    cells[kHeadColumn][kHeadRow] = 8;
    kroly::MousePlayfield& p = mouse.playfield;
    p.steering_game = [this] { return game_mode == 2; };
    p.cell_free = [this](int column, int row) {
      // Row mouse.rows is still inside the grid, hence > and not >=. The first question outside is
      // remembered and makes every later answer "not free", which also keeps the index below
      // within the array.
      if (column < 0 || column >= 40 || row < 0 || row > mouse.rows) outside_asked = true;
      return !outside_asked && cells[column][row] == kFree;
    };
    // A grid_update of 1 stores the marker's code in the cell, and other values free it. Both
    // kinds of call are logged in the same form, such as "20,10:16" for code 16 at column 20, row
    // 10.
    p.draw_marker = [this](int column, int row, int grid_update, uint8_t code) {
      draws.push_back(std::to_string(column) + "," + std::to_string(row) + ":" +
                      std::to_string(code));
      cells[column][row] = grid_update == 1 ? code : kFree;
    };
    // Painting a tile is only logged and leaves the cell as it was, so a test can check what the
    // grid holds afterwards.
    p.paint_level_tile = [this](int column, int row) {
      draws.push_back("tile " + std::to_string(column) + "," + std::to_string(row));
    };
    // The head is given in pixels, not cells: column 20, row 15 becomes 320, 240.
    p.head_cell = [] { return kroly::PixelCell{kHeadColumn * 16, kHeadRow * 16}; };
  }

  // Static, because the constructor calls it while the members are still being initialised.
  static platform::MachineConfig ConfigWith(bool driver) {
    platform::MachineConfig config;
    config.mouse = driver;
    return config;
  }

  // GAME 2 play as a level's set-up leaves it: the marker at the first free cell of the
  // diagonal from the top-left corner.
  void StartSteering() {
    // The order matters. MouseSetCell looks for a free cell only in GAME 2 with MenuMode off, so
    // both are set before it, and ShowSteeringMarker then draws at the cell it found. Without
    // SteeringActive, later moves would leave the marker where it is.
    game_mode = 2;
    mouse.MenuMode = false;
    kroly::MouseSetCell(pc, mouse, 0, 0);
    kroly::ShowSteeringMarker(mouse);
    mouse.SteeringActive = true;
  }

  // Calls the handler directly, past the emulated driver, whose own position does not change. The
  // offsets 5 and 9 put the point inside the cell, so the handler has to reduce pixels to cells:
  // column 10, row 19 arrives as 165, 313.
  void Event(uint16_t mask, int column, int row) {
    kroly::MouseEvent(mouse, gates, mask, column * 16 + 5, row * 16 + 9);
  }

  // Counts by range, which relies on the four marker codes lying together, with Up the lowest and
  // Left the highest.
  int MarkersInGrid() const {
    int n = 0;
    for (const auto& column : cells)
      for (uint8_t c : column) n += c >= kMarkerUp && c <= kMarkerLeft;
    return n;
  }

  // Must stay above pc: members are initialised in the order of their declaration, and pc's
  // constructor takes the host.
  hosts::HeadlessHost host;
  platform::Pc pc;
  kroly::MouseState mouse;
  kroly::DrawingGates gates;
  bool present = false;
  int game_mode = 1;
  // Indexed by column, then row. There are 29 rows because the last row on the taller screen is
  // 28.
  std::array<std::array<uint8_t, 29>, 40> cells{};
  bool outside_asked = false;
  std::vector<std::string> draws;
};

// One mouse event and what the caller finds afterwards. The caller reads the code after every
// event, as the menus and the tick loop do between events.
struct Step {
  const char* what;
  uint16_t mask;
  int column, row;
  // 0 means that the event leaves no code.
  uint8_t code;
  bool left_latch, right_latch;
};

void RunSteps(Mouse& m, const std::vector<Step>& steps) {
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    // Cleared before each event, so that a code left by the step before is not taken for a new
    // one. Motion within the cell, for instance, follows a step that gave 3 and must show 0.
    m.mouse.MouseCode = 0;
    m.Event(s.mask, s.column, s.row);
    EXPECT_EQ(m.mouse.MouseCode, s.code);
    EXPECT_EQ(m.mouse.left_latch, s.left_latch);
    EXPECT_EQ(m.mouse.right_latch, s.right_latch);
  }
}

TEST(MouseHandler, MenuMovesOfOneCellAreArrowsAndTheLeftButtonIsEnterOnce) {
  Mouse m;
  // MouseSetCell takes the row first, then the column, the reverse of Event. The pointer starts at
  // column 10, row 20.
  kroly::MouseSetCell(m.pc, m.mouse, 20, 10);
  // Each step is judged against the cell of the step before, so the steps cannot be reordered
  // freely. From 10,20 to 9,19 both axes change and the result is 2, up: the row goes before the
  // column.
  RunSteps(m, {
                  {"up", kMouseMoved, 10, 19, 2, false, false},
                  {"down", kMouseMoved, 10, 20, 3, false, false},
                  {"left", kMouseMoved, 9, 20, 4, false, false},
                  {"right", kMouseMoved, 10, 20, 5, false, false},
                  {"diagonal up-left gives up", kMouseMoved, 9, 19, 2, false, false},
                  {"diagonal down-right gives down", kMouseMoved, 10, 20, 3, false, false},
                  {"motion within the cell", kMouseMoved, 10, 20, 0, false, false},
                  {"left press", kLeftPressed, 10, 20, 1, true, false},
                  {"left press again, still held", kLeftPressed, 10, 20, 0, true, false},
                  {"left release", kLeftReleased, 10, 20, 0, false, false},
                  {"left press after the release", kLeftPressed, 10, 20, 1, true, false},
                  {"left release", kLeftReleased, 10, 20, 0, false, false},
                  {"right press means nothing in a menu", kRightPressed, 10, 20, 0, false, false},
                  {"right release", kRightReleased, 10, 20, 0, false, false},
              });
  EXPECT_EQ(m.mouse.pointer_column, 10);
  EXPECT_EQ(m.mouse.marker_row, 20);
}

TEST(MouseHandler, HelpViewerGetsReturnAndUpOrDownOnlyWithTheRightButtonHeld) {
  Mouse m;
  // MenuMode is still on after MouseInit, so this also shows that the help viewer's codes go
  // before the menu's: a left click gives 13 here, not 1.
  m.mouse.TextViewMode = true;
  kroly::MouseSetCell(m.pc, m.mouse, 20, 10);
  // 72 and 80 are 0x48 and 0x50, the keyboard's scan codes for Up and Down. The pointer's cell is
  // followed even when a move gives no code, so pressing the right button later does not release a
  // stored-up move.
  RunSteps(m, {
                  {"up without the right button", kMouseMoved, 10, 19, 0, false, false},
                  {"down without the right button", kMouseMoved, 10, 20, 0, false, false},
                  {"left click is Return", kLeftPressed, 10, 20, 13, true, false},
                  {"left release", kLeftReleased, 10, 20, 0, false, false},
                  {"right press", kRightPressed, 10, 20, 0, false, true},
                  {"up while held", kMouseMoved, 10, 19, 72, false, true},
                  {"down while held", kMouseMoved, 10, 20, 80, false, true},
                  {"sideways while held", kMouseMoved, 11, 20, 0, false, true},
                  {"diagonal while held gives down", kMouseMoved, 10, 21, 80, false, true},
                  {"right release", kRightReleased, 10, 21, 0, false, false},
                  {"up after the release", kMouseMoved, 10, 20, 0, false, false},
              });
}

TEST(MouseHandler, HelpViewerLosesAReturnNotReadBeforeTheNextEvent) {
  Mouse m;
  m.mouse.TextViewMode = true;
  kroly::MouseSetCell(m.pc, m.mouse, 20, 10);
  m.Event(kLeftPressed, 10, 20);
  EXPECT_EQ(m.mouse.MouseCode, 13);
  // The release has no code of its own, yet MouseCode goes from 13 to 0, so the handler writes the
  // field on this event too. RunSteps could not show this, as it clears the field itself.
  m.Event(kLeftReleased, 10, 20);
  EXPECT_EQ(m.mouse.MouseCode, 0);
}

TEST(MouseHandler, MenuCodesOverwriteAnUnreadCode) {
  Mouse m;
  kroly::MouseSetCell(m.pc, m.mouse, 20, 10);
  m.Event(kLeftPressed, 10, 20);
  // The unread 1 of the click is replaced by 2 for the move up. A caller that must not miss Enter
  // has to read the code between events.
  m.Event(kMouseMoved, 10, 19);
  EXPECT_EQ(m.mouse.MouseCode, 2);
}

TEST(MouseHandler, SteeringMovesTheMarkerOverFreeCellsAndTheRightButtonSteers) {
  Mouse m;
  m.cells[21][10] = kWall;
  m.StartSteering();
  ASSERT_EQ(m.mouse.marker_column, 0);
  // Seen from the head at 20,15 the corner is 20 columns left and 15 rows up. The horizontal
  // distance is longer, so the marker points left.
  ASSERT_EQ(m.cells[0][0], kMarkerLeft);
  struct Play {
    const char* what;
    uint16_t mask;
    int column, row;
    uint8_t code;
    int marker_column, marker_row;
    uint8_t marker;
  };
  // The distances in the step names are counted from the head at 20,15. At 23,12 they are 3 and 3
  // and the marker points up, while at 24,12 they are 4 and 3 and it points right.
  const std::vector<Play> steps = {
      {"straight above the head", kMouseMoved, 20, 10, 0, 20, 10, kMarkerUp},
      {"right click steers up", kRightPressed, 20, 10, 2, 20, 10, kMarkerUp},
      {"right press again, still held", kRightPressed, 20, 10, 0, 20, 10, kMarkerUp},
      {"right release", kRightReleased, 20, 10, 0, 20, 10, kMarkerUp},
      {"over a wall the marker stays", kMouseMoved, 21, 10, 0, 20, 10, kMarkerUp},
      {"over the head the marker stays", kMouseMoved, 20, 15, 0, 20, 10, kMarkerUp},
      {"three right, three up: a tie is up", kMouseMoved, 23, 12, 0, 23, 12, kMarkerUp},
      {"four right, three up", kMouseMoved, 24, 12, 0, 24, 12, kMarkerRight},
      {"right click steers right", kRightPressed, 24, 12, 5, 24, 12, kMarkerRight},
      {"right release", kRightReleased, 24, 12, 0, 24, 12, kMarkerRight},
      {"three left, three down: a tie is down", kMouseMoved, 17, 18, 0, 17, 18, kMarkerDown},
      {"four left, three down", kMouseMoved, 16, 18, 0, 16, 18, kMarkerLeft},
      {"the left button is Enter in play too", kLeftPressed, 16, 18, 1, 16, 18, kMarkerLeft},
      {"left release", kLeftReleased, 16, 18, 0, 16, 18, kMarkerLeft},
  };
  for (const Play& s : steps) {
    SCOPED_TRACE(s.what);
    m.mouse.MouseCode = 0;
    m.Event(s.mask, s.column, s.row);
    EXPECT_EQ(m.mouse.MouseCode, s.code);
    EXPECT_EQ(m.mouse.marker_column, s.marker_column);
    EXPECT_EQ(m.mouse.marker_row, s.marker_row);
    EXPECT_EQ(m.mouse.drawn_marker, s.marker);
    EXPECT_EQ(m.cells[s.marker_column][s.marker_row], s.marker);
    // Exactly one marker means that each move also freed the cell it left, and that a refused move
    // did not erase the marker.
    EXPECT_EQ(m.MarkersInGrid(), 1);
  }
  // The pointer passed over both cells, so neither drawing nor erasing may have touched them.
  EXPECT_EQ(m.cells[21][10], kWall);
  EXPECT_EQ(m.cells[kHeadColumn][kHeadRow], 8);
}

TEST(MouseHandler, TheMarkerWaitsWhileEitherDrawingGateIsClosed) {
  // Each round closes one gate and opens the other: first GraphicsFree is shut, then
  // InterruptDrawAllowed. Either one alone must hold the marker back.
  for (bool graphics_free : {false, true}) {
    Mouse m;
    m.StartSteering();
    m.gates.GraphicsFree = graphics_free;
    m.gates.InterruptDrawAllowed = !graphics_free;
    m.draws.clear();
    m.Event(kMouseMoved, 20, 10);
    EXPECT_TRUE(m.draws.empty());
    EXPECT_EQ(m.mouse.marker_column, 0);
    EXPECT_EQ(m.mouse.pointer_column, 0) << "the next event compares with the old cell again";
    // A right press draws nothing, so a closed gate does not stop it from giving the direction as
    // its code.
    m.Event(kRightPressed, 20, 10);
    EXPECT_EQ(m.mouse.MouseCode, m.mouse.SteerDirection) << "steering goes on meanwhile";
    m.gates = {};
    m.gates.InterruptDrawAllowed = true;
    // The same position as before still counts as a move, because the old cell was kept while the
    // gate was closed. Had the pointer's cell been updated then, this event would look like no
    // motion and the marker would stay behind.
    m.Event(kMouseMoved, 20, 10);
    EXPECT_EQ(m.mouse.marker_column, 20);
    EXPECT_TRUE(m.gates.GraphicsFree);
  }
}

TEST(MouseHandler, MovingTheMarkerErasesTheOldImageThenDrawsTheNew) {
  Mouse m;
  m.StartSteering();
  // Drops the entry that StartSteering made when it first drew the marker.
  m.draws.clear();
  m.Event(kMouseMoved, 20, 10);
  // The erasing call is passed the old marker's code, 19, together with its cell, and the new
  // image, 16, follows.
  EXPECT_EQ(m.draws, (std::vector<std::string>{"0,0:19", "20,10:16"}));
  EXPECT_EQ(m.cells[0][0], kFree);
}

TEST(MouseHandler, OutsideSteeringOnlyTheLeftButtonCounts) {
  struct Case {
    const char* what;
    int game_mode;
    bool steering_active;
  };
  // Each case breaks one of the two conditions for steering and keeps the other, so a handler that
  // tested only one of them would fail.
  for (const Case& c : {Case{"GAME 1 play", 1, true}, Case{"between GAME 2 levels", 2, false}}) {
    SCOPED_TRACE(c.what);
    Mouse m;
    m.StartSteering();
    m.game_mode = c.game_mode;
    m.mouse.SteeringActive = c.steering_active;
    m.mouse.MouseCode = 0;
    m.Event(kMouseMoved, 20, 10);
    m.Event(kRightPressed, 20, 10);
    EXPECT_EQ(m.mouse.MouseCode, 0);
    EXPECT_EQ(m.mouse.marker_column, 0);
    m.Event(kLeftPressed, 20, 10);
    EXPECT_EQ(m.mouse.MouseCode, 1);
  }
}

TEST(MouseHandler, AnEventWhileTheHandlerRunsIsDropped) {
  Mouse m;
  kroly::MouseSetCell(m.pc, m.mouse, 20, 10);
  // Set by hand to imitate an event that arrives inside the handler. Without it this press would
  // set the latch and give a code.
  m.mouse.handler_busy = true;
  m.Event(kLeftPressed, 10, 19);
  EXPECT_EQ(m.mouse.MouseCode, 0);
  EXPECT_FALSE(m.mouse.left_latch);
  EXPECT_EQ(m.mouse.marker_row, 20);
}

TEST(MouseHandler, TheDriverCallsItWithTheEventsOfItsMask) {
  Mouse m;
  ASSERT_TRUE(m.present);
  kroly::MouseSetCell(m.pc, m.mouse, 20, 10);
  m.pc.mouse.Button(platform::MouseButton::Left, true);
  EXPECT_EQ(m.mouse.MouseCode, 1);
  // The button is released while the handler is still installed, which clears the latch. Otherwise
  // the held latch alone would keep the code at 0 below, and the test would pass even if the reset
  // left the handler in place.
  m.pc.mouse.Button(platform::MouseButton::Left, false);
  kroly::MouseReset(m.pc);
  m.mouse.MouseCode = 0;
  m.pc.mouse.Button(platform::MouseButton::Left, true);
  EXPECT_EQ(m.mouse.MouseCode, 0) << "the reset removes the handler";
}

TEST(MouseInit, SetsRangesRatioAndThresholdOnlyWithADriver) {
  Mouse without(false);
  EXPECT_FALSE(without.present);
  // The mode flags are valid without a driver too, so the menus can read them without asking first
  // whether a mouse is present.
  EXPECT_TRUE(without.mouse.MenuMode);
  EXPECT_FALSE(without.mouse.TextViewMode);

  Mouse m(true, 20);
  ASSERT_TRUE(m.present);
  EXPECT_TRUE(m.mouse.MenuMode);
  EXPECT_EQ(m.pc.mouse.x(), 0);
  EXPECT_EQ(m.pc.mouse.y(), 0);
  // 64 mickeys per 8 pixels, slow enough not to count double.
  m.pc.mouse.Move(platform::UnitsFromMs(1000), 128, 64);
  EXPECT_EQ(m.pc.mouse.x(), 16);
  EXPECT_EQ(m.pc.mouse.y(), 8);
  // Fast motion counts double above 3840 mickeys a second.
  m.pc.mouse.Move(platform::UnitsFromMs(1010), 128, 0);
  // 128 mickeys in 10 ms are 12,800 a second, above the threshold. They count as 256, which is 32
  // pixels, and 16 + 32 = 48.
  EXPECT_EQ(m.pc.mouse.x(), 48);
  // The range ends at the last column and at the last row's top.
  m.pc.mouse.Move(platform::UnitsFromMs(5000), 100000, 100000);
  EXPECT_EQ(m.pc.mouse.x(), 39 * 16);
  EXPECT_EQ(m.pc.mouse.y(), 20 * 16);
}

TEST(MouseSpeed, SetsMickeysPerEightPixels) {
  Mouse m;
  kroly::MouseSetCell(m.pc, m.mouse, 20, 10);
  // The horizontal value comes first. 400 mickeys at 200 per 8 pixels and 200 mickeys at 100 per 8
  // pixels are both 16 pixels.
  kroly::MouseSetSpeed(m.pc, 200, 100);
  m.pc.mouse.Move(platform::UnitsFromMs(2000), -400, 200);  // one cell each way
  EXPECT_EQ(m.pc.mouse.x(), 9 * 16);
  EXPECT_EQ(m.pc.mouse.y(), 21 * 16);
}

// On the 350-line screen the menus' usual row 20 is the range's last row.
TEST(MenuPointerRow, LeavesRoomToMoveDownOnBothScreens) {
  for (int rows : {28, 20}) {
    SCOPED_TRACE(rows);
    Mouse m(true, rows);
    m.mouse.TextViewMode = true;
    kroly::MouseSetCell(m.pc, m.mouse, kroly::MenuPointerRow(m.mouse), 10);
    // Both results leave eight rows below the pointer: 28 - 20 and 20 - 12.
    EXPECT_EQ(m.mouse.pointer_row, rows == 28 ? 20 : 12);
    // The help viewer gives up and down only while the right button is held, so without this press
    // the move below would give no code.
    m.pc.mouse.Button(platform::MouseButton::Right, true);
    kroly::MouseSetSpeed(m.pc, 255, 50);
    // At 50 mickeys per 8 pixels, 100 mickeys are 16 pixels, exactly one row.
    m.pc.mouse.Move(platform::UnitsFromMs(2000), 0, 100);
    EXPECT_EQ(m.mouse.MouseCode, 80) << "one line down";
  }
}

TEST(PointerDirection, PointsFromTheHeadAlongTheLongerAxisAndTiesGoVertical) {
  struct Case {
    int dc, dr;
    uint8_t direction, marker;
  };
  // With the pointer on the head itself, 0,0, the result is up. Otherwise the sign of the longer
  // distance decides, and for equal distances the sign of the row.
  const Case cases[] = {
      {0, -1, 2, kMarkerUp},    {0, 5, 3, kMarkerDown},  {0, 0, 2, kMarkerUp},
      {1, 0, 5, kMarkerRight},  {-7, 0, 4, kMarkerLeft}, {3, -3, 2, kMarkerUp},
      {-3, 3, 3, kMarkerDown},  {3, 3, 3, kMarkerDown},  {-3, -3, 2, kMarkerUp},
      {4, -3, 5, kMarkerRight}, {-4, 3, 4, kMarkerLeft}, {2, -5, 2, kMarkerUp},
  };
  Mouse m;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dc) + "," + std::to_string(c.dr));
    // The pointer's cell is written directly, so the rule is tested without events, gates or free
    // cells.
    m.mouse.pointer_column = static_cast<int16_t>(kHeadColumn + c.dc);
    m.mouse.pointer_row = static_cast<int16_t>(kHeadRow + c.dr);
    kroly::PointerDirection(m.mouse);
    EXPECT_EQ(m.mouse.SteerDirection, c.direction);
    EXPECT_EQ(m.mouse.wanted_marker, c.marker);
  }
}

TEST(MouseSetCell, InPlayTheMarkerStartsOnTheFirstFreeCellOfTheDiagonal) {
  Mouse m;
  m.cells[0][0] = kWall;
  // Not a wall, but any value other than kFree blocks the cell, so the search goes on to 2,2.
  m.cells[1][1] = 2;
  m.StartSteering();
  EXPECT_EQ(m.mouse.marker_column, 2);
  EXPECT_EQ(m.mouse.marker_row, 2);
  // The driver's own position is moved along with the marker, so the next motion starts from the
  // marker's cell and not from the corner.
  EXPECT_EQ(m.pc.mouse.x(), 32);
  EXPECT_EQ(m.pc.mouse.y(), 32);
  EXPECT_EQ(m.cells[2][2], kMarkerLeft);
  EXPECT_EQ(m.draws.back(), "2,2:19");
}

TEST(MouseSetCell, ABlockedDiagonalGivesTheNearestFreeCellInsideTheGrid) {
  struct Case {
    const char* what;
    int rows;
    std::vector<std::pair<int, int>> free;
    int column, row;
  };
  // In the first case 3,1 and 1,3 are equally far from the corner, and the one in the upper row is
  // expected. The second puts the only free cell in the last row, which the search must still
  // include. With nothing free, the requested cell 0,0 is kept although it is blocked.
  const Case cases[] = {
      {"VGA", 28, {{30, 5}, {3, 1}, {1, 3}}, 3, 1},
      {"EGA, whose last row is 20", 20, {{25, 20}}, 25, 20},
      {"no free cell at all", 28, {}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Mouse m(true, c.rows);
    for (auto& column : m.cells) column.fill(kWall);
    for (auto [column, row] : c.free) m.cells[column][row] = kFree;
    m.game_mode = 2;
    m.mouse.MenuMode = false;
    kroly::MouseSetCell(m.pc, m.mouse, 0, 0);
    // The fixture calls every cell blocked after one question outside the grid, so this check
    // tells such a question apart from a wrong choice of cell.
    EXPECT_FALSE(m.outside_asked);
    EXPECT_EQ(m.mouse.marker_column, c.column);
    EXPECT_EQ(m.mouse.marker_row, c.row);
  }
}

TEST(MouseSetCell, InMenusAndInGame1ThereIsNoSearch) {
  for (bool menu : {true, false}) {
    Mouse m;
    // The requested cell is blocked on purpose: a search would move the pointer away from it.
    m.cells[10][20] = kWall;
    // Each round leaves one reason not to search: MenuMode in GAME 2, then GAME 1 with MenuMode
    // off.
    m.game_mode = menu ? 2 : 1;
    m.mouse.MenuMode = menu;
    kroly::MouseSetCell(m.pc, m.mouse, 20, 10);
    EXPECT_EQ(m.mouse.pointer_column, 10);
    EXPECT_EQ(m.mouse.pointer_row, 20);
    EXPECT_EQ(m.pc.mouse.x(), 160);
    EXPECT_EQ(m.pc.mouse.y(), 320);
  }
}

TEST(HideSteeringMarker, PaintsTheTileOverTheMarkerAndKeepsItsCode) {
  Mouse m;
  m.StartSteering();
  m.Event(kMouseMoved, 20, 10);
  kroly::HideSteeringMarker(m.mouse, m.gates);
  // With the gate closed, a later mouse event cannot draw the marker over the tile.
  EXPECT_FALSE(m.gates.InterruptDrawAllowed);
  EXPECT_TRUE(m.mouse.MenuMode);
  EXPECT_EQ(m.draws.back(), "tile 20,10");
  // Only the picture is covered. The grid still holds the marker's code, so the cell does not
  // count as free.
  EXPECT_EQ(m.cells[20][10], kMarkerUp);
}

}  // namespace
