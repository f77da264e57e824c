/*
 * Turns the emulated screen into pixels for the host. RenderIndexFrame makes a picture of colour
 * numbers plus a 16-entry palette, from the pixel buffer in graphics mode or from character cells
 * and the font in text mode; RenderFrame resolves those numbers to RGB, and RgbOf splits that into
 * bytes. Changed compares a screen with the copy Remember took, so a caller calls Remember after
 * showing a picture and can skip drawing while Changed says no. PresentationRect works on window
 * sizes alone.
 */
#include "hosts/frame.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/graph.h"

namespace hosts {
namespace {

using platform::Screen;

std::array<uint32_t, 16> ColoursOf(const Screen& screen) {
  std::array<uint32_t, 16> colours{};
  for (int i = 0; i < 16; ++i) {
    const auto c = screen.ColourOf(static_cast<uint8_t>(i));
    colours[i] = uint32_t{c[0]} << 16 | uint32_t{c[1]} << 8 | c[2];
  }
  return colours;
}

// Copies the screen's pixels, keeping the low four bits of each. The screen must hold at least
// width times height pixels, as the count comes from the frame.
void RenderGraphics(const Screen& screen, IndexFrame& frame) {
  frame.width = screen.width;
  frame.height = screen.height;
  frame.index.resize(static_cast<size_t>(frame.width) * frame.height);
  // Eight pixels a step: this runs for every frame shown.
  constexpr uint64_t kLowNibbles = 0x0F0F0F0F0F0F0F0FULL;
  const uint8_t* in = screen.pixels.data();
  uint8_t* out = frame.index.data();
  const size_t count = frame.index.size();
  size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    uint64_t eight;
    std::memcpy(&eight, in + i, 8);
    // The mask is the same for every byte, so the byte order of the machine does not matter. It
    // keeps each number below 16, which RenderFrame relies on when it indexes the 16 colours.
    eight &= kLowNibbles;
    std::memcpy(out + i, &eight, 8);
  }
  for (; i < count; ++i) out[i] = in[i] & 15;
}

constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;
// The cursor covers the two bottom scan lines of its cell.
constexpr int kCursorTop = 14;
constexpr int kCursorBottom = 15;

void RenderText(const Screen& screen, bool cursor_lit, IndexFrame& frame) {
  frame.width = platform::kTextColumns * kCellWidth;
  frame.height = platform::kTextRows * kCellHeight;
  frame.index.resize(static_cast<size_t>(frame.width) * frame.height);
  const auto& font = platform::Font8x16();
  for (int row = 0; row < platform::kTextRows; ++row) {
    for (int column = 0; column < platform::kTextColumns; ++column) {
      const platform::TextCell& cell = screen.text[row * platform::kTextColumns + column];
      const uint8_t fg = cell.attr & 15;
      // The whole high nibble is the background, so attribute 1Fh gives colour 15 on colour 1, and
      // bit 7 selects a bright background instead of blinking.
      const uint8_t bg = cell.attr >> 4;
      const bool cursor_here = cursor_lit && screen.cursor_visible && row == screen.cursor_row &&
                               column == screen.cursor_column;
      for (int y = 0; y < kCellHeight; ++y) {
        uint8_t bits = font[cell.ch * kCellHeight + y];
        if (cursor_here && y >= kCursorTop && y <= kCursorBottom) bits = 0xFF;
        uint8_t* out = &frame.index[static_cast<size_t>(row * kCellHeight + y) * frame.width +
                                    column * kCellWidth];
        // The leftmost pixel is the highest bit.
        for (int x = 0; x < kCellWidth; ++x) out[x] = (bits & (0x80 >> x)) ? fg : bg;
      }
    }
  }
}

// The length comes from `a` alone, so both must have the same number of elements; Changed compares
// the pixel counts before it gets here.
bool SameBytes(const auto& a, const auto& b) {
  return std::memcmp(a.data(), b.data(), sizeof(a[0]) * a.size()) == 0;
}

}  // namespace

void RenderIndexFrame(const Screen& screen, bool cursor_lit, IndexFrame& frame) {
  frame.colours = ColoursOf(screen);
  if (screen.mode == platform::VideoMode::Graphics) {
    RenderGraphics(screen, frame);
  } else {
    RenderText(screen, cursor_lit, frame);
  }
}

void RenderFrame(const Screen& screen, bool cursor_lit, Frame& frame) {
  IndexFrame indexed;
  RenderIndexFrame(screen, cursor_lit, indexed);
  frame.width = indexed.width;
  frame.height = indexed.height;
  frame.pixels.resize(indexed.index.size());
  for (size_t i = 0; i < frame.pixels.size(); ++i) {
    frame.pixels[i] = indexed.colours[indexed.index[i]];
  }
}

std::vector<uint8_t> RgbOf(const Frame& frame) {
  std::vector<uint8_t> rgb;
  rgb.reserve(frame.pixels.size() * 3);
  for (uint32_t p : frame.pixels) {
    rgb.push_back(static_cast<uint8_t>(p >> 16));
    rgb.push_back(static_cast<uint8_t>(p >> 8));
    rgb.push_back(static_cast<uint8_t>(p));
  }
  return rgb;
}

bool Changed(const ShownScreen& shown, const Screen& screen, bool cursor_lit) {
  const Screen& s = shown.screen;
  if (!shown.valid || s.mode != screen.mode || s.blanked != screen.blanked ||
      !SameBytes(s.palette, screen.palette) || !SameBytes(s.registers, screen.registers)) {
    return true;
  }
  // The cursor and the text cells do not show in graphics mode, so a blink there causes no redraw.
  if (screen.mode == platform::VideoMode::Graphics) {
    return s.width != screen.width || s.height != screen.height ||
           s.pixels.size() != screen.pixels.size() || !SameBytes(s.pixels, screen.pixels);
  }
  return shown.cursor_lit != cursor_lit || s.cursor_row != screen.cursor_row ||
         s.cursor_column != screen.cursor_column || s.cursor_visible != screen.cursor_visible ||
         !SameBytes(s.text, screen.text);
}

void Remember(ShownScreen& shown, const Screen& screen, bool cursor_lit) {
  shown.valid = true;
  shown.cursor_lit = cursor_lit;
  // A full copy, so that later drawing on the live screen shows up as a difference.
  shown.screen = screen;
}

Rect PresentationRect(int window_width, int window_height) {
  Rect r;
  // Cross-multiplied to stay in integers: true when the window is no wider than 4:3, and then the
  // width limits the picture. A window of 800 x 800 gives 800 x 600 at y 100; 1920 x 1080 takes
  // the other branch and gives 1440 x 1080 at x 240.
  if (window_width * 3 <= window_height * 4) {
    r.w = window_width;
    r.h = window_width * 3 / 4;
  } else {
    r.h = window_height;
    r.w = window_height * 4 / 3;
  }
  r.x = (window_width - r.w) / 2;
  r.y = (window_height - r.h) / 2;
  return r;
}

}  // namespace hosts
