// The timer interrupt at about 1005 ticks a second: the background sound sequencer, the treat
// sparkle, the chaining to the previous handler, and the drawing gates that keep interrupt-time
// drawing off the main program's drawing.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/checked_array.h"
#include "platform/pc.h"

namespace kroly {

struct Game;

struct TimerState {
  // Shared bytes.
  uint8_t SoundFactor = 1;  // 1 sound on, 0 off; every tone is its frequency times this
  bool GraphicsFree = true;
  bool InterruptDrawAllowed = false;

  // Timer.
  bool installed = false;
  platform::InterruptHandler previous_handler;
  uint16_t chain_counter = 0;
  uint16_t sparkle_counter = 0;
  uint8_t sparkle_frame = 1;  // the next frame to draw; 8 starts over at 1

  // Sequence player.
  bool playing = false;
  uint8_t note_countdown = 0;
  uint8_t play_position = 1;
  CheckedArray<uint16_t, 1, 100> note_list;
  bool busy = false;
};

constexpr uint16_t kTimerDivisor = 0x04A3;  // 1187: about 1005.2 ticks a second

void InstallTimer(Game& game);
void RestoreTimer(Game& game);
void TimerTick(Game& game);
void DrawSparkle(Game& game);
void PlaySequence(Game& game, std::string_view name);
void GuardedPutImage(Game& game, int x, int y, const platform::Image& image, int mode);
void GuardedSetRGBPalette(Game& game, int colour, int red, int green, int blue);

}  // namespace kroly
