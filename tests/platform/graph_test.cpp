/*
 * Draws through Graph and inspects the pixels, palette, registers and text cells left in Screen.
 * The fixture starts each of its tests in the 640 by 480 mode; the mode tests build their own pair
 * for each kind of card. Expected pictures are worked out independently, as sets of points, pixel
 * counts or bits taken from patterns and fonts. Drawing state such as colour, line style, fill and
 * write mode stays set between calls, so the order of calls within a test matters.
 */
#include "platform/graph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>
#include <utility>

namespace platform {
namespace {

class GraphTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Also sets the drawing defaults on which many tests rely: colour 15, solid normal lines, copy
    // mode and a black screen.
    graph.InitGraph(kDriverVga, kModeVgaHigh);
    ASSERT_EQ(graph.GraphResult(), 0);
  }

  // A background that is not uniform, so that XOR and copy mistakes show.
  void PaintNoise() {
    for (int y = 0; y < screen.height; ++y) {
      // The result is always a colour from 0 to 15; at x = 1, y = 2 it is (7 + 26 + 2) % 16 = 3.
      // The product term keeps neighbouring rows from being mere shifts of each other.
      for (int x = 0; x < screen.width; ++x) screen.At(x, y) = (x * 7 + y * 13 + x * y) % 16;
    }
  }

  int CountOf(int colour) const {
    return static_cast<int>(std::count(screen.pixels.begin(), screen.pixels.end(), colour));
  }

  // Compares position by position, so `before` must come from the same video mode; a longer copy
  // would read past the pixels.
  int CountChanged(const std::vector<uint8_t>& before) const {
    int changed = 0;
    for (size_t i = 0; i < before.size(); ++i) changed += screen.pixels[i] != before[i];
    return changed;
  }

  // Comparing two of these sets checks the whole screen for that colour, including that nothing
  // was lit elsewhere.
  std::set<std::pair<int, int>> PixelsOf(int colour) const {
    std::set<std::pair<int, int>> found;
    for (int y = 0; y < screen.height; ++y) {
      for (int x = 0; x < screen.width; ++x) {
        if (screen.At(x, y) == colour) found.emplace(x, y);
      }
    }
    return found;
  }

  Screen screen;
  // The graph draws into the screen above, which is therefore declared first: it is built earlier
  // and destroyed later.
  Graph graph{screen, Card::Vga};
};

// ---- Modes ----------------------------------------------------------------------------------

struct ModeCase {
  Card card;
  int driver, mode;
  // For a refused mode the result is negative, and the two -1 entries are placeholders that are
  // not compared.
  int result, max_y, max_mode;
};

TEST(GraphModes, CardsShowTheirModesAndRefuseOthers) {
  // The Vga card accepts the EGA driver too, but the Ega card refuses the VGA driver, and without
  // a card both are refused.
  const ModeCase cases[] = {
      {Card::Vga, kDriverVga, kModeVgaHigh, 0, 479, 2},
      {Card::Vga, kDriverEga, kModeEgaHigh, 0, 349, 1},
      {Card::Ega, kDriverEga, kModeEgaHigh, 0, 349, 1},
      {Card::Ega, kDriverVga, kModeVgaHigh, -2, -1, -1},
      {Card::None, kDriverEga, kModeEgaHigh, -2, -1, -1},
      {Card::None, kDriverVga, kModeVgaHigh, -2, -1, -1},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "driver " << c.driver << " card " << static_cast<int>(c.card));
    Screen screen;
    Graph graph(screen, c.card);
    graph.InitGraph(c.driver, c.mode);
    EXPECT_EQ(graph.GraphResult(), c.result);
    EXPECT_EQ(graph.GraphResult(), 0) << "reading the result clears it";
    // After a refusal the screen must still be in text mode, and there are no graphics sizes to
    // check.
    if (c.result != 0) {
      EXPECT_EQ(screen.mode, VideoMode::Text);
      continue;
    }
    EXPECT_EQ(screen.mode, VideoMode::Graphics);
    EXPECT_EQ(graph.GetMaxX(), 639);
    EXPECT_EQ(graph.GetMaxY(), c.max_y);
    EXPECT_EQ(graph.GetMaxMode(), c.max_mode);
    // One byte per pixel: with a largest y of 349 that is 640 * 350 = 224000.
    EXPECT_EQ(screen.pixels.size(), 640u * (c.max_y + 1));
    // The largest possible bar must be clipped to the screen and still reach its last pixel. It
    // uses the default fill, solid in colour 15.
    graph.Bar(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    EXPECT_EQ(screen.At(639, c.max_y), 15);
  }
}

TEST_F(GraphTest, InitGraphClearsAndRestoresDefaults) {
  // Every setting is moved away from its default first, so that one InitGraph forgets will show
  // below.
  graph.SetColor(3);
  graph.SetWriteMode(kXorPut);
  graph.SetLineStyle(kDottedLine, 0, kThickWidth);
  screen.At(5, 5) = 9;
  graph.SetRGBPalette(2, 1, 2, 3);
  graph.InitGraph(kDriverVga, kModeVgaHigh);
  EXPECT_EQ(screen.At(5, 5), 0);
  EXPECT_EQ(graph.GetColor(), 15);
  EXPECT_EQ(screen.registers[2].g, 42) << "a mode set reloads the colour registers";
  // Each leftover would show: a dotted style would leave odd columns at 0, and a thick line would
  // light row 1.
  graph.Line(0, 0, 9, 0);  // solid, normal width, copy
  for (int x = 0; x < 10; ++x) EXPECT_EQ(screen.At(x, 0), 15);
  EXPECT_EQ(screen.At(0, 1), 0);
  // In XOR mode this second pass would turn the line back to 0.
  graph.Line(0, 0, 9, 0);
  EXPECT_EQ(screen.At(0, 0), 15);
}

TEST_F(GraphTest, GraphDefaultsResetsDrawingStateAndAttributeMap) {
  graph.SetColor(3);
  graph.SetFillStyle(kCloseDotFill, 4);
  graph.SetPalette(1, 1 + 8);
  graph.SetTextStyle(kDefaultFont, kHorizontalDirection, 2);
  graph.GraphDefaults();
  EXPECT_EQ(graph.GetColor(), 15);
  EXPECT_EQ(screen.palette, kDefaultPalette);
  // With the earlier close-dot fill, column 1 would stay 0, because that style paints even columns
  // only.
  graph.Bar(0, 0, 7, 1);
  EXPECT_EQ(screen.At(1, 0), 15) << "solid fill in colour 15";
  // Two characters of 8 pixels at size 1; the size 2 set above would give 32.
  EXPECT_EQ(graph.TextWidth("ab"), 16);
}

TEST_F(GraphTest, CloseGraphReturnsToACleanTextScreen) {
  // Leaves traces of an earlier text screen, since CloseGraph has to blank the cells and home the
  // cursor, not merely switch the mode.
  screen.text[5] = TextCell{'x', 0x1E};
  screen.cursor_column = 10;
  screen.cursor_row = 3;
  graph.SetPalette(3, 9);
  graph.CloseGraph();
  EXPECT_EQ(screen.mode, VideoMode::Text);
  EXPECT_EQ(screen.text[5].ch, ' ');
  EXPECT_EQ(screen.text[5].attr, 0x07);
  EXPECT_EQ(screen.cursor_column, 0);
  EXPECT_EQ(screen.cursor_row, 0);
  EXPECT_EQ(screen.palette, kDefaultPalette);
}

TEST_F(GraphTest, SetGraphModeSwitchesWithinTheDriver) {
  graph.SetGraphMode(1);
  EXPECT_EQ(graph.GraphResult(), 0);
  EXPECT_EQ(graph.GetMaxY(), 349);
  // An unknown mode sets the error -10 and leaves the current one in force, so the height stays
  // that of mode 1.
  graph.SetGraphMode(7);
  EXPECT_EQ(graph.GraphResult(), -10);
  EXPECT_EQ(graph.GetMaxY(), 349);
}

// ---- Lines ----------------------------------------------------------------------------------

TEST_F(GraphTest, LinesCoverBothEndsWithOnePixelPerMajorStep) {
  // Flat, steep and exactly diagonal lines, some given backwards, and one whose ends coincide.
  const int ends[][4] = {{10, 10, 50, 23}, {50, 23, 10, 10},     {100, 5, 90, 200},
                         {0, 0, 0, 0},     {300, 300, 200, 200}, {5, 400, 600, 390}};
  for (const auto& e : ends) {
    SCOPED_TRACE(testing::Message() << e[0] << "," << e[1] << " - " << e[2] << "," << e[3]);
    graph.ClearDevice();
    graph.Line(e[0], e[1], e[2], e[3]);
    const auto lit = PixelsOf(15);
    EXPECT_TRUE(lit.count({e[0], e[1]}));
    EXPECT_TRUE(lit.count({e[2], e[3]}));
    // The longer of the two distances decides: from 10,10 to 50,23 they are 40 and 13, so 41
    // pixels are lit. A single point gives 1.
    EXPECT_EQ(lit.size(),
              static_cast<size_t>(std::max(std::abs(e[2] - e[0]), std::abs(e[3] - e[1])) + 1));
    graph.ClearDevice();
    graph.Line(e[2], e[3], e[0], e[1]);
    EXPECT_EQ(PixelsOf(15), lit) << "the same pixels in either direction";
  }
}

// Each shape is drawn twice in a row, so the screen must match the copy at every check. A pixel
// touched an uneven number of times in only one of the passes would remain changed.
TEST_F(GraphTest, XorTwiceRestoresTheScreen) {
  PaintNoise();
  const std::vector<uint8_t> before = screen.pixels;
  graph.SetWriteMode(kXorPut);
  graph.SetColor(13);
  for (int width : {kNormalWidth, kThickWidth}) {
    for (int style : {kSolidLine, kDottedLine, kDashedLine}) {
      graph.SetLineStyle(style, 0, width);
      graph.Line(3, 7, 411, 99);
      graph.Line(3, 7, 411, 99);
      graph.Line(17, 470, 17, 100);
      graph.Line(17, 470, 17, 100);
      // The left and right sides lie off the screen, so clipping has to be the same in both
      // passes.
      graph.Rectangle(-5, 10, 700, 300);
      graph.Rectangle(-5, 10, 700, 300);
      EXPECT_EQ(CountChanged(before), 0) << style << "/" << width;
    }
    // Only a solid line may be drawn back the other way: a pattern starts at the first end, so a
    // dotted line reversed could hit other pixels.
    graph.SetLineStyle(kSolidLine, 0, width);
    graph.Line(600, 2, 17, 470);
    graph.Line(17, 470, 600, 2);  // a solid line drawn back the other way
    EXPECT_EQ(CountChanged(before), 0) << width;
  }
  // The width is still the thick one from the last round. Columns 3 to 411 are 409 steps of 3
  // pixels each, and XOR with the non-zero colour 13 changes every one.
  graph.Line(3, 7, 411, 99);
  EXPECT_EQ(CountChanged(before), 3 * 409) << "XOR must draw something";
}

TEST_F(GraphTest, DottedAndUserPatternsAdvanceOnePixelAtATime) {
  graph.SetLineStyle(kDottedLine, 0, kNormalWidth);
  graph.Line(0, 0, 15, 0);
  graph.Line(0, 10, 15, 25);  // diagonal: the pattern follows the pixels
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(screen.At(i, 0), i % 2 == 0 ? 15 : 0) << i;
    EXPECT_EQ(screen.At(i, 10 + i), i % 2 == 0 ? 15 : 0) << i;
  }
  // The highest bit comes first: 0xF0C3 is 1111 0000 1100 0011, so the line begins with four lit
  // and four dark pixels.
  graph.SetLineStyle(kUserBitLine, 0xF0C3, kNormalWidth);
  graph.Line(31, 100, 0, 100);  // right to left: the pattern starts at the first end
  for (int i = 0; i < 32; ++i) {
    // The 32 pixels go through the 16 bits twice; i = 16 is bit 15 again.
    const bool on = (0xF0C3 >> (15 - i % 16)) & 1;
    EXPECT_EQ(screen.At(31 - i, 100), on ? 15 : 0) << i;
  }
}

TEST_F(GraphTest, ThickLinesSpreadAcrossTheirDirection) {
  graph.SetLineStyle(kSolidLine, 0, kThickWidth);
  // Columns 10 to 40 are 31 steps of 3 pixels. Column 9 stays dark because thickness is not added
  // beyond the ends.
  graph.Line(10, 50, 40, 55);  // mostly horizontal: one above, one below
  EXPECT_EQ(PixelsOf(15).size(), 31u * 3);
  EXPECT_EQ(screen.At(10, 49), 15);
  EXPECT_EQ(screen.At(10, 51), 15);
  EXPECT_EQ(screen.At(9, 50), 0);
  graph.ClearDevice();
  // Rows 10 to 60 are 51 steps, now widened to columns 99 and 101 at the first one.
  graph.Line(100, 10, 103, 60);  // mostly vertical: left and right
  EXPECT_EQ(PixelsOf(15).size(), 51u * 3);
  EXPECT_EQ(screen.At(99, 10), 15);
  EXPECT_EQ(screen.At(101, 10), 15);
  EXPECT_EQ(screen.At(100, 9), 0);
  graph.ClearDevice();
  graph.SetColor(3);
  // The left side covers columns -1 to 1, of which 0 and 1 are visible; the top side covers rows
  // 89 to 91.
  graph.Rectangle(0, 90, 639, 479);  // the frame at the screen edges keeps its inner side
  EXPECT_EQ(screen.At(1, 200), 3);
  EXPECT_EQ(screen.At(2, 200), 0);
  EXPECT_EQ(screen.At(638, 200), 3);
  EXPECT_EQ(screen.At(300, 478), 3);
  EXPECT_EQ(screen.At(300, 89), 3);
  EXPECT_EQ(screen.At(300, 92), 0);
}

// ---- Clipping -------------------------------------------------------------------------------

TEST_F(GraphTest, WildCoordinatesClipToTheScreen) {
  // Values just inside and just outside each edge, together with the ends of the int range, where
  // a careless difference or sum overflows.
  const int wild[] = {INT_MIN, INT_MIN + 1, -100000, -1,  0,      1,           319,
                      479,     480,         639,     640, 100000, INT_MAX - 1, INT_MAX};
  graph.SetFillStyle(kCloseDotFill, 4);
  for (int thickness : {kNormalWidth, kThickWidth}) {
    graph.SetLineStyle(kSolidLine, 0, thickness);
    for (int a : wild) {
      // Every value is paired with every other, so the corners also come in reversed order, partly
      // visible and wholly outside.
      for (int b : wild) {
        graph.Line(a, b, b, a);
        graph.Line(a, 7, b, 7);
        graph.Line(a, b, 320, 240);
        graph.Rectangle(a, b, b, a);
        graph.Bar(a, b, b, a);
        graph.PutPixel(a, b, 5);
        // Reading outside the screen gives 0 instead of touching memory.
        EXPECT_EQ(graph.GetPixel(a, b),
                  (a >= 0 && a < 640 && b >= 0 && b < 480) ? screen.At(a, b) : 0);
        graph.FloodFill(a, b, 1);
        // The two codes above 127 are negative where char is signed, so they must be converted
        // before they index the font.
        graph.OutTextXY(a, b, "Wild \x8E\xE1");
        // For areas off the screen the image has no pixels, and PutImage below has to accept that
        // too.
        Image image;
        graph.GetImage(a, b, b, a, image);
        EXPECT_LE(image.width, 640);
        EXPECT_LE(image.height, 480);
        graph.PutImage(a, b, image, kXorPut);
        // Even then the size is at least 5, the 4 bytes of overhead and one pixel.
        EXPECT_GE(graph.ImageSize(a, b, b, a), 5u);
      }
    }
  }
  EXPECT_EQ(screen.pixels.size(), 640u * 480);
}

TEST_F(GraphTest, LinesBeyondEveryEdgeDrawExactlyTheirVisiblePart) {
  // The distance between the ends is 2^32 - 1, which does not fit in an int, so clipping needs
  // wider arithmetic. The row must still come out complete.
  graph.Line(INT_MIN, 0, INT_MAX, 0);
  graph.Line(639, INT_MAX, 639, INT_MIN);
  graph.Line(-20, 479, 700, 479);
  graph.Line(0, -3, 0, 900);
  // Despite the far ends no rounding may creep in: the visible part is exactly x = y, from 0 to
  // 479.
  graph.Line(INT_MIN, INT_MIN, INT_MAX, INT_MAX);  // slope exactly 1 through the origin
  std::set<std::pair<int, int>> expected;
  // Builds the four edges and the diagonal; points shared by two lines count once in the set.
  for (int x = 0; x < 640; ++x) expected.insert({x, 0}), expected.insert({x, 479});
  for (int y = 0; y < 480; ++y)
    expected.insert({0, y}), expected.insert({639, y}), expected.insert({y, y});
  EXPECT_EQ(PixelsOf(15), expected);
}

// ---- Bars and patterns -----------------------------------------------------------------------

TEST_F(GraphTest, BarIsInclusiveInEitherOrderWithoutOutline) {
  graph.SetFillStyle(kSolidFill, 6);
  // The corners are given from bottom right to top left. Columns 10 to 20 and rows 25 to 30 are 11
  // by 6 pixels, both ends included.
  graph.Bar(20, 30, 10, 25);
  const auto lit = PixelsOf(6);
  EXPECT_EQ(lit.size(), 11u * 6);
  EXPECT_TRUE(lit.count({10, 25}));
  EXPECT_TRUE(lit.count({20, 30}));
}

TEST_F(GraphTest, FillPatternsAreAlignedToTheScreen) {
  const FillPattern pattern = {0x81, 0x42, 0x24, 0x18, 0x01, 0x00, 0xF0, 0x3C};
  PaintNoise();
  graph.SetFillPattern(pattern, 12);
  graph.Bar(3, 5, 40, 33);
  // This bar starts at 101 % 8 = 5 where the first started at 3, so a pattern counted from the
  // bar's own corner would be shifted here.
  graph.Bar(101, 77, 150, 90);  // another phase of the bar origin, same screen phase
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 160; ++x) {
      const bool inside =
          (x >= 3 && x <= 40 && y >= 5 && y <= 33) || (x >= 101 && x <= 150 && y >= 77 && y <= 90);
      if (!inside) continue;
      // The row picks the byte and the column the bit, leftmost highest. At 9,9 that is byte 1,
      // 0x42, and bit 6, so the pixel is lit. Clear bits paint 0 over the noise instead of leaving
      // it.
      const bool bit = (pattern[y % 8] >> (7 - x % 8)) & 1;
      ASSERT_EQ(screen.At(x, y), bit ? 12 : 0) << x << "," << y;
    }
  }
}

TEST_F(GraphTest, StandardFillStylesHaveTheirShape) {
  graph.SetFillStyle(kCloseDotFill, 5);
  graph.Bar(0, 0, 15, 15);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      EXPECT_EQ(screen.At(x, y), (x % 2 == 0 && y % 2 == 0) ? 5 : 0) << x << "," << y;
    }
  }
  graph.SetFillStyle(kEmptyFill, 5);
  // The empty style paints 0 over the whole area and so removes the dots of the bar before it.
  graph.Bar(0, 0, 15, 15);
  EXPECT_EQ(PixelsOf(5).size(), 0u);
  std::set<std::vector<uint8_t>> shapes;
  for (int style = kEmptyFill; style < kUserFill; ++style) {
    graph.ClearDevice();
    graph.SetFillStyle(style, 1);
    graph.Bar(0, 0, 7, 7);
    std::vector<uint8_t> shape;
    // Copies eight pixels from the start of the row, relying on a row lying in one piece in
    // memory.
    for (int y = 0; y < 8; ++y) shape.insert(shape.end(), &screen.At(0, y), &screen.At(0, y) + 8);
    shapes.insert(shape);
  }
  // Equal tiles would collapse in the set and make it smaller. The expected number presumes that
  // the styles count up from 0.
  EXPECT_EQ(shapes.size(), static_cast<size_t>(kUserFill)) << "every style looks different";
}

// ---- Flood fill -----------------------------------------------------------------------------

TEST_F(GraphTest, FloodFillStaysInsideAClosedBorder) {
  graph.SetColor(4);
  graph.Rectangle(100, 100, 200, 150);
  graph.SetFillStyle(kSolidFill, 2);
  // The last argument is the border colour at which filling stops. Inside the frame lie columns
  // 101 to 199 and rows 101 to 149, 99 by 49 pixels.
  graph.FloodFill(150, 120, 4);
  EXPECT_EQ(PixelsOf(2).size(), 99u * 49);
  EXPECT_EQ(screen.At(99, 120), 0);
  EXPECT_EQ(screen.At(101, 101), 2);
  EXPECT_EQ(screen.At(199, 149), 2);
}

TEST_F(GraphTest, FloodFillLeaksThroughAGap) {
  graph.SetColor(4);
  graph.Rectangle(100, 100, 200, 150);
  graph.PutPixel(200, 120, 0);  // the gap
  graph.SetFillStyle(kSolidFill, 2);
  graph.FloodFill(150, 120, 4);
  // Through the one missing pixel the fill reaches everything outside, so fill and border together
  // make up the whole screen.
  EXPECT_EQ(CountOf(2) + CountOf(4), 640 * 480);
}

TEST_F(GraphTest, FloodFillEndsWhateverItPaints) {
  graph.SetColor(4);
  graph.Rectangle(10, 10, 50, 50);
  // Painting changes nothing here, so the fill cannot tell from the screen which pixels it has
  // visited and must keep track itself.
  graph.SetFillStyle(kSolidFill, 0);  // the colour already there
  graph.FloodFill(20, 20, 4);
  // The frame is 41 pixels on each side, and 4 * 40 = 160 counts each corner once.
  EXPECT_EQ(PixelsOf(4).size(), 160u);
  graph.SetFillStyle(kCloseDotFill, 4);  // paints the border colour and colour 0
  graph.FloodFill(20, 20, 4);
  EXPECT_EQ(screen.At(12, 12), 4);
  EXPECT_EQ(screen.At(11, 12), 0);
  EXPECT_EQ(screen.At(60, 60), 0) << "outside untouched";
  graph.SetFillStyle(kCloseDotFill, 7);
  // The fill before this one left colour 4 at even positions and 0 between them, so all neighbours
  // of 20,20 now act as border.
  graph.FloodFill(20, 20, 0);  // the region of non-0 pixels is this one dot
  EXPECT_EQ(screen.At(20, 20), 7);
  EXPECT_EQ(screen.At(22, 20), 4);
}

TEST_F(GraphTest, FloodFillFromTheBorderOrOffScreenDoesNothing) {
  graph.SetColor(4);
  graph.Rectangle(10, 10, 50, 50);
  const std::vector<uint8_t> before = screen.pixels;
  graph.SetFillStyle(kSolidFill, 2);
  // The three starts are on the frame itself, left of the screen and one row below it.
  graph.FloodFill(10, 30, 4);
  graph.FloodFill(-1, 30, 4);
  graph.FloodFill(30, 480, 4);
  EXPECT_EQ(screen.pixels, before);
}

// ---- Images ---------------------------------------------------------------------------------

TEST_F(GraphTest, ImagesCopyAndXor) {
  PaintNoise();
  // Both corners belong to the area, so 10 to 25 is 16 pixels. The size is 4 bytes plus one per
  // pixel, 260, in either order of the corners.
  EXPECT_EQ(graph.ImageSize(10, 20, 25, 35), 4u + 16 * 16);
  EXPECT_EQ(graph.ImageSize(25, 35, 10, 20), 4u + 16 * 16);
  Image image;
  graph.GetImage(10, 20, 25, 35, image);
  ASSERT_EQ(image.width, 16);
  ASSERT_EQ(image.height, 16);
  graph.PutImage(300, 200, image, kCopyPut);
  for (int y = 0; y < 16; ++y) {
    // Source and copy do not overlap, so the source still holds the pixels that were taken.
    for (int x = 0; x < 16; ++x) ASSERT_EQ(screen.At(300 + x, 200 + y), screen.At(10 + x, 20 + y));
  }
  const std::vector<uint8_t> before = screen.pixels;
  graph.PutImage(50, 60, image, kXorPut);
  EXPECT_NE(screen.pixels, before);
  graph.PutImage(50, 60, image, kXorPut);
  EXPECT_EQ(screen.pixels, before);
}

TEST_F(GraphTest, ImageModesCombinePixels) {
  // Over the background 1100 the two pixels bring together every pairing of a source bit with a
  // screen bit. The not mode inverts the source within four bits, 1010 to 0101, and ignores the
  // background.
  Image image{2, 1, {0b1010, 0b0110}};
  const std::pair<int, std::array<int, 2>> cases[] = {
      {kCopyPut, {0b1010, 0b0110}}, {kXorPut, {0b1010 ^ 0b1100, 0b0110 ^ 0b1100}},
      {kOrPut, {0b1110, 0b1110}},   {kAndPut, {0b1000, 0b0100}},
      {kNotPut, {0b0101, 0b1001}},
  };
  for (const auto& [mode, expected] : cases) {
    // The background is restored for each mode, because the one before has overwritten it.
    screen.At(0, 0) = screen.At(1, 0) = 0b1100;
    graph.PutImage(0, 0, image, mode);
    EXPECT_EQ(screen.At(0, 0), expected[0]) << mode;
    EXPECT_EQ(screen.At(1, 0), expected[1]) << mode;
  }
}

TEST_F(GraphTest, PutImageRefusesLeftTopAndRightButCutsAtTheBottom) {
  graph.SetFillStyle(kSolidFill, 9);
  graph.Bar(0, 0, 15, 15);
  Image image;
  graph.GetImage(0, 0, 15, 15, image);
  graph.ClearDevice();
  // At x = 625 a 16 pixel image would end at 641, one too many, so nothing at all is drawn. With
  // INT_MAX the sum of position and width must not wrap round and seem to fit.
  for (const auto& [x, y] : {std::pair{-1, 100},
                             {100, -1},
                             {625, 100},
                             {100, 480},
                             {INT_MIN, 0},
                             {INT_MAX, 0},
                             {0, INT_MAX}}) {
    graph.PutImage(x, y, image, kCopyPut);
    EXPECT_EQ(PixelsOf(9).size(), 0u) << x << "," << y;
  }
  graph.PutImage(624, 0, image, kCopyPut);  // ends exactly at the right edge
  EXPECT_EQ(PixelsOf(9).size(), 256u);
  graph.ClearDevice();
  // Only the bottom edge cuts: rows 477 to 479 of the image's 16 are drawn.
  graph.PutImage(0, 477, image, kCopyPut);
  EXPECT_EQ(PixelsOf(9).size(), 16u * 3);
}

TEST_F(GraphTest, GetImageTakesTheVisiblePart) {
  Image image;
  // Columns 630 to 639 and rows 470 to 479 remain, 10 by 10, instead of the 71 by 31 asked for.
  graph.GetImage(630, 470, 700, 500, image);
  EXPECT_EQ(image.width, 10);
  EXPECT_EQ(image.height, 10);
  graph.GetImage(700, 10, 800, 20, image);
  EXPECT_TRUE(image.Empty());
}

// ---- Text -----------------------------------------------------------------------------------

TEST_F(GraphTest, GlyphsLandAtTheirSpotInTheCurrentColour) {
  for (int size : {1, 2}) {
    SCOPED_TRACE(size);
    // Noise under the text shows that clear bits of a glyph leave the background alone.
    PaintNoise();
    const std::vector<uint8_t> before = screen.pixels;
    graph.SetColor(14);
    graph.SetTextStyle(kDefaultFont, kHorizontalDirection, size);
    graph.SetTextJustify(kLeftText, kTopText);
    graph.OutTextXY(101, 57, "Ag");
    EXPECT_EQ(graph.TextWidth("Ag"), 16 * size);
    const auto& font = Font8x8();
    for (int k = 0; k < 2; ++k) {
      // A glyph is 8 bytes, one per row, found at its code times 8; "A" is 65 and starts at byte
      // 520.
      const uint8_t* glyph = &font["Ag"[k] * 8];
      for (int y = 0; y < 8 * size; ++y) {
        for (int x = 0; x < 8 * size; ++x) {
          const int px = 101 + k * 8 * size + x, py = 57 + y;
          // Dividing by the size repeats each font bit: at size 2, x = 0 and 1 both read the
          // leftmost bit, bit 7.
          const bool on = (glyph[y / size] >> (7 - x / size)) & 1;
          ASSERT_EQ(screen.At(px, py), on ? 14 : before[py * 640 + px]) << px << "," << py;
        }
      }
    }
  }
}

TEST_F(GraphTest, AFullCellGlyphFillsExactlyItsCell) {
  for (int size : {1, 2}) {
    graph.ClearDevice();
    graph.SetTextStyle(kDefaultFont, kHorizontalDirection, size);
    graph.OutTextXY(40, 30, "\xDB");  // the full block
    // A full square of 8 or 16 pixels a side, so a missing or surplus row or column at any edge is
    // noticed.
    std::set<std::pair<int, int>> expected;
    for (int y = 0; y < 8 * size; ++y) {
      for (int x = 0; x < 8 * size; ++x) expected.insert({40 + x, 30 + y});
    }
    EXPECT_EQ(PixelsOf(15), expected) << size;
  }
}

TEST_F(GraphTest, OtherJustificationsShiftTheText) {
  graph.SetTextJustify(kCenterText, kBottomText);
  // Two characters are 16 pixels wide: centred on 100 they cover columns 92 to 107, and with the
  // bottom at 100 they cover rows 92 to 99.
  graph.OutTextXY(100, 100, "\xDB\xDB");
  EXPECT_EQ(screen.At(92, 92), 15);
  EXPECT_EQ(screen.At(107, 99), 15);
  EXPECT_EQ(screen.At(91, 92), 0);
  EXPECT_EQ(screen.At(100, 100), 0);
}

// Every glyph the game's texts use must show as its character in both fonts.
TEST(Fonts, TheCodesTheGameUsesAreDistinctVisibleGlyphs) {
  std::vector<int> codes = {0x18, 0x19, 0x1A, 0x1B, 0xD9, 0x8E, 0x84, 0x94, 0x81, 0x99, 0x9A, 0xE1};
  // The printable ASCII codes without the space, which is checked separately because it must be
  // blank.
  for (int c = 33; c <= 126; ++c) codes.push_back(c);
  auto check = [&codes](const uint8_t* font, int height, const char* name) {
    std::set<std::vector<uint8_t>> seen;
    const std::vector<uint8_t> blank(height, 0);
    // Entering the blank glyph first makes one insert test do for both faults: an empty glyph and
    // a repeated one are each already in the set.
    seen.insert(blank);
    EXPECT_EQ(std::vector<uint8_t>(font + 32 * height, font + 33 * height), blank) << name;
    for (int c : codes) {
      const std::vector<uint8_t> glyph(font + c * height, font + (c + 1) * height);
      EXPECT_TRUE(seen.insert(glyph).second) << name << ": code " << c << " is blank or a copy";
    }
  };
  check(Font8x8().data(), 8, "8x8");
  check(Font8x16().data(), 16, "8x16");
}

// ---- Colours --------------------------------------------------------------------------------

TEST_F(GraphTest, RgbPaletteKeepsTheLowSixBits) {
  // Points attribute 9 at register 9, so that ColourOf(9) below reads the register being set.
  graph.SetPalette(9, 9);
  // Only the low six bits count: 125 becomes 61, 72 becomes 8 and 64 becomes 0.
  graph.SetRGBPalette(9, 125, 72, 64);
  EXPECT_EQ(screen.registers[9].r, 61);
  EXPECT_EQ(screen.registers[9].g, 8);
  EXPECT_EQ(screen.registers[9].b, 0);
  graph.SetRGBPalette(9, 63, 21, 0);
  // Six bits are stretched to eight, so 63 becomes 255 and 21 becomes 21 * 255 / 63 = 85.
  EXPECT_EQ(screen.ColourOf(9), (std::array<uint8_t, 3>{255, 85, 0}));
  graph.SetGreyscaleSumming(true);
  // White stays white under summing, since the weights of the three colours add up to the whole.
  graph.SetRGBPalette(9, 63, 63, 63);
  EXPECT_EQ(screen.ColourOf(9), (std::array<uint8_t, 3>{255, 255, 255}));
  // Red counts for 30 percent of the grey, and 40 * 0.30 = 12 goes into all three parts.
  graph.SetRGBPalette(9, 40, 0, 0);
  EXPECT_EQ(screen.registers[9].r, 12);
  EXPECT_EQ(screen.registers[9].g, 12);
  EXPECT_EQ(screen.registers[9].b, 12);
}

}  // namespace
}  // namespace platform
