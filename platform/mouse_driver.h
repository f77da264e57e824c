// The resident mouse driver: pointer position in pixels from the mouse's mickeys, ranges,
// mickey-to-pixel ratio, double-speed threshold, and the event handler it calls.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/host.h"
#include "platform/time.h"

namespace platform {

// Event mask bits handed to the handler.
constexpr uint16_t kMouseMoved = 1, kLeftPressed = 2, kLeftReleased = 4, kRightPressed = 8,
                   kRightReleased = 16;

using MouseHandler = std::function<void(uint16_t mask, uint16_t buttons, int x, int y)>;

class MouseDriver {
 public:
  explicit MouseDriver(bool present) : present_(present) {}

  // Function 0: 0 when no mouse is there, 0xFFFF otherwise. Also removes the handler and puts
  // the pointer in the middle of the default ranges.
  uint16_t Reset();
  void SetPosition(int x, int y);
  void SetHorizontalRange(int min_x, int max_x);
  void SetVerticalRange(int min_y, int max_y);
  void SetEventHandler(uint16_t mask, MouseHandler handler);
  void SetMickeyRatio(int horizontal, int vertical);  // mickeys per 8 pixels
  void SetDoubleSpeedThreshold(int mickeys_per_second);
  int x() const { return x_; }
  int y() const { return y_; }
  uint16_t buttons() const { return buttons_; }
  bool present() const { return present_; }
  // The game listens to the mouse: it has an event handler in place.
  bool claimed() const { return handler_ != nullptr && mask_ != 0; }

  // Input from the player, at virtual time `at`; calls the handler when its mask asks.
  void Move(VirtualTime at, int dx_mickeys, int dy_mickeys);
  void Button(MouseButton button, bool down);

 private:
  void Notify(uint16_t event);
  void Clamp();

  bool present_;
  int x_ = 320, y_ = 100;
  int min_x_ = 0, max_x_ = 639, min_y_ = 0, max_y_ = 199;
  int ratio_x_ = 8, ratio_y_ = 16;
  int threshold_ = 64;
  int64_t rem_x_ = 0, rem_y_ = 0;  // mickeys not yet worth a pixel, times 8
  VirtualTime last_move_ = 0;
  uint16_t buttons_ = 0;
  uint16_t mask_ = 0;
  MouseHandler handler_;
};

}  // namespace platform
