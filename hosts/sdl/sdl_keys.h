// What the keyboard BIOS of a PC with a US keyboard makes of a key on the host: the scan code
// (by the key's position, whatever the host's layout) and the character.
#pragma once

#include <SDL_keycode.h>
#include <SDL_scancode.h>

#include <optional>

#include "platform/keyboard.h"

namespace hosts {

// The keystroke of a key pressed with `modifiers` held (SDL_Keymod bits: Shift, Ctrl, Alt,
// Caps Lock, Num Lock). Ctrl and Alt with letters, digits and function keys give the BIOS's
// codes for them; other combinations type as the key alone. nullopt for keys that put nothing
// into the buffer: Shift, Ctrl, Alt, the lock keys and keys a PC keyboard of the time lacks.
std::optional<platform::Keystroke> KeystrokeOf(SDL_Scancode code, uint16_t modifiers);

// Whether the character of the key depends on the host's keyboard layout, so that the text the
// host types for it is the better character.
bool TypesLayoutText(SDL_Scancode code);

}  // namespace hosts
