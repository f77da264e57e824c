// The timer interrupt at about 1005 ticks a second: the background sound sequencer, the treat
// sparkle, and the chaining to the previous handler.
#pragma once

#include <cstdint>
#include <string_view>

#include "data/sound_sequences.h"
#include "machine/drawing_gates.h"
#include "machine/sound_switch.h"
#include "platform/checked_array.h"
#include "platform/pc.h"

namespace kroly {

// Where the sparkle is drawn: the item rules show it when the treat is placed and hide it when
// the treat goes.
struct SparkleSpot {
  bool shown = false;
  int16_t x = 0, y = 0;
};

struct TimerState {
  // Timer.
  bool installed = false;
  platform::InterruptHandler previous_handler;
  uint16_t chain_counter = 0;
  uint16_t sparkle_counter = 0;
  uint8_t sparkle_frame = 1;  // the next frame to draw; 8 starts over at 1
  SparkleSpot sparkle_spot;

  // Sequence player.
  bool playing = false;
  uint8_t note_countdown = 0;
  uint8_t play_position = 1;
  platform::CheckedArray<uint16_t, 1, 100> note_list;
  bool busy = false;
};

constexpr uint16_t kTimerDivisor = 0x04A3;  // 1187: about 1005.2 ticks a second

// The handler keeps references to all three states until RestoreTimer.
void InstallTimer(platform::Pc& pc, TimerState& timer, DrawingGates& gates,
                  const SoundSwitch& sound);
void RestoreTimer(platform::Pc& pc, TimerState& timer);
void TimerTick(platform::Pc& pc, TimerState& timer, const DrawingGates& gates,
               const SoundSwitch& sound);
void DrawSparkle(platform::Pc& pc, TimerState& timer);
void PlaySequence(platform::Pc& pc, TimerState& timer, SequenceName sequence);

}  // namespace kroly
