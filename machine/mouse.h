// The mouse driver interface: the event handler that turns mouse activity into key codes, the
// menu behaviour, and the GAME 2 steering marker.
#pragma once

#include <cstdint>
#include <functional>

#include "machine/drawing_gates.h"
#include "platform/pc.h"

namespace kroly {

struct MouseState;

// In GAME 2 play the handler needs what only the rules know: the playfield's free cells, the
// marker images and the head cell. The rules hand that over as this step, which the handler
// calls with the pointer's cell; the services floor never sees the game itself.
using MousePlayStep = std::function<void(MouseState& mouse)>;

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
  MousePlayStep play_step;  // set by the rules for GAME 2; empty until the interface is built
};

bool MouseInit(platform::Pc& pc, MouseState& mouse, int columns, int rows);
void MouseSetCell(platform::Pc& pc, MouseState& mouse, int row, int column);
void MouseSetSpeed(platform::Pc& pc, int horizontal, int vertical);
void MouseSetRanges(platform::Pc& pc, int min_column, int min_row, int max_column, int max_row);
void MouseReset(platform::Pc& pc);
void ShowSteeringMarker(MouseState& mouse);
void HideSteeringMarker(MouseState& mouse, DrawingGates& gates);
void PointerDirection(platform::Pc& pc, MouseState& mouse);
void MouseEvent(platform::Pc& pc, MouseState& mouse, uint16_t mask, int x, int y);

}  // namespace kroly
