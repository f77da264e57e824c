#include "machine/mouse.h"

#include "core/game.h"

namespace kroly {

// Stand-in until the mouse driver interface is built: the game runs on the keyboard alone.
bool MouseInit(Game& game, int columns, int rows) {
  game.mouse.columns = static_cast<int16_t>(columns);
  game.mouse.rows = static_cast<int16_t>(rows);
  game.mouse.TextViewMode = false;
  game.mouse.MenuMode = true;
  return false;
}

// Stand-in until the mouse driver interface is built.
void MouseSetCell(Game&, int, int) {}
// Stand-in until the mouse driver interface is built.
void MouseSetSpeed(Game&, int, int) {}
// Stand-in until the mouse driver interface is built.
void MouseSetRanges(Game&, int, int, int, int) {}
// Stand-in until the mouse driver interface is built.
void MouseReset(Game&) {}
// Stand-in until the mouse driver interface is built.
void ShowSteeringMarker(Game& game) {
  game.mouse.MenuMode = false;
}
// Stand-in until the mouse driver interface is built.
void HideSteeringMarker(Game& game) {
  game.timer.InterruptDrawAllowed = false;
  game.mouse.MenuMode = true;
}
// Stand-in until the mouse driver interface is built.
void PointerDirection(Game&) {}
// Stand-in until the mouse driver interface is built.
void MouseEvent(Game&, uint16_t, int, int) {}

}  // namespace kroly
