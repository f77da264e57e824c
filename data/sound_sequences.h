// The nine background note lists that the timer interrupt plays, keyed by their eight-character
// names.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace kroly {

struct SoundSequence {
  std::string_view name;
  bool priority;
  // (duration in ticks, frequency in Hz) pairs, then a 0 word.
  std::span<const int16_t> words;
};

// Ordinary sequences first ("s_bewegg", "sfuttgfr"), then the seven priority ones in the order
// in which a request is matched against them.
std::span<const SoundSequence> SoundSequences();
// Nullptr for a name that is none of the nine.
const SoundSequence* FindSoundSequence(std::string_view name);

}  // namespace kroly
