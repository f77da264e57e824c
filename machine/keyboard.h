// Keyboard input: the non-blocking reader that turns a keystroke into a KeyCode, and the
// keyboard's typematic rate, slowed while the game runs.
#pragma once

#include <cstdint>

namespace kroly {

struct Game;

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

uint8_t ReadKeyCode(Game& game);
bool SetTypematic(Game& game, uint8_t value);
bool SendKeyboardByte(Game& game, uint8_t value);

inline bool IsDirection(uint8_t code) {
  return code >= kKeyUp && code <= kKeyRight;
}

}  // namespace kroly
