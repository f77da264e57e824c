// The mouse driver interface: the event handler that turns mouse activity into key codes, the
// menu behaviour, and the GAME 2 steering marker.
#pragma once

#include <cstdint>
#include <functional>

#include "machine/drawing_gates.h"
#include "platform/pc.h"

namespace kroly {

// The marker's cell codes, one per direction it points; the playfield holds the same codes.
constexpr uint8_t kMarkerUp = 16, kMarkerRight = 17, kMarkerDown = 18, kMarkerLeft = 19;

struct PixelCell {
  int x = 0, y = 0;
};

// In GAME 2 play the handler needs what only the rules know: the game mode, the playfield's
// free cells, the marker images, the level's tile and the serpent's head. The rules hand it
// over as these callbacks, so the services floor never sees the game itself.
struct MousePlayfield {
  std::function<bool()> steering_game;  // GameMode is 2
  std::function<bool(int column, int row)> cell_free;
  // The marker image for `code` put in XOR over the cell; grid_update 1 enters the code into
  // the playfield, 0 makes the cell free.
  std::function<void(int column, int row, int grid_update, uint8_t code)> draw_marker;
  std::function<void(int column, int row)> paint_level_tile;
  std::function<PixelCell()> head_cell;
};

struct MouseState {
  bool MousePresent = false;
  uint8_t MouseCode = 0;
  uint8_t SteerDirection = 4;
  bool MenuMode = false;
  bool TextViewMode = false;
  bool SteeringActive = false;
  int16_t pointer_column = 0, pointer_row = 0;
  int16_t marker_column = 0, marker_row = 0;
  bool left_latch = false, right_latch = false;
  uint8_t wanted_marker = kMarkerLeft, drawn_marker = kMarkerLeft;
  int16_t columns = 40, rows = 28;
  bool handler_busy = false;
  MousePlayfield playfield;
};

// The event mask the handler asks for: motion and both buttons pressed and released.
constexpr uint16_t kMouseEventMask = 0x1F;
constexpr int kDoubleSpeedThreshold = 3840;  // mickeys per second

// Returns whether a driver answered. The handler it installs keeps references to the mouse
// state and the gates until MouseReset.
bool MouseInit(platform::Pc& pc, MouseState& mouse, DrawingGates& gates, int columns, int rows);
void MouseSetCell(platform::Pc& pc, MouseState& mouse, int row, int column);
// The row on which the menus keep the pointer, with room to move every way: row 20, or on the
// 350-line screen, where row 20 is the range's last and the pointer could not move down, row 12.
int MenuPointerRow(const MouseState& mouse);
// The menus keep the pointer away from the edges of its range, so that it always has room to
// move: at an edge it goes back to the menus' row, column 10.
void RecentreMouseAtEdge(platform::Pc& pc, MouseState& mouse, int last_row);
void MouseSetSpeed(platform::Pc& pc, int horizontal, int vertical);
void MouseSetRanges(platform::Pc& pc, int min_column, int min_row, int max_column, int max_row);
void MouseSetHandler(platform::Pc& pc, uint16_t mask, platform::MouseHandler handler);
void MouseReset(platform::Pc& pc);
void ShowSteeringMarker(MouseState& mouse);
void HideSteeringMarker(MouseState& mouse, DrawingGates& gates);
void PointerDirection(MouseState& mouse);
void MouseEvent(MouseState& mouse, DrawingGates& gates, uint16_t mask, int x, int y);

}  // namespace kroly
