/*
 * Checks the emulated adapter from the two sides a DOS program uses: register calls handed to
 * VideoBios, and bytes moved through DisplayMemory. Results show in the registers or in the Screen
 * that Graph and DisplayMemory share. Masked writes follow the order the hardware wants: pick a
 * register by index, store its data, read a byte to load the latches, then write.
 */
#include "platform/video.h"

#include <gtest/gtest.h>

#include "platform/graph.h"

namespace platform {
namespace {

// Registers left out of in and out get the same default, so comparing all four also proves that a
// call leaves the unnamed ones alone.
struct BiosCase {
  const char* what;
  Card card;
  Registers in;
  Registers out;
};

TEST(VideoBios, AnswersForTheEmulatedCard) {
  // A caller detects the card by what changes: AL returns 1Ah for the display combination and 12h
  // for the switches, while BL moves away from 10h when there is EGA information. Unanswered calls
  // must leave the registers as they were.
  const BiosCase cases[] = {
      {"VGA display combination", Card::Vga, {0x1A00, 0xFFFF}, {0x1A1A, 0x0008}},
      {"EGA has no display combination", Card::Ega, {0x1A00, 0xFFFF}, {0x1A00, 0xFFFF}},
      {"no card, no display combination", Card::None, {0x1A00, 0xFFFF}, {0x1A00, 0xFFFF}},
      {"VGA EGA information", Card::Vga, {0x1200, 0xFF10}, {0x1200, 0x0003, 0x0009}},
      {"EGA information", Card::Ega, {0x1200, 0xFF10}, {0x1200, 0x0003, 0x0009}},
      {"no card keeps BL 10h", Card::None, {0x1200, 0xFF10}, {0x1200, 0xFF10}},
      {"grey-scale summing off", Card::Vga, {0x1201, 0x0033}, {0x1212, 0x0033}},
      {"video refresh on", Card::Vga, {0x1200, 0x0036}, {0x1212, 0x0036}},
      {"unknown function",
       Card::Vga,
       {0x0F00, 0x1234, 0x5678, 0x9ABC},
       {0x0F00, 0x1234, 0x5678, 0x9ABC}},
  };
  for (const BiosCase& c : cases) {
    Screen screen;
    Graph graph(screen, c.card);
    Registers regs = c.in;
    VideoBios(screen, graph, c.card, regs);
    EXPECT_EQ(regs.ax, c.out.ax) << c.what;
    EXPECT_EQ(regs.bx, c.out.bx) << c.what;
    EXPECT_EQ(regs.cx, c.out.cx) << c.what;
    EXPECT_EQ(regs.dx, c.out.dx) << c.what;
  }
}

TEST(VideoBios, SwitchesGreyScaleSummingAndRefresh) {
  Screen screen;
  Graph graph(screen, Card::Vga);
  graph.InitGraph(kDriverVga, kModeVgaHigh);
  // For BL 33h, AL 0 turns summing on and AL 1 turns it off; BL 36h uses the same sense for
  // refresh.
  Registers regs{0x1200, 0x0033};
  VideoBios(screen, graph, Card::Vga, regs);
  EXPECT_TRUE(graph.GreyscaleSumming());
  regs = {0x1201, 0x0033};
  VideoBios(screen, graph, Card::Vga, regs);
  EXPECT_FALSE(graph.GreyscaleSumming());

  graph.PutPixel(0, 0, 15);
  regs = {0x1201, 0x0036};
  VideoBios(screen, graph, Card::Vga, regs);
  EXPECT_TRUE(screen.blanked);
  EXPECT_EQ(screen.ColourOf(15), (std::array<uint8_t, 3>{0, 0, 0})) << "a blanked display is black";
  graph.PutPixel(1, 0, 15);  // drawing goes on
  regs = {0x1200, 0x0036};
  VideoBios(screen, graph, Card::Vga, regs);
  EXPECT_FALSE(screen.blanked);
  EXPECT_EQ(screen.At(1, 0), 15);
  EXPECT_EQ(screen.ColourOf(15), (std::array<uint8_t, 3>{255, 255, 255}));
}

class DisplayMemoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    graph.InitGraph(kDriverVga, kModeVgaHigh);
    // Row 3 holds its own column numbers, so an untouched pixel must still equal x.
    for (int x = 0; x < 16; ++x) screen.At(x, 3) = static_cast<uint8_t>(x);
  }
  void SetRegister(uint8_t index, uint8_t value) {
    memory.OutIndex(index);
    memory.OutData(value);
  }

  Screen screen;
  Graph graph{screen, Card::Vga};
  DisplayMemory memory{screen};
};

TEST_F(DisplayMemoryTest, ModeTwoWritesOnlyTheMaskedPixels) {
  SetRegister(5, 2);
  SetRegister(8, 0x24);  // pixels 2 and 5 of the byte
  // The latches loaded here supply the six pixels the mask leaves out.
  memory.Read(3 * 80 + 1);
  memory.Write(3 * 80 + 1, 0xF9);  // only the low 4 bits are the colour
  for (int x = 8; x < 16; ++x) {
    EXPECT_EQ(screen.At(x, 3), (x == 10 || x == 13) ? 9 : x) << x;
  }
  for (int x = 0; x < 8; ++x) EXPECT_EQ(screen.At(x, 3), x) << "neighbour byte untouched";
}

TEST_F(DisplayMemoryTest, ModeZeroSetsAndClearsTheMaskedPixels) {
  SetRegister(5, 0);
  SetRegister(8, 0xF0);
  memory.Read(3 * 80);
  // 0xA5 is 1010 0101: the mask passes the upper 1010, giving 15, 0, 15, 0, and pixels 4 to 7 keep
  // their colours.
  memory.Write(3 * 80, 0xA5);
  const int expected[] = {15, 0, 15, 0, 4, 5, 6, 7};
  for (int x = 0; x < 8; ++x) EXPECT_EQ(screen.At(x, 3), expected[x]) << x;
}

TEST_F(DisplayMemoryTest, TheHeadSpriteWayOfWritingDrawsOpaquePixelsOnly) {
  // One bit-mask write per opaque pixel, a read to load the latches, a mode-2 write.
  const int sprite[8] = {3, 16, 16, 7, 0, 16, 12, 16};
  SetRegister(5, 2);
  // 203 is not a multiple of 8, so the sprite straddles bytes 25 and 26 of the row: column 0 gets
  // mask 0x10, column 5 (x 208) gets 0x80.
  const int x0 = 203, y0 = 100;
  for (int x = -8; x < 16; ++x) screen.At(x0 + x, y0) = 9;
  for (int column = 0; column < 8; ++column) {
    if (sprite[column] > 15) continue;
    const int x = x0 + column;
    SetRegister(8, 0x80 >> (x % 8));
    const uint32_t offset = y0 * 80 + x / 8;
    memory.Read(offset);
    memory.Write(offset, static_cast<uint8_t>(sprite[column]));
  }
  SetRegister(8, 0xFF);
  for (int column = 0; column < 8; ++column) {
    EXPECT_EQ(screen.At(x0 + column, y0), sprite[column] > 15 ? 9 : sprite[column]) << column;
  }
  EXPECT_EQ(screen.At(x0 - 1, y0), 9);
  EXPECT_EQ(screen.At(x0 + 8, y0), 9);
}

TEST_F(DisplayMemoryTest, OffsetsBeyondTheScreenAreIgnored) {
  SetRegister(5, 2);
  const std::vector<uint8_t> before = screen.pixels;
  for (uint32_t offset : {80u * 480, 80u * 480 + 1, 0xFFFFu, 0xFFFFFFFFu}) {
    memory.Read(offset);
    memory.Write(offset, 7);
  }
  EXPECT_EQ(screen.pixels, before);
  graph.InitGraph(kDriverEga, kModeEgaHigh);
  // The limit follows the mode: 28000 lay inside the 480-line screen but is just past the 350-line
  // one, whose last byte, 27999, ends at x 639.
  memory.Write(80 * 350, 7);
  memory.Write(80 * 349 + 79, 7);
  EXPECT_EQ(screen.At(639, 349), 7);
}

TEST_F(DisplayMemoryTest, ReadsAnswerWithThePlaneSelected) {
  SetRegister(4, 1);                     // plane 1: colour bit 1
  EXPECT_EQ(memory.Read(3 * 80), 0x33);  // colours 0..7: bit 1 set for 2, 3, 6, 7
}

}  // namespace
}  // namespace platform
