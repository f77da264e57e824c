#include "menus/title_menu.h"

#include "core/game.h"

namespace kroly {

// Stand-in until the title menu is built: Enter (or a click) plays, Esc quits.
void TitleMenu(Game& game, uint8_t) {
  platform::Graph& graph = game.pc.graph;
  graph.ClearDevice();
  graph.SetColor(15);
  graph.OutTextXY(256, 236, "ENTER / ESC");
  game.state.MenuResult = kMenuRunning;
  while (game.state.MenuResult == kMenuRunning) {
    uint8_t code = ReadKeyCode(game.pc, game.keyboard, game.sound);
    if (game.mouse.MousePresent && game.mouse.MouseCode == 1) {
      code = 1;
      game.mouse.MouseCode = 0;
    }
    if (code == kKeyEnter) game.state.MenuResult = kMenuPlay;
    if (code == kKeyEsc) game.state.MenuResult = kMenuQuit;
  }
}

}  // namespace kroly
