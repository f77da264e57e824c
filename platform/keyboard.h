// The keyboard and its BIOS buffer: keystrokes with scan code and character, the typematic
// repeat of the held key, and the keyboard controller ports through which the typematic rate is
// programmed. Pure state: the PC feeds it input and time.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "platform/time.h"

namespace platform {

struct Keystroke {
  uint8_t scan = 0;
  uint8_t ch = 0;
};

// Typematic byte as the keyboard takes it: bits 0-4 rate code, bits 5-6 delay code.
VirtualTime TypematicDelay(uint8_t value);
VirtualTime TypematicPeriod(uint8_t value);

class Keyboard {
 public:
  static constexpr int kBufferSize = 15;
  static constexpr uint8_t kPowerOnTypematic = 0x2B;  // 500 ms, about 10.9 a second

  explicit Keyboard(bool answers_commands = true) : answers_(answers_commands) {}

  // Input from the player. A key down for the key already held is ignored (the host's own
  // repeat); the keyboard makes its own repeats of the last key pressed while it is held.
  void KeyDown(VirtualTime at, uint8_t scan, uint8_t ch);
  void KeyUp(uint8_t scan);
  std::optional<VirtualTime> NextRepeat() const;
  void Repeat();  // the repeat due at NextRepeat()

  bool HasKeystroke() const { return count_ > 0; }
  Keystroke Take();  // precondition: HasKeystroke()

  // The controller: status port 64h (bit 0 output full, bit 1 input full) and data port 60h.
  uint8_t InStatus() const { return response_ ? 0x01 : 0x00; }
  uint8_t InData();
  void OutData(uint8_t value);

  uint8_t typematic() const { return typematic_; }

 private:
  void Push(Keystroke k);

  bool answers_;
  std::array<Keystroke, kBufferSize> buffer_{};
  int head_ = 0, count_ = 0;
  std::optional<Keystroke> held_;
  VirtualTime next_repeat_ = 0;
  uint8_t typematic_ = kPowerOnTypematic;
  bool expecting_typematic_ = false;
  std::optional<uint8_t> response_;
};

}  // namespace platform
