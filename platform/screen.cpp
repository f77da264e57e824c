/*
 * Turns the screen state into a 24-bit RGB picture and loads its start-up colours. RenderRgb sizes
 * a buffer by video mode and fills it from the framebuffer or, cell by cell, from the text screen.
 * Both ways take their colours from ColourOf, which goes from index through palette and register
 * to 8-bit values. This lookup happens at render time, so a changed palette or register recolours
 * what is already drawn.
 */
#include "platform/screen.h"

#include "platform/graph.h"

namespace platform {
namespace {

// An EGA colour register number is rgbRGB: the low three bits add two thirds of blue, green and
// red, the high three bits one third.
Rgb6 EgaColour(int reg) {
  auto component = [reg](int primary_bit, int secondary_bit) {
    // Register 20 is binary 010100: bit 2 gives red 42 and bit 4 gives green 21, which is brown.
    return static_cast<uint8_t>(((reg >> primary_bit) & 1) * 42 +
                                ((reg >> secondary_bit) & 1) * 21);
  };
  return Rgb6{component(2, 5), component(1, 4), component(0, 3)};
}

uint8_t Scale6To8(uint8_t v) {
  // Adding 31, half the divisor, rounds to the nearest value: 21 becomes 85, 42 becomes 170 and 63
  // becomes 255.
  return static_cast<uint8_t>(((v & 63) * 255 + 31) / 63);
}

void PutRgb(std::vector<uint8_t>& out, size_t pixel, const std::array<uint8_t, 3>& rgb) {
  out[pixel * 3] = rgb[0];
  out[pixel * 3 + 1] = rgb[1];
  out[pixel * 3 + 2] = rgb[2];
}

void RenderGraphics(const Screen& screen, std::vector<uint8_t>& out) {
  std::array<std::array<uint8_t, 3>, 16> colours;
  for (int i = 0; i < 16; ++i) colours[i] = screen.ColourOf(static_cast<uint8_t>(i));
  // The output size sets the loop count, so screen.pixels must hold at least width * height
  // entries.
  for (size_t p = 0; p < out.size() / 3; ++p) PutRgb(out, p, colours[screen.pixels[p] & 15]);
}

constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;

void RenderTextCell(const Screen& screen, int column, int row, std::vector<uint8_t>& out) {
  const TextCell& cell = screen.text[row * kTextColumns + column];
  const auto fg = screen.ColourOf(cell.attr & 15);
  const auto bg = screen.ColourOf(cell.attr >> 4);
  const bool cursor_here =
      screen.cursor_visible && screen.cursor_column == column && screen.cursor_row == row;
  const uint8_t* glyph = &Font8x16()[cell.ch * kCellHeight];
  for (int y = 0; y < kCellHeight; ++y) {
    uint8_t bits = glyph[y];
    // The cursor is the bottom two lines of the cell, filled with the text colour.
    if (cursor_here && y >= kCellHeight - 2) bits = 0xFF;
    const size_t line = static_cast<size_t>(row * kCellHeight + y) * kTextColumns * kCellWidth;
    for (int x = 0; x < kCellWidth; ++x) {
      PutRgb(out, line + column * kCellWidth + x, (bits & (0x80 >> x)) ? fg : bg);
    }
  }
}

}  // namespace

std::array<uint8_t, 3> Screen::ColourOf(uint8_t index) const {
  if (blanked) return {0, 0, 0};
  // The masks keep both lookups inside their arrays whatever the index or palette entry holds.
  const Rgb6& c = registers[palette[index & 15] & 63];
  return {Scale6To8(c.r), Scale6To8(c.g), Scale6To8(c.b)};
}

void ResetColours(Screen& screen) {
  screen.palette = kDefaultPalette;
  for (int reg = 0; reg < 64; ++reg) screen.registers[reg] = EgaColour(reg);
}

std::vector<uint8_t> RenderRgb(const Screen& screen, int& width, int& height) {
  if (screen.mode == VideoMode::Graphics) {
    width = screen.width;
    height = screen.height;
    std::vector<uint8_t> out(static_cast<size_t>(width) * height * 3);
    RenderGraphics(screen, out);
    return out;
  }
  width = kTextColumns * kCellWidth;
  height = kTextRows * kCellHeight;
  std::vector<uint8_t> out(static_cast<size_t>(width) * height * 3);
  for (int row = 0; row < kTextRows; ++row) {
    for (int column = 0; column < kTextColumns; ++column) RenderTextCell(screen, column, row, out);
  }
  return out;
}

}  // namespace platform
