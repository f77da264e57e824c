// The picture the window shows, made from the emulated display: graphics through the colour
// registers, or the text screen drawn with the 8 x 16 font and its cursor. Also where on the
// window it goes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/screen.h"
#include "platform/time.h"

namespace hosts {

struct Frame {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB, row by row
};

// The picture as the card sends it: a colour number (0 to 15) for every pixel, and the colour
// each number shows. The text screen is drawn with the 8 x 16 font.
struct IndexFrame {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> index;          // row by row
  std::array<uint32_t, 16> colours{};  // 0x00RRGGBB
};

// The text cursor blinks as the card blinks it: 16 frames on, 16 off at 70 Hz.
constexpr platform::VirtualTime kCursorHalfPeriod = platform::UnitsFromMs(229);
inline bool CursorLit(platform::VirtualTime now) {
  return (now / kCursorHalfPeriod) % 2 == 0;
}

// `cursor_lit`: the blinking text cursor is in its visible half.
void RenderIndexFrame(const platform::Screen& screen, bool cursor_lit, IndexFrame& frame);
void RenderFrame(const platform::Screen& screen, bool cursor_lit, Frame& frame);

// The same picture as 8-bit RGB, 3 bytes a pixel (for screenshots).
std::vector<uint8_t> RgbOf(const Frame& frame);

// A copy of what a frame was made from, to tell whether the display has changed since.
struct ShownScreen {
  bool valid = false;
  bool cursor_lit = false;
  platform::Screen screen;
};
bool Changed(const ShownScreen& shown, const platform::Screen& screen, bool cursor_lit);
void Remember(ShownScreen& shown, const platform::Screen& screen, bool cursor_lit);

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
};

// Where a picture goes in a window of the given size: always 4:3, as the monitors of the time
// showed 640 x 350 and 640 x 400 as well as 640 x 480; as large as fits, centred with black
// borders.
Rect PresentationRect(int window_width, int window_height);

}  // namespace hosts
