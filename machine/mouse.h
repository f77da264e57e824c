// The mouse driver interface: the event handler that turns mouse activity into key codes, the
// menu behaviour, and the GAME 2 steering marker.
#pragma once

#include <cstdint>

namespace kroly {

struct Game;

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
  uint8_t wanted_marker = 19, drawn_marker = 19;
  int16_t columns = 40, rows = 28;
  bool handler_busy = false;
};

bool MouseInit(Game& game, int columns, int rows);
void MouseSetCell(Game& game, int row, int column);
void MouseSetSpeed(Game& game, int horizontal, int vertical);
void MouseSetRanges(Game& game, int min_column, int min_row, int max_column, int max_row);
void MouseReset(Game& game);
void ShowSteeringMarker(Game& game);
void HideSteeringMarker(Game& game);
void PointerDirection(Game& game);
void MouseEvent(Game& game, uint16_t mask, int x, int y);

}  // namespace kroly
