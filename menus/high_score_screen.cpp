#include "menus/high_score_screen.h"

#include "core/game.h"

namespace kroly {

// Stand-in until the high-score screen is built: no result is entered or shown.
void HighScoreScreen(Game&, int32_t, int16_t, int) {}

}  // namespace kroly
