/*
 * Checks the path from the emulated screen state to the RGB image a host can show. RenderRgb reads
 * a Screen, returns three bytes per pixel row by row and sets width and height. In graphics mode a
 * pixel passes through the palette and then a colour register; in text mode it comes from a cell's
 * character, attribute and font glyph, with the cursor drawn on top.
 */
#include "platform/screen.h"

#include <gtest/gtest.h>

#include "platform/graph.h"

namespace platform {
namespace {

using Rgb = std::array<uint8_t, 3>;

// Does no bounds check, so callers assert the image size first. Pixel (639, 479) at width 640
// starts at byte 307,199 * 3 = 921,597.
Rgb PixelOf(const std::vector<uint8_t>& rgb, int width, int x, int y) {
  const size_t at = (static_cast<size_t>(y) * width + x) * 3;
  return {rgb[at], rgb[at + 1], rgb[at + 2]};
}

TEST(Screen, PowerOnColoursAreTheStandardSixteen) {
  Screen screen;
  ResetColours(screen);
  const std::pair<int, Rgb> expected[] = {
      {0, {0, 0, 0}},    {1, {0, 0, 170}},    {6, {170, 85, 0}},    {7, {170, 170, 170}},
      {8, {85, 85, 85}}, {12, {255, 85, 85}}, {14, {255, 255, 85}}, {15, {255, 255, 255}},
  };
  for (const auto& [index, rgb] : expected) EXPECT_EQ(screen.ColourOf(index), rgb) << index;
  // Colour 6, brown, goes through register 20. Registers hold 6-bit values: 42 and 21 scale to the
  // 170 and 85 expected above.
  EXPECT_EQ(screen.registers[20].r, 42);
  EXPECT_EQ(screen.registers[20].g, 21);
}

TEST(Screen, GraphicsGoThroughPaletteAndRegisters) {
  Screen screen;
  Graph graph(screen, Card::Vga);
  graph.InitGraph(kDriverVga, kModeVgaHigh);
  graph.SetPalette(3, 40);
  graph.SetRGBPalette(40, 1, 32, 62);
  graph.PutPixel(639, 479, 3);
  int width = 0, height = 0;
  std::vector<uint8_t> rgb = RenderRgb(screen, width, height);
  ASSERT_EQ(width, 640);
  ASSERT_EQ(height, 480);
  // Rounding matters here: 32 gives 129.5 and 62 gives 250.95, which truncation would turn into
  // 129 and 250.
  EXPECT_EQ(PixelOf(rgb, width, 639, 479), (Rgb{4, 130, 251}));  // v * 255 / 63, rounded
  screen.blanked = true;
  rgb = RenderRgb(screen, width, height);
  EXPECT_EQ(PixelOf(rgb, width, 639, 479), (Rgb{0, 0, 0}));
}

TEST(Screen, TextModeDrawsCellsWithTheTallFontAndTheCursor) {
  Screen screen;
  ResetColours(screen);
  screen.text[2 * kTextColumns + 3] = TextCell{'A', 0x1E};  // yellow on blue
  screen.text[0] = TextCell{' ', 0x8F};                     // bit 7: bright background
  screen.cursor_column = 5;
  screen.cursor_row = 1;
  int width = 0, height = 0;
  const std::vector<uint8_t> rgb = RenderRgb(screen, width, height);
  ASSERT_EQ(width, 640);
  ASSERT_EQ(height, 400);
  // A glyph is 16 bytes, one per pixel row, with bit 7 leftmost. The cell at column 3, row 2
  // starts at pixel (24, 32).
  const uint8_t* glyph = &Font8x16()['A' * 16];
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool on = (glyph[y] >> (7 - x)) & 1;
      ASSERT_EQ(PixelOf(rgb, width, 24 + x, 32 + y), (on ? Rgb{255, 255, 85} : Rgb{0, 0, 170}));
    }
  }
  EXPECT_EQ(PixelOf(rgb, width, 0, 0), (Rgb{85, 85, 85}));
  // The cursor at column 5, row 1 covers x 40 to 47 and only the bottom two lines of its cell, y
  // 30 and 31.
  for (int y = 0; y < 16; ++y) {
    EXPECT_EQ(PixelOf(rgb, width, 41, 16 + y), (y >= 14 ? Rgb{170, 170, 170} : Rgb{0, 0, 0})) << y;
  }
  screen.cursor_visible = false;
  EXPECT_EQ(PixelOf(RenderRgb(screen, width, height), width, 41, 31), (Rgb{0, 0, 0}));
}

}  // namespace
}  // namespace platform
