// What the window shows of the emulated display, and where.
#include "hosts/frame.h"

#include <gtest/gtest.h>

#include "platform/graph.h"

namespace hosts {
namespace {

using platform::Screen;

// A blank graphics screen, every pixel colour 0. The palette maps each colour to the register of
// the same number, so a test has to change only the entries it is about.
Screen GraphicsScreen(int height) {
  Screen s;
  s.mode = platform::VideoMode::Graphics;
  s.width = 640;
  s.height = height;
  s.pixels.assign(static_cast<size_t>(640) * height, 0);
  for (int i = 0; i < 16; ++i) s.palette[i] = static_cast<uint8_t>(i);
  return s;
}

TEST(Frame, GraphicsGoThroughPaletteAndColourRegisters) {
  Screen s = GraphicsScreen(350);
  s.palette[3] = 40;  // colour 3 shows register 40
  s.registers[40] = {63, 32, 1};
  // Register 3 gets another value, so a renderer that skipped the palette would show the wrong
  // colour at (10, 20).
  s.registers[3] = {5, 5, 5};
  s.registers[7] = {0xFF, 0x40, 0x7F};  // only the low six bits count
  s.At(10, 20) = 3;
  s.At(639, 349) = 7;
  Frame f;
  RenderFrame(s, false, f);
  EXPECT_EQ(f.width, 640);
  EXPECT_EQ(f.height, 350);
  EXPECT_EQ(f.pixels[20 * 640 + 10], 0xFF8204u);  // 63 -> 255, 32 -> 130, 1 -> 4
  // Of 0xFF, 0x40 and 0x7F the low six bits are 63, 0 and 63, which widen to 255, 0 and 255.
  EXPECT_EQ(f.pixels[349 * 640 + 639], 0xFF00FFu);
  // RgbOf gives three bytes a pixel, and offset 1 is green: 0x82 is 130.
  EXPECT_EQ(RgbOf(f)[(20 * 640 + 10) * 3 + 1], 0x82);

  // Blanking shows black although the pixel itself keeps its colour.
  s.blanked = true;
  RenderFrame(s, false, f);
  EXPECT_EQ(f.pixels[20 * 640 + 10], 0u);
}

TEST(Frame, TextUsesTheTallFontAndABlinkingCursor) {
  Screen s;
  s.mode = platform::VideoMode::Text;
  for (int i = 0; i < 16; ++i) s.palette[i] = static_cast<uint8_t>(i);
  s.registers[1] = {0, 0, 42};
  s.registers[14] = {63, 63, 21};
  s.text[0] = {0xDB, 0x1E};  // a full block, yellow on blue
  s.text[81] = {' ', 0x1E};  // row 1, column 1: the cursor's cell
  s.cursor_row = 1;
  s.cursor_column = 1;
  Frame lit, dark;
  RenderFrame(s, true, lit);
  RenderFrame(s, false, dark);
  ASSERT_EQ(lit.width, 640);
  ASSERT_EQ(lit.height, 400);
  const uint32_t yellow = 0xFFFF55, blue = 0x0000AA;
  // The font holds 16 bytes a character, one for each scan line. Bit 0x10 is the fourth pixel from
  // the left, which matches x 3 below.
  const uint8_t block_row = platform::Font8x16()[0xDB * 16 + 8];
  EXPECT_EQ(lit.pixels[8 * 640 + 3], block_row & 0x10 ? yellow : blue);
  const size_t cursor_line = (16 + 14) * 640 + 8;  // a scan line the cursor covers
  EXPECT_EQ(lit.pixels[cursor_line + 4], yellow);
  EXPECT_EQ(dark.pixels[cursor_line + 4], blue);
  // A hidden cursor stays away even in the lit half of the blink.
  s.cursor_visible = false;
  RenderFrame(s, true, lit);
  EXPECT_EQ(lit.pixels[cursor_line + 4], blue);
}

TEST(Frame, ChangesAreSeenWhereverTheyAre) {
  Screen s = GraphicsScreen(480);
  ShownScreen shown;
  EXPECT_TRUE(Changed(shown, s, false));
  Remember(shown, s, false);
  EXPECT_FALSE(Changed(shown, s, false));
  EXPECT_FALSE(Changed(shown, s, true));  // the cursor blinks only on the text screen
  Screen t = s;
  t.At(639, 479) = 1;
  EXPECT_TRUE(Changed(shown, t, false));
  t = s;
  // A colour register counts as a change even though no pixel here uses colour 9.
  t.registers[9].g = 1;
  EXPECT_TRUE(Changed(shown, t, false));
  t = s;
  t.blanked = true;
  EXPECT_TRUE(Changed(shown, t, false));

  s.mode = platform::VideoMode::Text;
  Remember(shown, s, false);
  // On the text screen the blink phase alone is enough to call for a new picture.
  EXPECT_TRUE(Changed(shown, s, true));
  t = s;
  // Cell 1999 is the last of 80 * 25.
  t.text[1999].attr = 0x70;
  EXPECT_TRUE(Changed(shown, t, false));
  t = s;
  t.cursor_column = 5;
  EXPECT_TRUE(Changed(shown, t, false));
}

TEST(Frame, PresentationIsFourByThreeAsLargeAsFits) {
  struct Case {
    int window_w, window_h;
    Rect expected;
  };
  // Sizes round down and the spare space is halved. A height of 959 allows a width of 959 * 4 / 3
  // = 1278, and the one column over gives a left border of 0. In 400x400 the width is the limit:
  // the height is 300 and the border above is 50.
  const Case cases[] = {
      {1280, 960, {0, 0, 1280, 960}},  // the default window
      {640, 480, {0, 0, 640, 480}},
      {1920, 1080, {240, 0, 1440, 1080}},  // a wide screen: the full height, borders beside
      {3840, 2160, {480, 0, 2880, 2160}},
      {2000, 1500, {0, 0, 2000, 1500}},
      {1279, 959, {0, 0, 1278, 959}},
      {400, 400, {0, 50, 400, 300}},  // smaller than 1x: fitted, never cropped
      {600, 300, {100, 0, 400, 300}},
  };
  for (const Case& c : cases) {
    const Rect r = PresentationRect(c.window_w, c.window_h);
    SCOPED_TRACE(testing::Message() << c.window_w << "x" << c.window_h);
    EXPECT_EQ(r.x, c.expected.x);
    EXPECT_EQ(r.y, c.expected.y);
    EXPECT_EQ(r.w, c.expected.w);
    EXPECT_EQ(r.h, c.expected.h);
  }
}

}  // namespace
}  // namespace hosts
