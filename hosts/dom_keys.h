// What the keyboard BIOS of a PC with a US keyboard makes of a key pressed on a web page. The
// page names the key's place (`code`, whatever the layout) and what the layout types for it
// (`key`: one character, or a name such as "ArrowUp"). Kept free of the browser, so that the
// mapping is tested natively.
#pragma once

#include <optional>
#include <string_view>

#include "platform/keyboard.h"

namespace hosts {

struct DomModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;  // the left Alt; AltGr types the layout's character
};

// The keystroke, scan code by the key's place and character by the layout's text where it types
// one the code page has; with Ctrl or Alt held, the key's US character. nullopt for keys the game's
// keyboard lacks (Shift, Ctrl, the lock keys, the browser's own keys).
std::optional<platform::Keystroke> KeystrokeOfDomKey(std::string_view code, std::string_view key,
                                                     const DomModifiers& modifiers);

}  // namespace hosts
