/*
 * Draws a fixed picture into the emulated screen and redraws it from scratch after a keystroke, so
 * no drawing state survives between keys. The key loop keeps the height, last scan code and tone
 * flag as locals and passes the first two to the drawing code. Text mode is the exception: it
 * stays up until another key brings the graphics back.
 */
#include "hosts/sdl/test_pattern.h"

#include <string_view>

namespace hosts {
namespace {

using platform::Screen;

constexpr uint8_t kScanEsc = 0x01, kScanT = 0x14, kScanG = 0x22, kScanE = 0x12, kScanS = 0x1F;

void LoadColours(Screen& screen) {
  // Pixel value i goes through palette entry i to register i, so pixel values can be read directly
  // as colour numbers.
  for (int i = 0; i < 16; ++i) {
    screen.palette[i] = static_cast<uint8_t>(i);
    screen.registers[i] = TestPatternColour(i);
  }
}

void ShowText(Screen& screen) {
  screen.mode = platform::VideoMode::Text;
  for (auto& cell : screen.text) cell = platform::TextCell{' ', 0x07};
  constexpr std::string_view kTitle = " kroly: Testbild \x84\x94\x81\xE1 ";
  // Bytes above 0x7F are negative where char is signed; the cast keeps them in 128 to 255.
  for (size_t i = 0; i < kTitle.size(); ++i) {
    screen.text[i] = platform::TextCell{static_cast<uint8_t>(kTitle[i]), 0x1F};
  }
  screen.cursor_row = 2;
  screen.cursor_column = 0;
  screen.cursor_visible = true;
}

}  // namespace

platform::Rgb6 TestPatternColour(int i) {
  // Colour 9 gives 21, 21, 63: the bright part lifts all three components, and 42 + 21 just
  // reaches the 6-bit maximum.
  const uint8_t bright = (i & 8) ? 21 : 0;
  return {static_cast<uint8_t>(((i & 4) ? 42 : 0) + bright),
          static_cast<uint8_t>(((i & 2) ? 42 : 0) + bright),
          static_cast<uint8_t>(((i & 1) ? 42 : 0) + bright)};
}

void DrawTestPattern(Screen& screen, int height, uint8_t last_scan) {
  screen.mode = platform::VideoMode::Graphics;
  screen.width = 640;
  screen.height = height;
  // Must precede any At(), since a new height changes the buffer's size.
  screen.pixels.assign(static_cast<size_t>(640) * height, 0);
  LoadColours(screen);
  // Sixteen bars across the upper half, a frame round the edge, the key square below, and beside
  // it lines and columns of one pixel, white on blue, that show uneven scaling at once.
  for (int y = 0; y < height / 2; ++y) {
    for (int x = 0; x < 640; ++x) screen.At(x, y) = static_cast<uint8_t>(x / 40);
  }
  for (int x = 0; x < 640; ++x) screen.At(x, 0) = screen.At(x, height - 1) = 15;
  for (int y = 0; y < height; ++y) screen.At(0, y) = screen.At(639, y) = 15;
  // Rows 256 to 463 at height 480, 191 to 333 at 350.
  for (int y = height / 2 + kStripesTop; y < height - kStripesTop; ++y) {
    for (int x = kLinesLeft; x < kLinesLeft + kStripesWidth; ++x) {
      screen.At(x, y) = y % 2 ? 15 : 1;
    }
    for (int x = kColumnsLeft; x < kColumnsLeft + kStripesWidth; ++x) {
      screen.At(x, y) = x % 2 ? 15 : 1;
    }
  }
  // The second bound keeps the square off the frame's bottom row when the height is small.
  for (int y = height / 2 + 40; y < height / 2 + 104 && y < height - 1; ++y) {
    // Only the low four bits count, so E (0x12) and G (0x22) both show colour 2.
    for (int x = 288; x < 352; ++x) screen.At(x, y) = last_scan & 15;
  }
}

void RunTestPattern(platform::Pc& pc) {
  int height = 480;
  uint8_t last_scan = 0;
  bool tone = false;
  DrawTestPattern(pc.screen, height, last_scan);
  for (;;) {
    if (!pc.KeystrokeWaiting()) {
      pc.Delay(10);
      continue;
    }
    const platform::Keystroke k = pc.TakeKeystroke();
    last_scan = k.scan;
    switch (k.scan) {
      case kScanEsc:
        if (tone) pc.NoSound();
        return;
      case kScanT:
        ShowText(pc.screen);
        // Skips the redraw after the switch, which would replace the text at once.
        continue;
      case kScanG:
        height = 480;
        break;
      case kScanE:
        height = 350;
        break;
      case kScanS:
        tone = !tone;
        tone ? pc.Sound(1000) : pc.NoSound();
        break;
      // Unassigned keys still redraw, to recolour the square.
      default:
        break;
    }
    DrawTestPattern(pc.screen, height, last_scan);
  }
}

}  // namespace hosts
