// Start-up, graphics initialisation and shutdown: the machine taken over in a fixed order, the
// per-level screen preparation, and the exit handler that gives everything back.
#pragma once

#include <cstdint>
#include <functional>

namespace kroly {

struct Game;

struct StartupValues {
  uint8_t MachineIsAT = 0;
  int16_t ScreenBottom = 479;
  uint8_t LastRow = 28;
  uint8_t BarOffset = 0;
  uint8_t TextOffset = 0;
  std::function<void()> saved_exit_procedure;
};

// Exit code of a sprite file that cannot be opened.
constexpr int kSpriteFileMissing = 18;

// The program: start-up, then the game loop. Never returns; the program ends through
// platform::ProgramStop.
[[noreturn]] void RunGame(Game& game);
void StartGraphics(Game& game);
void SetDisplayValues(Game& game);
void PrepareLevelScreen(Game& game, int phase);
void ExitHandler(Game& game);

}  // namespace kroly
