// Key names of scripts and recordings, and the keys of the PC keyboard they stand for.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hosts {

struct PcKey {
  uint8_t scan = 0;
  uint8_t ch = 0;  // the character without Shift (0 for extended keys)
  uint8_t shifted_ch = 0;
};

// "Esc", "Enter", "Up", "Down", "Left", "Right", "PageUp", "PageDown", "Home", "End", "Insert",
// "Delete", "Backspace", "Tab", "Space", "F1".."F10", "KP0".."KP9", "KPEnter", letters "A".."Z",
// digits "0".."9", and the punctuation keys by their character.
std::optional<PcKey> KeyByName(std::string_view name);
std::string NameOfScan(uint8_t scan);

// A typed code page 437 character: the key and whether Shift is needed. German letters that no
// key of the US layout gives arrive with scan code 0, as the keyboard BIOS hands out composed
// characters.
struct TypedKey {
  uint8_t scan = 0;
  uint8_t ch = 0;
};
TypedKey KeyForCharacter(uint8_t cp437);

}  // namespace hosts
