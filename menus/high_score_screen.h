// The high-score screen after a game: name entry for a qualifying result and the two lists.
#pragma once

#include <cstdint>

namespace kroly {

struct Game;

void HighScoreScreen(Game& game, int32_t points, int16_t length, int game_end);

}  // namespace kroly
