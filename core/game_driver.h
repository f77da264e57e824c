// The game driver: the game-wide state, the set-up of each level attempt and the tick loop
// that paces the play.
#pragma once

#include <cstdint>

namespace kroly {

struct Game;

enum MenuChoice : uint8_t { kMenuRunning = 0, kMenuPlay = 1, kMenuQuit = 2 };

struct GameState {
  uint8_t Level = 1;
  uint8_t Lives = 3;
  int16_t Tempo = 1;
  int32_t Points = 0;
  uint8_t GameMode = 1;  // 1 keyboard steering, 2 mouse steering with the marker
  int16_t BodyLength = 0;
  int16_t BestBodyLength = 0;
  uint8_t IdleSteps = 0;
  uint8_t ReversalUsed = 0;
  // Milliseconds; truncated toward zero at each wait.
  double BaseDelay = 0;
  double StepDelay = 0;
  double StepDecrement = 0;
  double TickExtraDelay = 0;
  uint8_t MenuResult = kMenuRunning;
  uint8_t FirstMenu = 0;
};

// A level attempt ends once IdleSteps reaches this.
constexpr uint8_t kIdleLimit = 25;

void PlayLevel(Game& game);
void SetUpLevel(Game& game);
void RunTicks(Game& game);
void TickInput(Game& game);

// BaseDelay of a level attempt: (400 - 38 tempo - 16 (level - 1)) / 16 ms.
double BaseDelayFor(int tempo, int level);
// A real-valued delay as the millisecond wait takes it.
int WholeMilliseconds(double ms);

}  // namespace kroly
