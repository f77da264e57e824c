// The program: start-up in a fixed order, the outer loop of title menu, game and high-score
// screen, and the exit handler that gives the machine back.
#pragma once

namespace kroly {

struct Game;

// Start-up, then the game loop. Never returns; the program ends through platform::ProgramStop.
[[noreturn]] void RunGame(Game& game);
[[noreturn]] void GameLoop(Game& game);
void ExitHandler(Game& game);

}  // namespace kroly
