// The status bar below the playfield: level, lives, length, points and tempo.
#pragma once

#include <cstdint>
#include <string>

namespace kroly {

struct Game;

// Top edge of the bar and the top row of its text.
int StatusBarTop(const Game& game);
int StatusTextRow(const Game& game);

void DrawStatusBarFrame(Game& game);  // draws the empty bar and captures StatusBarImage
void UpdateStatusValues(Game& game);
std::string IntToText(int16_t value);

}  // namespace kroly
