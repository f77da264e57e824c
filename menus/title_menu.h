// The title menu: help, tempo, high scores, start and quit, and with a mouse the choice of the
// game mode. Sets MenuResult, Tempo and GameMode.
#pragma once

#include <cstdint>

namespace kroly {

struct Game;

// Kept only while the menu runs.
struct TitleMenuState {
  int item = 1;           // 1 to 5
  int highlight_y = 214;  // top of the item highlight
  int selector = 0;       // 0 items active, 1 or 2 on the GAME 1 or GAME 2 button
  int selector_y = 262;   // top of the game-button highlight
};

enum TitleMenuItem : int { kItemHelp = 1, kItemSpeed, kItemHighscore, kItemRun, kItemQuit };

// `first_menu` 0 draws the menu over the intro's lettering, 1 redraws the whole title screen,
// any other value draws nothing.
void TitleMenu(Game& game, uint8_t first_menu);
void RedrawTitleScreen(Game& game, TitleMenuState& menu);
void MarkGameMode(Game& game, TitleMenuState& menu);

}  // namespace kroly
