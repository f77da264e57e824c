// What the display shows: the graphics framebuffer or the 80 x 25 text screen, the colour
// registers, and the blanking state. The graphics kernel and the text console write it; hosts
// only read it to present frames and screenshots.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

enum class Card { Vga, Ega, None };
enum class VideoMode { Text, Graphics };

struct Rgb6 {
  uint8_t r = 0, g = 0, b = 0;  // 0..63 each
};

struct TextCell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;  // low nibble text colour, high nibble background
};

// The card's power-on attribute map: colour 6 shows brown (register 20), 8..15 the bright set.
constexpr std::array<uint8_t, 16> kDefaultPalette = {0,  1,  2,  3,  4,  5,  20, 7,
                                                     56, 57, 58, 59, 60, 61, 62, 63};

constexpr int kTextColumns = 80;
constexpr int kTextRows = 25;

struct Screen {
  VideoMode mode = VideoMode::Text;
  int width = 640;  // graphics framebuffer size
  int height = 480;
  std::vector<uint8_t> pixels = std::vector<uint8_t>(640 * 480);  // palette indices 0..15
  // Palette index -> colour register (the attribute map), and the 64 colour registers.
  std::array<uint8_t, 16> palette{};
  std::array<Rgb6, 64> registers{};
  bool blanked = false;  // video refresh off: the display shows black, memory keeps its contents

  std::array<TextCell, kTextColumns * kTextRows> text{};
  int cursor_column = 0;  // 0-based
  int cursor_row = 0;
  bool cursor_visible = true;

  uint8_t& At(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
  uint8_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  // The colour a pixel or text attribute colour shows as, as 8-bit RGB (black while blanked).
  std::array<uint8_t, 3> ColourOf(uint8_t index) const;
};

// The power-on palette and colour registers of the card (the standard 16 colours).
void ResetColours(Screen& screen);
// Renders the current picture as 8-bit RGB, 3 bytes a pixel, row by row. Text mode is drawn
// with the 8 x 16 font into 640 x 400 pixels.
std::vector<uint8_t> RenderRgb(const Screen& screen, int& width, int& height);

}  // namespace platform
