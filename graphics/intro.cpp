#include "graphics/intro.h"

#include "core/game.h"
#include "graphics/sprites.h"
#include "platform/video.h"

namespace kroly {

void BlankDisplay(Game& game, int blank) {
  platform::Registers regs;
  regs.ax = static_cast<uint16_t>(0x1200 | (blank & 0xFF));
  regs.bx = 0x0036;
  game.pc.Int10(regs);
}

// Stand-in until the intro is built: the images are made behind the blanked display, without
// the title lettering.
void PlayIntro(Game& game) {
  BlankDisplay(game, 1);
  BuildSprites(game);
  game.pc.graph.ClearDevice();
  BlankDisplay(game, 0);
}

}  // namespace kroly
