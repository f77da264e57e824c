#include "machine/mouse.h"

namespace kroly {

// Stand-in until the mouse driver interface is built: the game runs on the keyboard alone.
bool MouseInit(platform::Pc&, MouseState& mouse, int columns, int rows) {
  mouse.columns = static_cast<int16_t>(columns);
  mouse.rows = static_cast<int16_t>(rows);
  mouse.TextViewMode = false;
  mouse.MenuMode = true;
  return false;
}

// Stand-in until the mouse driver interface is built.
void MouseSetCell(platform::Pc&, MouseState&, int, int) {}
// Stand-in until the mouse driver interface is built.
void MouseSetSpeed(platform::Pc&, int, int) {}
// Stand-in until the mouse driver interface is built.
void MouseSetRanges(platform::Pc&, int, int, int, int) {}
// Stand-in until the mouse driver interface is built.
void MouseReset(platform::Pc&) {}
// Stand-in until the mouse driver interface is built.
void ShowSteeringMarker(MouseState& mouse) {
  mouse.MenuMode = false;
}
// Stand-in until the mouse driver interface is built.
void HideSteeringMarker(MouseState& mouse, DrawingGates& gates) {
  gates.InterruptDrawAllowed = false;
  mouse.MenuMode = true;
}
// Stand-in until the mouse driver interface is built.
void PointerDirection(platform::Pc&, MouseState&) {}
// Stand-in until the mouse driver interface is built.
void MouseEvent(platform::Pc&, MouseState&, uint16_t, int, int) {}

}  // namespace kroly
