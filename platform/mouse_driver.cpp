/*
 * Turns mouse motion and button changes into a pixel position and button bits, then calls the
 * handler directly if its mask includes the event. Position and buttons are updated before the
 * call, so the handler receives the new state. With no mouse present, motion, buttons and reset
 * change nothing, though the setters still store their values.
 */
#include "platform/mouse_driver.h"

#include <algorithm>
#include <cstdlib>

namespace platform {

uint16_t MouseDriver::Reset() {
  if (!present_) return 0;
  handler_ = nullptr;
  mask_ = 0;
  min_x_ = 0, max_x_ = 639, min_y_ = 0, max_y_ = 199;
  x_ = (min_x_ + max_x_ + 1) / 2;
  y_ = (min_y_ + max_y_ + 1) / 2;
  ratio_x_ = 8, ratio_y_ = 16;
  threshold_ = 64;
  rem_x_ = rem_y_ = 0;
  buttons_ = 0;
  return 0xFFFF;
}

void MouseDriver::SetPosition(int x, int y) {
  x_ = x;
  y_ = y;
  rem_x_ = rem_y_ = 0;
  Clamp();
}

void MouseDriver::SetHorizontalRange(int min_x, int max_x) {
  // Reversed bounds are swapped, because std::clamp needs the lower bound first.
  min_x_ = std::min(min_x, max_x);
  max_x_ = std::max(min_x, max_x);
  Clamp();
}

void MouseDriver::SetVerticalRange(int min_y, int max_y) {
  min_y_ = std::min(min_y, max_y);
  max_y_ = std::max(min_y, max_y);
  Clamp();
}

void MouseDriver::SetEventHandler(uint16_t mask, MouseHandler handler) {
  mask_ = mask;
  handler_ = std::move(handler);
}

void MouseDriver::SetMickeyRatio(int horizontal, int vertical) {
  ratio_x_ = std::max(1, horizontal);
  ratio_y_ = std::max(1, vertical);
}

void MouseDriver::SetDoubleSpeedThreshold(int mickeys_per_second) {
  threshold_ = std::max(0, mickeys_per_second);
}

void MouseDriver::Move(VirtualTime at, int dx, int dy) {
  if (!present_ || (dx == 0 && dy == 0)) return;
  // Fast motion counts double: mickeys per second measured over the time since the last motion.
  // Wide arithmetic, so that no motion a host reports can overflow on its way to a pixel.
  const VirtualTime elapsed = std::max<VirtualTime>(at - last_move_, kUnitsPerMs);
  last_move_ = at;
  const int64_t mx = dx, my = dy;
  // One mickey after 10 ms is 100 a second, above the default threshold of 64, so it counts
  // double.
  const int64_t speed = (std::abs(mx) + std::abs(my)) * kUnitsPerSecond / elapsed;
  const int64_t factor = threshold_ > 0 && speed > threshold_ ? 2 : 1;

  rem_x_ += mx * factor * 8;
  rem_y_ += my * factor * 8;
  // Division truncates toward zero and the remainder carries over. At ratio 16, 3 undoubled
  // mickeys make 24: one pixel, with 8 kept for the next motion.
  const int64_t px = rem_x_ / ratio_x_;
  const int64_t py = rem_y_ / ratio_y_;
  rem_x_ -= px * ratio_x_;
  rem_y_ -= py * ratio_y_;
  x_ = static_cast<int>(std::clamp<int64_t>(x_ + px, min_x_, max_x_));
  y_ = static_cast<int>(std::clamp<int64_t>(y_ + py, min_y_, max_y_));
  Notify(kMouseMoved);
}

void MouseDriver::Button(MouseButton button, bool down) {
  if (!present_) return;
  const uint16_t bit = button == MouseButton::Left ? 1 : 2;
  // A repeated press or release changes nothing and raises no event.
  if (down == ((buttons_ & bit) != 0)) return;
  buttons_ = down ? (buttons_ | bit) : (buttons_ & ~bit);
  if (button == MouseButton::Left)
    Notify(down ? kLeftPressed : kLeftReleased);
  else
    Notify(down ? kRightPressed : kRightReleased);
}

void MouseDriver::Notify(uint16_t event) {
  if (handler_ && (mask_ & event)) handler_(event, buttons_, x_, y_);
}

void MouseDriver::Clamp() {
  x_ = std::clamp(x_, min_x_, max_x_);
  y_ = std::clamp(y_, min_y_, max_y_);
}

}  // namespace platform
