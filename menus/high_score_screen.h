// The high-score screen: the HIGHSCORE lettering, the name entry for a result that beats the
// weakest entry of a list, and the two lists of the current game mode side by side.
#pragma once

#include <cstdint>
#include <string_view>

#include "menus/high_score_file.h"

namespace kroly {

struct Game;

// At the end of a game (game_end not 0) the screen is skipped, the screen left untouched, when
// the result enters neither list; from the title menu (game_end 0) it always shows the lists.
// Returns with the screen cleared once the player pressed Enter or clicked the left button.
void HighScoreScreen(Game& game, int32_t points, uint16_t length, int game_end);

// Traces the HIGHSCORE lettering with its beam and fills the letters, in the colours, line
// style and fill the screen has set.
void TraceHighScoreLettering(Game& game);

// The name entry and list update when wanted and the result qualifies, then the table. The file
// handle is open only from just before the prompt until the lists are written back.
void EnterAndShowScores(Game& game, ScoreTable& table, platform::RecordFile& file, int32_t points,
                        uint16_t length, bool entry_wanted, std::string_view file_name);

}  // namespace kroly
