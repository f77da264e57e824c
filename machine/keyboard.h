// Keyboard input: the non-blocking reader that turns a keystroke into a KeyCode, and the
// keyboard's typematic rate, slowed while the game runs.
#pragma once

#include <cstdint>

#include "machine/sound_switch.h"
#include "platform/pc.h"

namespace kroly {

enum KeyCode : uint8_t {
  kKeyNone = 0,
  kKeyEnter = 1,
  kKeyUp = 2,
  kKeyDown = 3,
  kKeyLeft = 4,
  kKeyRight = 5,
  kKeyPause = 7,
  kKeyEsc = 8,
};

struct KeyboardState {
  uint8_t LastKeyCode = kKeyNone;
};

constexpr uint8_t kTypematicSlow = 127;   // 1000 ms delay, 2 repeats a second
constexpr uint8_t kTypematicNormal = 42;  // 500 ms delay, 12 repeats a second

// The S key flips the sound switch and gives no code.
uint8_t ReadKeyCode(platform::Pc& pc, KeyboardState& keyboard, SoundSwitch& sound);
bool SetTypematic(platform::Pc& pc, uint8_t value);
bool SendKeyboardByte(platform::Pc& pc, uint8_t value);

inline bool IsDirection(uint8_t code) {
  return code >= kKeyUp && code <= kKeyRight;
}

}  // namespace kroly
