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

constexpr std::string_view kSoundSequenceNames[] = {"s_bewegg", "sfuttgfr", "sleckgfr",
                                                    "sleck_ok", "srmanweg", "sfressok",
                                                    "sswnzweg", "sleckweg", "sziel_ok"};

// A sequence's name as the game asks for it. A name written in the code is checked when it is
// compiled, so a misspelt one does not build; a name from elsewhere goes through Unchecked and
// is matched (or not) when it is played.
class SequenceName {
 public:
  consteval SequenceName(const char* name) : text_(name) {
    bool known = false;
    for (std::string_view n : kSoundSequenceNames) known = known || n == text_;
    if (!known) throw "not the name of a sound sequence";
  }
  static constexpr SequenceName Unchecked(std::string_view name) { return SequenceName(name, 0); }
  constexpr std::string_view Text() const { return text_; }

 private:
  constexpr SequenceName(std::string_view name, int) : text_(name) {}
  std::string_view text_;
};

}  // namespace kroly
