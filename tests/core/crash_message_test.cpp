// The crash message: its verdicts and legend on the screen, its animation that leaves nothing
// behind, its tones, and which keys close it.
#include "core/crash_message.h"

#include "tests/support/living_fixture.h"

namespace {

using living_test::LivingGame;
using living_test::PressKey;
using living_test::ShowsText;
using namespace living_test;

// A message for `cause` over a patterned screen, closed by Enter at `close_ms`.
struct Crash : LivingGame {
  // The pattern uses only colours 0 to 7, so anything the message draws in 10, 14 or 15 stands out
  // from it. ScreenBottom is itself the last row, and `before` keeps a copy indexed by y * 640 +
  // x.
  explicit Crash(platform::Card card = platform::Card::Vga) : LivingGame(card) {
    for (int y = 0; y <= g().display.ScreenBottom; ++y)
      for (int x = 0; x < 640; ++x) screen().At(x, y) = static_cast<uint8_t>((x / 3 + y / 5) % 8);
    before = screen().pixels;
  }
  // Returns only once something has closed the message, so the closing key or click must be
  // arranged before this call.
  void Show(int cause) {
    start = pc->Now();
    kroly::ShowCrashMessage(g(), cause);
    end = pc->Now();
  }
  int64_t EndMs() const { return platform::WholeMs(end - start); }
  std::vector<uint8_t> before;
  platform::VirtualTime start = 0, end = 0;
};

bool InBox(int x, int y) {
  return x >= 160 && x <= 479 && y >= 180 && y <= 308;
}

TEST(CrashMessage, ShowsTheVerdictOfEachCauseInItsBoxAndLeavesTheRestAsItWas) {
  const std::vector<std::string_view> verdicts[] = {
      {"Gift zu fressen ", "ist vermessen ! "},
      {"   Leben ohne   ", " Fressen kannst ", " Du vergessen ! "},
      {"   Kopf + Wand  ", " = Eingerannt !"},
      {"  Vom eigenen   ", "Schwanz wird man", "  nicht satt !  "},
      {" Diese Maus war ", "    giftig !    "},
  };
  for (platform::Card card : {platform::Card::Vga, platform::Card::Ega}) {
    for (int cause = 1; cause <= 5; ++cause) {
      SCOPED_TRACE(testing::Message()
                   << "cause " << cause << (card == platform::Card::Ega ? " EGA" : " VGA"));
      Crash t(card);
      PressKey(t.host, 2000, kScanEnter);
      t.Show(cause);
      const auto& lines = verdicts[cause - 1];
      for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_TRUE(
            ShowsText(t.screen(), 188, 192 + 32 * static_cast<int>(i), lines[i], 2, 14, 10));
      // A two-line verdict still has to paint the third row, at y = 192 + 2 * 32 = 256, as sixteen
      // blanks in the box's own colours.
      if (lines.size() == 2) {
        EXPECT_TRUE(ShowsText(t.screen(), 188, 256, "                ", 2, 14, 10));
      }
      EXPECT_EQ(t.Pixel(164, 184), 14);  // the frame
      EXPECT_EQ(t.Pixel(475, 304), 14);
      EXPECT_EQ(t.Pixel(162, 306), 10);
      int changed = 0;
      for (int y = 0; y < t.screen().height; ++y)
        for (int x = 0; x < 640; ++x)
          if (!InBox(x, y) && t.screen().At(x, y) != t.before[y * 640 + x]) ++changed;
      EXPECT_EQ(changed, 0) << "the corner animation leaves nothing behind";
    }
  }
}

TEST(CrashMessage, LegendShowsArrowsAndAnEnterKey) {
  Crash t;
  PressKey(t.host, 2000, kScanEnter);
  t.Show(3);
  // In code page 437 these bytes are the arrows left, up, down and right, then a second left
  // arrow, which is the ninth character and starts at x = 172 + 8 * 8 = 236.
  EXPECT_TRUE(ShowsText(t.screen(), 172, 288, " \x1B\x18\x19\x1A / \x1B", 1, 15));
  EXPECT_TRUE(ShowsText(t.screen(), 172 + 11 * 8, 288, ": AGAIN  ||  ESC : MENUE", 1, 15, 10));
  // This corner glyph sits six pixels right of the second left arrow and one pixel higher, so that
  // the two together look like the arrow on an Enter key.
  EXPECT_TRUE(ShowsText(t.screen(), 242, 287, "\xD9", 1, 15));
}

// The corner runs diagonally from its corner of the screen: during the animation its first
// stroke meets at the start point, and for cause 4 on VGA that is (639, 460).
TEST(CrashMessage, AnimationStartsAtTheCausesCorner) {
  const struct {
    int cause;
    platform::Card card;
    int x, y;
  } cases[] = {{1, platform::Card::Vga, 8, 4},
               {2, platform::Card::Vga, 8, 460},
               {3, platform::Card::Vga, 631, 4},
               {4, platform::Card::Vga, 631, 460},
               {4, platform::Card::Ega, 631, 332}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cause);
    Crash t(c.card);
    bool seen = false;
    // The first corner is on the screen from 500 ms to 550 ms after the call; a fast timer
    // looks at it.
    t.pc->SetIntVec(8, [&] {
      const int64_t ms = platform::WholeMs(t.pc->Now());
      if (ms > 510 && ms < 540 && !seen) {
        seen = true;
        EXPECT_NE(t.Pixel(c.x, c.y), t.before[c.y * 640 + c.x]);
      }
    });
    // Timer channel 0, low byte then high byte: the divisor 0x04A3 is 1187, which gives about 1005
    // interrupts a second. At the usual 55 ms between ticks, the window from 510 to 540 ms could
    // pass without one.
    t.pc->OutPortB(0x43, 0x34);
    t.pc->OutPortB(0x40, 0xA3);
    t.pc->OutPortB(0x40, 0x04);
    PressKey(t.host, 2000, kScanEnter);
    t.Show(c.cause);
    EXPECT_TRUE(seen);
  }
}

TEST(CrashMessage, RisingToneDuringTheAnimationThenABeep) {
  for (uint8_t sound : {1, 0}) {
    Crash t;
    t.g().sound.SoundFactor = sound;
    PressKey(t.host, 3000, kScanEnter);
    t.Show(1);
    std::vector<std::pair<int64_t, int>> tones;
    for (const auto& c : t.host.speaker)
      if (c.hz != 0) tones.push_back({platform::WholeMs(c.at), c.hz});
    if (sound == 0) {
      EXPECT_TRUE(tones.empty());
      continue;
    }
    ASSERT_EQ(tones.size(), 10u);
    // Nine steps, 50 ms and 70 Hz apart: the first is 70 Hz at 500 ms, the last 630 Hz at 900 ms.
    // Entries with 0 Hz only silence the speaker and were left out above.
    for (int h = 1; h <= 9; ++h)
      EXPECT_EQ(tones[h - 1], (std::pair<int64_t, int>{450 + 50 * h, 70 * h}));
    EXPECT_EQ(tones[9], (std::pair<int64_t, int>{950, 1000}));
    EXPECT_EQ(platform::WholeMs(t.host.speaker.back().at), 1050);
    EXPECT_EQ(t.host.speaker.back().hz, 0);
  }
}

TEST(CrashMessage, ClosingCodes) {
  const struct {
    const char* what;
    // Keys meant to count come after 1050 ms, when the beep has ended. A key that closes the
    // message must do so in the same millisecond, so an earlier key taken by mistake shows up in
    // the time as well as in the code.
    std::vector<std::pair<int, uint8_t>> keys;  // ms, scan code
    int64_t closed_at_ms;
    uint8_t code;
  } cases[] = {
      {"Enter", {{1500, kScanEnter}}, 1500, 1},
      {"an arrow", {{1500, kScanUp}}, 1500, 2},
      {"pause", {{1500, kScanP}}, 1500, 7},
      {"Esc", {{1500, kScanEsc}}, 1500, 8},
      {"keys during the animation are dropped",
       {{300, kScanEsc}, {900, kScanEnter}, {1500, kScanLeft}},
       1500,
       4},
      {"S and other keys do not close it",
       {{1200, kScanS}, {1300, kScanA}, {1500, kScanEsc}},
       1500,
       8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Crash t;
    for (auto [ms, scan] : c.keys) PressKey(t.host, ms, scan);
    t.Show(2);
    EXPECT_EQ(t.g().keyboard.LastKeyCode, c.code);
    EXPECT_EQ(t.EndMs(), c.closed_at_ms);
    EXPECT_FALSE(t.g().gates.GraphicsFree) << "the next guarded drawing opens it again";
  }
}

TEST(CrashMessage, MouseClickClosesItLikeEnter) {
  Crash t;
  t.g().mouse.MousePresent = true;
  t.g().mouse.MouseCode = 1;  // a click before the box is up does not count
  // The click is repeated at each tick from 1400 ms on. The timer keeps its normal rate here, so
  // the first tick may come somewhat later, which is why the end time is checked as a range.
  t.pc->SetIntVec(8, [&] {
    if (platform::WholeMs(t.pc->Now()) >= 1400) t.g().mouse.MouseCode = 1;
  });
  t.Show(4);
  EXPECT_EQ(t.g().keyboard.LastKeyCode, 1);
  EXPECT_GE(t.EndMs(), 1400);
  EXPECT_LT(t.EndMs(), 1500);
}

}  // namespace
