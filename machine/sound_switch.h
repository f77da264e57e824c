// The S key's sound switch. The keyboard reader flips it; the timer's sequencer, the blocking
// effects and the crash message read it. Every tone is its frequency times SoundFactor, so with
// the sound off a tone is silence of the same length.
#pragma once

#include <cstdint>

#include "platform/pc.h"

namespace kroly {

struct SoundSwitch {
  uint8_t SoundFactor = 1;  // 1 sound on, 0 off
};

inline void Tone(platform::Pc& pc, const SoundSwitch& sound, int hz) {
  pc.Sound(hz * sound.SoundFactor);
}

}  // namespace kroly
