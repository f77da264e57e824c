#include "platform/keyboard.h"

namespace platform {

VirtualTime TypematicDelay(uint8_t value) {
  return UnitsFromMs(250 * (1 + ((value >> 5) & 3)));
}

VirtualTime TypematicPeriod(uint8_t value) {
  // The keyboard's repeat period: (8 + A) * 2^B * 4.17 ms, with A bits 0-2 and B bits 3-4.
  const int a = value & 7;
  const int b = (value >> 3) & 3;
  return (8 + a) * (1 << b) * 417 * kUnitsPerMs / 100;
}

void Keyboard::KeyDown(VirtualTime at, uint8_t scan, uint8_t ch) {
  if (held_ && held_->scan == scan) return;  // the host's own repeat
  held_ = Keystroke{scan, ch};
  next_repeat_ = at + TypematicDelay(typematic_);
  Push(*held_);
}

void Keyboard::KeyUp(uint8_t scan) {
  if (held_ && held_->scan == scan) held_.reset();
}

std::optional<VirtualTime> Keyboard::NextRepeat() const {
  if (!held_) return std::nullopt;
  return next_repeat_;
}

void Keyboard::Repeat() {
  if (!held_) return;
  Push(*held_);
  next_repeat_ += TypematicPeriod(typematic_);
}

void Keyboard::Push(Keystroke k) {
  if (count_ == kBufferSize) return;  // a full buffer drops the keystroke
  buffer_[(head_ + count_) % kBufferSize] = k;
  ++count_;
}

Keystroke Keyboard::Take() {
  if (count_ == 0) return {};
  const Keystroke k = buffer_[head_];
  head_ = (head_ + 1) % kBufferSize;
  --count_;
  return k;
}

uint8_t Keyboard::InData() {
  const uint8_t value = response_.value_or(0);
  response_.reset();
  return value;
}

void Keyboard::OutData(uint8_t value) {
  if (!answers_) {
    response_ = 0xFE;  // resend: the command was not taken
    return;
  }
  if (expecting_typematic_) {
    typematic_ = value & 0x7F;
    expecting_typematic_ = false;
  } else if (value == 0xF3) {
    expecting_typematic_ = true;
  }
  response_ = 0xFA;
}

}  // namespace platform
