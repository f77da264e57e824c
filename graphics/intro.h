// The intro: the images are built behind the blanked display, then the title lettering.
#pragma once

namespace kroly {

struct Game;

void PlayIntro(Game& game);
void BlankDisplay(Game& game, int blank);

}  // namespace kroly
