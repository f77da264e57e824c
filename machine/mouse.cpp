#include "machine/mouse.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace kroly {
namespace {

constexpr int kCell = 16;

bool SteeringGame(const MouseState& mouse) {
  return mouse.playfield.steering_game && mouse.playfield.steering_game();
}

bool InsideRange(const MouseState& mouse, int column, int row) {
  return column >= 0 && column < mouse.columns && row >= 0 && row <= mouse.rows;
}

// The marker starts on the first free cell of the diagonal from the given cell. A diagonal
// without one would otherwise lead the search out of the grid, so it ends at the grid's edge
// and the nearest free cell is taken instead (the first in reading order among equals). With
// no free cell anywhere the start cell stays.
void FindMarkerStart(const MouseState& mouse, int& column, int& row) {
  const auto& cell_free = mouse.playfield.cell_free;
  for (int c = column, r = row; InsideRange(mouse, c, r); ++c, ++r) {
    if (cell_free(c, r)) {
      column = c;
      row = r;
      return;
    }
  }
  const int start_column = column, start_row = row;
  int best = -1;
  for (int r = 0; r <= mouse.rows; ++r) {
    for (int c = 0; c < mouse.columns; ++c) {
      if (!cell_free(c, r)) continue;
      const int dc = c - start_column, dr = r - start_row;
      const int distance = dc * dc + dr * dr;
      if (best < 0 || distance < best) {
        best = distance;
        column = c;
        row = r;
      }
    }
  }
}

// Movement of one cell in a menu is an arrow code; up and down win over a sideways move.
void MenuEvent(MouseState& mouse, int column, int row) {
  if (row != mouse.marker_row)
    mouse.MouseCode = row < mouse.marker_row ? 2 : 3;
  else if (column != mouse.marker_column)
    mouse.MouseCode = column < mouse.marker_column ? 4 : 5;
  mouse.pointer_column = mouse.marker_column = static_cast<int16_t>(column);
  mouse.pointer_row = mouse.marker_row = static_cast<int16_t>(row);
  if (!mouse.TextViewMode) return;
  // The help viewer reads characters: Return, and the arrows up and down only while the right
  // button is held. A code it has not read yet is lost here too, as every event filters again.
  const uint8_t highest = mouse.right_latch ? 3 : 1;
  if (mouse.MouseCode > highest) mouse.MouseCode = 0;
  switch (mouse.MouseCode) {
    case 1:
      mouse.MouseCode = 13;
      break;
    case 2:
      mouse.MouseCode = 72;
      break;
    case 3:
      mouse.MouseCode = 80;
      break;
    default:
      break;
  }
}

// The marker follows the pointer onto free cells only, and never while the main program draws.
void MoveMarker(MouseState& mouse, DrawingGates& gates, int column, int row) {
  if (!gates.InterruptDrawAllowed || !gates.GraphicsFree) return;
  if (column == mouse.pointer_column && row == mouse.pointer_row) return;
  if (!mouse.playfield.cell_free(column, row)) return;
  gates.GraphicsFree = false;
  mouse.pointer_column = static_cast<int16_t>(column);
  mouse.pointer_row = static_cast<int16_t>(row);
  PointerDirection(mouse);
  mouse.playfield.draw_marker(mouse.marker_column, mouse.marker_row, 0, mouse.drawn_marker);
  mouse.marker_column = mouse.pointer_column;
  mouse.marker_row = mouse.pointer_row;
  mouse.drawn_marker = mouse.wanted_marker;
  mouse.playfield.draw_marker(mouse.marker_column, mouse.marker_row, 1, mouse.drawn_marker);
  gates.GraphicsFree = true;
}

void HandleEvent(MouseState& mouse, DrawingGates& gates, uint16_t mask, int column, int row) {
  if (mouse.TextViewMode) {
    if (!mouse.right_latch && (mask & platform::kRightPressed)) mouse.right_latch = true;
    if (mask & platform::kRightReleased) mouse.right_latch = false;
  }
  if (!mouse.left_latch && (mask & platform::kLeftPressed)) {
    mouse.left_latch = true;
    mouse.MouseCode = 1;
  }
  if (mask & platform::kLeftReleased) mouse.left_latch = false;
  if (mouse.MenuMode) {
    MenuEvent(mouse, column, row);
    return;
  }
  if (!SteeringGame(mouse) || !mouse.SteeringActive) return;
  MoveMarker(mouse, gates, column, row);
  if (!mouse.right_latch && (mask & platform::kRightPressed)) {
    mouse.right_latch = true;
    mouse.MouseCode = mouse.SteerDirection;
  }
  if (mask & platform::kRightReleased) mouse.right_latch = false;
}

}  // namespace

bool MouseInit(platform::Pc& pc, MouseState& mouse, DrawingGates& gates, int columns, int rows) {
  mouse.columns = static_cast<int16_t>(columns);
  mouse.rows = static_cast<int16_t>(rows);
  mouse.TextViewMode = false;
  // Asking the driver itself: a PC without one answers the reset with 0, never with a call into
  // nowhere.
  const bool present = pc.mouse.Reset() != 0;
  if (present) {
    pc.mouse.SetDoubleSpeedThreshold(kDoubleSpeedThreshold);
    MouseSetRanges(pc, 0, 0, columns - 1, rows);
    MouseSetCell(pc, mouse, 0, 0);
    MouseSetSpeed(pc, 64, 64);
  }
  mouse.left_latch = mouse.right_latch = false;
  mouse.MenuMode = true;
  if (present) {
    MouseSetHandler(pc, kMouseEventMask, [&mouse, &gates](uint16_t mask, uint16_t, int x, int y) {
      MouseEvent(mouse, gates, mask, x, y);
    });
  }
  return present;
}

void MouseSetCell(platform::Pc& pc, MouseState& mouse, int row, int column) {
  if (SteeringGame(mouse) && !mouse.MenuMode) FindMarkerStart(mouse, column, row);
  mouse.pointer_column = mouse.marker_column = static_cast<int16_t>(column);
  mouse.pointer_row = mouse.marker_row = static_cast<int16_t>(row);
  pc.mouse.SetPosition(column * kCell, row * kCell);
}

int MenuPointerRow(const MouseState& mouse) {
  return std::min(20, mouse.rows - 8);
}

void RecentreMouseAtEdge(platform::Pc& pc, MouseState& mouse, int last_row) {
  if (mouse.pointer_column >= 39 || mouse.pointer_column <= 0 || mouse.pointer_row >= last_row ||
      mouse.pointer_row <= 0)
    MouseSetCell(pc, mouse, MenuPointerRow(mouse), 10);
}

void MouseSetSpeed(platform::Pc& pc, int horizontal, int vertical) {
  pc.mouse.SetMickeyRatio(horizontal, vertical);
}

void MouseSetRanges(platform::Pc& pc, int min_column, int min_row, int max_column, int max_row) {
  pc.mouse.SetVerticalRange(min_row * kCell, max_row * kCell);
  pc.mouse.SetHorizontalRange(min_column * kCell, max_column * kCell);
}

void MouseSetHandler(platform::Pc& pc, uint16_t mask, platform::MouseHandler handler) {
  pc.mouse.SetEventHandler(mask, std::move(handler));
}

void MouseReset(platform::Pc& pc) {
  pc.mouse.Reset();
}

void ShowSteeringMarker(MouseState& mouse) {
  mouse.MenuMode = false;
  mouse.wanted_marker = mouse.drawn_marker = kMarkerLeft;
  mouse.playfield.draw_marker(mouse.pointer_column, mouse.pointer_row, 1, kMarkerLeft);
}

// The marker's cell keeps its code: the next level's set-up clears the whole grid.
void HideSteeringMarker(MouseState& mouse, DrawingGates& gates) {
  gates.InterruptDrawAllowed = false;
  mouse.playfield.paint_level_tile(mouse.marker_column, mouse.marker_row);
  mouse.MenuMode = true;
}

// A tie between the two axes goes to the vertical.
void PointerDirection(MouseState& mouse) {
  const PixelCell head = mouse.playfield.head_cell();
  const int px = mouse.pointer_column * kCell, py = mouse.pointer_row * kCell;
  bool vertical = false;
  if (px == head.x) {
    vertical = true;
  } else if (py != head.y) {
    vertical = std::abs(px - head.x) <= std::abs(py - head.y);
  }
  if (vertical) {
    const bool down = py > head.y;
    mouse.SteerDirection = down ? 3 : 2;
    mouse.wanted_marker = down ? kMarkerDown : kMarkerUp;
  } else {
    const bool right = px > head.x;
    mouse.SteerDirection = right ? 5 : 4;
    mouse.wanted_marker = right ? kMarkerRight : kMarkerLeft;
  }
}

// Called by the driver at interrupt time. It does not nest: an event that arrives while it runs
// is dropped.
void MouseEvent(MouseState& mouse, DrawingGates& gates, uint16_t mask, int x, int y) {
  if (mouse.handler_busy) return;
  mouse.handler_busy = true;
  HandleEvent(mouse, gates, mask, x / kCell, y / kCell);
  mouse.handler_busy = false;
}

}  // namespace kroly
