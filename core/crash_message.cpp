#include "core/crash_message.h"

#include "core/game.h"

namespace kroly {

// Stand-in until the crash messages are built: no animation or box, but the same waits, the
// same draining of early keys and the same wait for the closing code.
void ShowCrashMessage(Game& game, int) {
  game.timer.GraphicsFree = false;
  game.pc.Delay(500 + 9 * 50 + 100);
  while (game.pc.KeystrokeWaiting()) ReadKeyCode(game);
  game.mouse.MouseCode = 0;
  do {
    ReadKeyCode(game);
    if (game.mouse.MousePresent && game.mouse.MouseCode == 1) game.keyboard.LastKeyCode = 1;
  } while (game.keyboard.LastKeyCode == 0);
}

}  // namespace kroly
