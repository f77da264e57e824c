// The title menu: help, tempo, high scores, start and quit. Sets MenuResult.
#pragma once

#include <cstdint>

namespace kroly {

struct Game;

void TitleMenu(Game& game, uint8_t first_menu);

}  // namespace kroly
