#include "platform/text_console.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pc.h"

namespace platform {
namespace {

// No player: keys are pushed by the test. A read that would wait for ever ends the run instead.
class QuietHost : public Host {
 public:
  void Advance(VirtualTime, VirtualTime to, std::vector<InputEvent>&) override {
    if (to > UnitsFromMs(60'000)) throw ProgramStop{1, false};
  }
  void SpeakerChanged(VirtualTime, int) override {}
  void Attach(const Screen&) override {}
};

constexpr uint8_t kBackspaceScan = 0x0E;
constexpr uint8_t kReturnScan = 0x1C;
constexpr uint8_t kLeftScan = 0x4B;

class TextConsoleTest : public testing::Test {
 protected:
  TextConsoleTest() : pc_(MachineConfig{}, host_), text_(pc_.text), screen_(pc_.screen) {
    text_.TextMode();
  }

  void Press(uint8_t scan, uint8_t ch) {
    pc_.keyboard.KeyDown(pc_.Now(), scan, ch);
    pc_.keyboard.KeyUp(scan);
  }
  void Type(const std::string& chars) {
    for (char c : chars) Press(0x10, static_cast<uint8_t>(c));  // the scan code plays no part
  }

  // The characters of one screen row (1-based), trailing blanks removed.
  std::string Row(int row) const {
    std::string s;
    for (int col = 0; col < kTextColumns; ++col) {
      s += static_cast<char>(screen_.text[(row - 1) * kTextColumns + col].ch);
    }
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }
  uint8_t AttrAt(int column, int row) const {
    return screen_.text[(row - 1) * kTextColumns + column - 1].attr;
  }

  QuietHost host_;
  Pc pc_;
  TextConsole& text_;
  Screen& screen_;
};

TEST_F(TextConsoleTest, TextModeStartsCleanInLightGreyOnBlack) {
  screen_.mode = VideoMode::Graphics;
  screen_.cursor_visible = false;
  text_.TextColor(14);
  text_.TextBackground(4);
  text_.GotoXY(5, 5);
  text_.Write("old");
  text_.TextMode();
  EXPECT_EQ(screen_.mode, VideoMode::Text);
  EXPECT_TRUE(screen_.cursor_visible);
  EXPECT_EQ(text_.WhereX(), 1);
  EXPECT_EQ(text_.WhereY(), 1);
  EXPECT_EQ(AttrAt(80, 25), 0x07);
  text_.Write("x");
  EXPECT_EQ(AttrAt(1, 1), 0x07);  // the colours were reset too
}

TEST_F(TextConsoleTest, ColoursMakeTheAttribute) {
  struct Case {
    int foreground, background;
    uint8_t attr;
  };
  for (const Case& c : std::vector<Case>{
           {14, 4, 0x4E}, {4, 7, 0x74}, {15, 0, 0x0F}, {16 + 2, 1, 0x92}, {7, 9, 0x17}}) {
    text_.TextColor(c.foreground);
    text_.TextBackground(c.background);
    text_.GotoXY(1, 1);
    text_.Write("a");
    EXPECT_EQ(AttrAt(1, 1), c.attr) << c.foreground << " on " << c.background;
  }
}

TEST_F(TextConsoleTest, WritingWrapsAtTheRightEdgeAndGotoIgnoresOffScreen) {
  text_.GotoXY(78, 3);
  text_.Write("abcde");
  EXPECT_EQ(Row(3).substr(77), "abc");
  EXPECT_EQ(Row(4), "de");
  EXPECT_EQ(text_.WhereX(), 3);
  EXPECT_EQ(text_.WhereY(), 4);
  for (auto [x, y] : std::vector<std::pair<int, int>>{{0, 1}, {81, 1}, {1, 0}, {1, 26}}) {
    text_.GotoXY(x, y);
    EXPECT_EQ(text_.WhereX(), 3);
    EXPECT_EQ(text_.WhereY(), 4);
  }
}

// The help viewer's footer: a full row written on row 24 moves the cursor to row 25 without
// scrolling, and a line inserted at the top carries it down to the last row.
TEST_F(TextConsoleTest, FullRowOnRow24ThenInsLineAtTopPutsItOnRow25) {
  text_.GotoXY(1, 1);
  text_.Write("first row");
  text_.GotoXY(1, 23);
  text_.Write("above the footer");
  const std::string footer = std::string(">") + std::string(78, '-') + "<";
  text_.TextBackground(4);
  text_.TextColor(14);
  text_.GotoXY(1, 24);
  text_.Write(footer);
  EXPECT_EQ(text_.WhereX(), 1);
  EXPECT_EQ(text_.WhereY(), 25);
  EXPECT_EQ(Row(1), "first row");  // nothing scrolled

  text_.GotoXY(1, 1);
  text_.TextBackground(7);
  text_.TextColor(4);
  text_.InsLine();
  EXPECT_EQ(Row(1), "");
  EXPECT_EQ(AttrAt(1, 1), 0x74);
  EXPECT_EQ(Row(2), "first row");
  EXPECT_EQ(Row(24), "above the footer");
  EXPECT_EQ(Row(25), footer);
  EXPECT_EQ(AttrAt(80, 25), 0x4E);
  EXPECT_EQ(text_.WhereY(), 1);
}

TEST_F(TextConsoleTest, WritingTheLastCellOrALineEndAtTheBottomScrolls) {
  text_.GotoXY(1, 1);
  text_.Write("top");
  text_.GotoXY(1, 2);
  text_.Write("second");
  text_.TextBackground(1);
  text_.GotoXY(79, 25);
  text_.Write("yz");
  EXPECT_EQ(Row(1), "second");
  EXPECT_EQ(Row(24).substr(78), "yz");
  EXPECT_EQ(Row(25), "");
  EXPECT_EQ(AttrAt(1, 25), 0x17);  // the new row is blank in the current colours
  EXPECT_EQ(text_.WhereX(), 1);
  EXPECT_EQ(text_.WhereY(), 25);

  text_.WriteLn("last");
  EXPECT_EQ(Row(24), "last");
  EXPECT_EQ(Row(23).substr(78), "yz");
  EXPECT_EQ(text_.WhereX(), 1);
  EXPECT_EQ(text_.WhereY(), 25);
}

TEST_F(TextConsoleTest, TranscriptIsWhatTheScreenStillShows) {
  text_.GotoXY(1, 2);
  text_.WriteLn("Das Programm");
  text_.GotoXY(79, 4);
  text_.Write("abc  ");
  EXPECT_EQ(text_.Transcript(), "Das Programm\n\n" + std::string(78, ' ') + "ab\nc\n");

  // Leaving graphics clears the text screen behind the console's back: nothing of the earlier
  // text may come back with the message written after it.
  pc_.graph.InitGraph(kDriverVga, kModeVgaHigh);
  pc_.graph.CloseGraph();
  text_.Write("Kann die Datei");
  EXPECT_EQ(text_.Transcript(), "Kann die Datei\n");
  text_.ClrScr();
  EXPECT_EQ(text_.Transcript(), "");
}

TEST_F(TextConsoleTest, ReadLnEchoesAndBackspaceEdits) {
  text_.GotoXY(18, 4);
  Type("ab");
  Press(kBackspaceScan, 8);
  Press(kLeftScan, 0);  // an extended key enters nothing
  Type("c\x84");        // a German letter is printable
  Press(kBackspaceScan, 8);
  Press(kBackspaceScan, 8);
  Press(kBackspaceScan, 8);  // nothing left to take back
  Type("xy");
  Press(kReturnScan, 13);
  EXPECT_EQ(text_.ReadLn(), "xy");
  EXPECT_EQ(Row(4).substr(17), "xy");
  EXPECT_EQ(text_.WhereX(), 1);
  EXPECT_EQ(text_.WhereY(), 5);
}

TEST_F(TextConsoleTest, ReadLnBackspaceAcrossTheWrap) {
  text_.GotoXY(80, 10);
  Type("pq");
  Press(kBackspaceScan, 8);
  Press(kBackspaceScan, 8);
  Type("r");
  Press(kReturnScan, 13);
  EXPECT_EQ(text_.ReadLn(), "r");
  EXPECT_EQ(Row(10).substr(79), "r");
  EXPECT_EQ(Row(11), "");
  EXPECT_EQ(text_.WhereY(), 12);
}

}  // namespace
}  // namespace platform
