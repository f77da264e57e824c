// The emulated PC's clock and the services it drives: timer interrupt, spin rule, keyboard with
// typematic repeat, mouse driver, speaker.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "hosts/headless/headless_host.h"
#include "platform/pc.h"

namespace {

using platform::InputEvent;
using platform::InputKind;
using platform::UnitsFromMs;

// The host must be declared before pc: pc is built from a reference to it, and members are
// constructed in declaration order and destroyed in reverse.
struct Machine {
  explicit Machine(hosts::Script script = {}, platform::MachineConfig config = {})
      : host(std::move(script), UnitsFromMs(1'000'000'000)), pc(config, host) {}
  hosts::HeadlessHost host;
  platform::Pc pc;
};

// A script that does not parse marks the test as failed with the parser's message, but the test
// goes on with an empty script.
hosts::Script ParseOrDie(std::string_view text) {
  hosts::ScriptError error;
  auto script = hosts::ParseScript(text, error);
  EXPECT_TRUE(script) << error.message;
  return script.value_or(hosts::Script{});
}

// Control word 0x34 selects timer channel 0, low byte then high byte, mode 2. The divisor bytes
// must follow in that order: 1187 is 0x04A3, so 0xA3 goes out before 0x04.
void ProgramTimer(platform::Pc& pc, uint16_t divisor) {
  pc.OutPortB(0x43, 0x34);
  pc.OutPortB(0x40, divisor & 0xFF);
  pc.OutPortB(0x40, divisor >> 8);
}

// The timer's input clock runs at about 1,193,182 Hz, and 1,193,182 / 1187 is about 1005.2. The
// tolerance of 1 covers where the last tick falls.
TEST(Timer, RunsAbout1005TimesAVirtualSecondAtDivisor1187) {
  Machine m;
  int ticks = 0;
  m.pc.SetIntVec(8, [&] { ++ticks; });
  ProgramTimer(m.pc, 1187);
  m.pc.Delay(1000);
  EXPECT_NEAR(ticks, 1005, 1);
}

TEST(Timer, InterruptsArriveOnlyWhileTimeAdvances) {
  Machine m;
  int ticks = 0;
  m.pc.SetIntVec(8, [&] { ++ticks; });
  ProgramTimer(m.pc, 1187);
  for (int i = 0; i < 1000; ++i) m.pc.graph.PutPixel(i % 640, 0, 1);  // work takes no time
  EXPECT_EQ(ticks, 0);
  // A tick period is about 0.995 ms, so one millisecond has room for exactly one interrupt; the
  // second would come at about 1.99 ms.
  m.pc.Delay(1);
  EXPECT_EQ(ticks, 1);
}

TEST(Timer, ChainedBiosHandlerKeepsTheTimeOfDay) {
  platform::MachineConfig config;
  config.start_centiseconds = 8 * 360000;  // 08:00:00.00
  Machine m({}, config);
  // The BIOS handler has to be fetched before SetIntVec replaces it, or the new handler would have
  // nothing to chain to.
  const platform::InterruptHandler bios = m.pc.GetIntVec(8);
  ASSERT_TRUE(bios);
  int own = 0, chain = 0;
  // Every 55th tick goes on to the BIOS, as the game's handler does.
  m.pc.SetIntVec(8, [&] {
    if (++own % 55 == 0) bios();
    ++chain;
  });
  ProgramTimer(m.pc, 1187);
  // A minute gives about 60,312 ticks, hence 1096 calls to the BIOS handler. Each counts as 65,536
  // timer clocks, about 54.925 ms, which makes roughly 60.2 s on the clock.
  m.pc.Delay(60'000);
  const platform::TimeOfDay t = m.pc.GetTime();
  // 55 ticks of 1187 make a BIOS tick of 65,285 instead of 65,536: the clock runs 0.4 % fast.
  EXPECT_EQ(t.hours, 8);
  EXPECT_EQ(t.minutes, 1);
  EXPECT_NEAR(t.seconds + t.hundredths / 100.0, 0.23, 0.1);
}

// Ten tick periods pass while interrupts are off, yet only one tick is delivered: a pending
// request is remembered, not counted. It arrives inside EnableInterrupts, with no further delay
// needed.
TEST(Timer, DisabledInterruptsHoldOneTickUntilEnabled) {
  Machine m;
  int ticks = 0;
  m.pc.SetIntVec(8, [&] { ++ticks; });
  ProgramTimer(m.pc, 1187);
  m.pc.DisableInterrupts();
  m.pc.Delay(10);
  EXPECT_EQ(ticks, 0);
  m.pc.EnableInterrupts();
  EXPECT_EQ(ticks, 1);
}

TEST(SpinRule, OnePollAddsNoTimeATightLoopAddsAMillisecondAPass) {
  Machine m;
  const auto start = m.pc.Now();
  EXPECT_FALSE(m.pc.KeystrokeWaiting());
  EXPECT_EQ(m.pc.Now(), start);
  // The poll above already happened at this same time, so the first pass counts as a repeat. The
  // millisecond that a pass adds does not itself end the spin, or the total would fall short of
  // 100 ms.
  for (int pass = 0; pass < 100; ++pass) m.pc.KeystrokeWaiting();
  EXPECT_EQ(m.pc.Now() - start, UnitsFromMs(100));
  // Polls with time passing in between (one a tick of play) add nothing.
  m.pc.Delay(1);
  // Read after the Delay, so that the first poll of the loop follows real passing time and is not
  // taken for a continued spin.
  const auto before = m.pc.Now();
  for (int tick = 0; tick < 10; ++tick) {
    m.pc.KeystrokeWaiting();
    m.pc.Delay(20);
  }
  EXPECT_EQ(m.pc.Now() - before, UnitsFromMs(200));
}

TEST(SpinRule, AMenuLoopSeesAScriptedKeyAtItsTime) {
  Machine m(ParseOrDie("250 key Enter\n"));
  // The empty body is enough because repeated polls move the clock on by a millisecond each;
  // otherwise time would stand still and the key at 250 ms would never arrive.
  while (!m.pc.KeystrokeWaiting()) {
  }
  EXPECT_EQ(platform::WholeMs(m.pc.Now()), 250);
  const platform::Keystroke k = m.pc.TakeKeystroke();
  EXPECT_EQ(k.scan, 0x1C);
  EXPECT_EQ(k.ch, 13);
}

// The cursor key Up and keypad 8 share scan code 0x48 and differ only in the character, 0 against
// '8'. The form #1F:13 gives scan code and character directly in hex, and a typed character
// without a key of its own carries scan code 0.
TEST(Keyboard, ScriptKeysArriveWithScanCodeAndCharacter) {
  struct Case {
    const char* line;
    uint8_t scan, ch;
  };
  const Case cases[] = {
      {"key Esc", 0x01, 27}, {"key P", 0x19, 'p'},       {"key s", 0x1F, 's'},
      {"key Up", 0x48, 0},   {"key KP8", 0x48, '8'},     {"key KPEnter", 0x1C, 13},
      {"key Left", 0x4B, 0}, {"key #1F:13", 0x1F, 0x13},  // Ctrl+S
      {"type Q", 0x10, 'Q'}, {"type \x84", 0x00, 0x84},   // a German letter, typed
  };
  for (const Case& c : cases) {
    Machine m(ParseOrDie(std::string("10 ") + c.line + "\n"));
    // Nothing has advanced the clock yet, so TakeKeystroke itself has to wait until the key
    // arrives at 10 ms.
    const platform::Keystroke k = m.pc.TakeKeystroke();
    EXPECT_EQ(k.scan, c.scan) << c.line;
    EXPECT_EQ(k.ch, c.ch) << c.line;
  }
}

// One extended keystroke takes two ReadKey calls. The scan code left over from the first call must
// come out before the next key in the buffer, here 'a'.
TEST(Keyboard, ExtendedKeyReadsAsZeroThenScanCode) {
  Machine m(ParseOrDie("5 key Down\n6 key A\n"));
  EXPECT_EQ(m.pc.ReadKey(), 0);
  EXPECT_EQ(m.pc.ReadKey(), 0x50);
  EXPECT_EQ(m.pc.ReadKey(), 'a');
}

// Empties the buffer as it counts, so a second call sees only newer keystrokes. It asks the
// keyboard directly instead of using Pc's KeystrokeWaiting, whose repeated polls advance the
// clock.
int CountKeystrokes(platform::Pc& pc) {
  int n = 0;
  while (pc.keyboard.HasKeystroke()) pc.keyboard.Take(), ++n;
  return n;
}

TEST(Keyboard, HeldKeyRepeatsAtTheProgrammedRate) {
  // Power-on rate: first repeat after 500 ms, then about 10.9 a second.
  Machine m(ParseOrDie("0 key down Right\n1000 key up Right\n"));
  m.pc.Delay(2000);
  EXPECT_EQ(CountKeystrokes(m.pc), 1 + 6);  // repeats at 500, 592, 683, 775, 867, 959 ms

  // Slowest rate and longest delay, programmed through the controller as the game does.
  Machine slow(ParseOrDie("0 key down Right\n2600 key up Right\n"));
  // 0xF3 announces a new typematic setting and 0x7F is its value: delay bits 3 for 1000 ms, rate
  // bits 0x1F for 2 a second. Each byte must be acknowledged with 0xFA, and status bit 0 shows
  // that the answer is ready to read.
  for (uint8_t byte : {uint8_t{0xF3}, uint8_t{0x7F}}) {
    slow.pc.OutPortB(0x60, byte);
    EXPECT_EQ(slow.pc.InPortB(0x64) & 1, 1);
    EXPECT_EQ(slow.pc.InPortB(0x60), 0xFA);
  }
  slow.pc.Delay(3000);
  EXPECT_EQ(CountKeystrokes(slow.pc), 1 + 4);  // repeats at 1000, 1500, 2000, 2500 ms
}

TEST(Keyboard, HostRepeatsAreIgnoredAndTheBufferHoldsFifteen) {
  // The second press comes without a release in between, so it is a repeat from the host and adds
  // no keystroke. The release at 20 ms comes well before the emulated keyboard's own first repeat
  // at 500 ms.
  Machine m(ParseOrDie("0 key down A\n10 key down A\n20 key up A\n"));
  m.pc.Delay(100);
  EXPECT_EQ(CountKeystrokes(m.pc), 1);

  std::string text = "0 type abcdefghijklmnopqrst\n";  // 20 keystrokes, nobody reading
  Machine full(ParseOrDie(text));
  full.pc.Delay(100);
  EXPECT_EQ(CountKeystrokes(full.pc), platform::Keyboard::kBufferSize);
}

// The answer to the command is 0xFE instead of 0xFA, and the typematic setting stays at its
// power-on value.
TEST(Keyboard, AKeyboardThatNeverAnswersSaysResend) {
  platform::MachineConfig config;
  config.keyboard_answers = false;
  Machine m({}, config);
  m.pc.OutPortB(0x60, 0xF3);
  EXPECT_EQ(m.pc.InPortB(0x60), 0xFE);
  EXPECT_EQ(m.pc.keyboard.typematic(), platform::Keyboard::kPowerOnTypematic);
}

struct MouseEvent {
  uint16_t mask;
  int x, y;
};

TEST(Mouse, MickeysBecomePixelsByTheRatioWithinTheRanges) {
  // Slow moves (under the double-speed threshold of 3840 mickeys a second), then a click.
  Machine m(
      ParseOrDie("500 mouse move 400 0\n1000 mouse move 0 -300\n4000 mouse move -10000 0\n"
                 "4100 mouse down left\n4101 mouse up left\n"));
  ASSERT_EQ(m.pc.mouse.Reset(), 0xFFFF);
  std::vector<MouseEvent> seen;
  // 31 sets mask bits 0 to 4: movement, and press and release of the left and right buttons.
  m.pc.mouse.SetEventHandler(31, [&](uint16_t mask, uint16_t, int x, int y) {
    seen.push_back({mask, x, y});
  });
  m.pc.mouse.SetDoubleSpeedThreshold(3840);
  m.pc.mouse.SetHorizontalRange(0, 624);
  m.pc.mouse.SetVerticalRange(0, 448);
  m.pc.mouse.SetPosition(160, 320);
  // The ratio is mickeys per 8 pixels. 400 * 8 / 200 moves x from 160 to 176, and -300 * 8 / 100
  // moves y from 320 to 296. The third move, 10,000 mickeys in 3 s, is about 3333 a second and so
  // still below the threshold.
  m.pc.mouse.SetMickeyRatio(200, 100);  // 400 mickeys a 16-pixel step sideways, 200 up or down
  m.pc.Delay(5000);
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[0].x, 176);
  EXPECT_EQ(seen[1].y, 296);
  EXPECT_EQ(seen[2].x, 0);  // held by the range
  EXPECT_EQ(seen[3].mask, platform::kLeftPressed);
  EXPECT_EQ(seen[4].mask, platform::kLeftReleased);
}

// At 8 mickeys per 8 pixels a mickey is one pixel. The speeds are 80 and 8000 mickeys a second, so
// only the second move passes 3840 and is doubled to 16.
TEST(Mouse, FastMotionCountsDouble) {
  Machine m(ParseOrDie("100 mouse move 8 0\n101 mouse move 8 0\n"));
  m.pc.mouse.Reset();
  m.pc.mouse.SetHorizontalRange(0, 639);
  m.pc.mouse.SetPosition(100, 100);
  m.pc.mouse.SetMickeyRatio(8, 8);
  m.pc.mouse.SetDoubleSpeedThreshold(3840);
  m.pc.Delay(200);
  // The first move is slow (8 mickeys in 100 ms), the second fast (8 in 1 ms).
  EXPECT_EQ(m.pc.mouse.x(), 100 + 8 + 16);
}

// The moves are the limits of a 32-bit int, so doubling or scaling them needs a wider type. A
// wrapped result would change sign and land at the opposite edge.
TEST(Mouse, TheWidestMotionsAHostCanReportEndAtTheRanges) {
  Machine m(
      ParseOrDie("10 mouse move -2147483648 2147483647\n20 mouse move 2147483647 -2147483648\n"));
  m.pc.mouse.Reset();
  m.pc.mouse.SetHorizontalRange(0, 639);
  m.pc.mouse.SetVerticalRange(0, 479);
  m.pc.mouse.SetMickeyRatio(1, 1);
  std::vector<MouseEvent> seen;
  m.pc.mouse.SetEventHandler(31, [&](uint16_t mask, uint16_t, int x, int y) {
    seen.push_back({mask, x, y});
  });
  m.pc.Delay(30);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].x, 0);
  EXPECT_EQ(seen[0].y, 479);
  EXPECT_EQ(seen[1].x, 639);
  EXPECT_EQ(seen[1].y, 0);
}

// Reset returns 0 where a present driver returns 0xFFFF. A handler may still be installed, but
// scripted motion does not reach it.
TEST(Mouse, AbsentMouseAnswersNothing) {
  platform::MachineConfig config;
  config.mouse = false;
  Machine m(ParseOrDie("10 mouse move 50 50\n"), config);
  EXPECT_EQ(m.pc.mouse.Reset(), 0);
  int calls = 0;
  m.pc.mouse.SetEventHandler(31, [&](uint16_t, uint16_t, int, int) { ++calls; });
  m.pc.Delay(20);
  EXPECT_EQ(calls, 0);
}

TEST(Speaker, LowRequestsChangeNothingAndEveryChangeIsStamped) {
  const std::string log = testing::TempDir() + "speaker.log";
  {
    // The machine lives in its own block so that it is destroyed, and its host's log finished,
    // before the file is read back.
    Machine m;
    std::string error;
    ASSERT_TRUE(m.host.OpenSpeakerLog(log, error)) << error;
    m.pc.Sound(1000);
    m.pc.Delay(25);
    m.pc.Sound(18);  // too low: the 1000 Hz tone goes on
    EXPECT_EQ(m.pc.speaker_hz(), 1000);
    m.pc.Sound(0);
    m.pc.Delay(5);
    m.pc.NoSound();
  }
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  // Neither Sound(18) nor Sound(0) leaves a line. The tone ends with NoSound, at 25 + 5 = 30 ms.
  EXPECT_EQ(text.str(), "0.000 1000\n30.000 0\n");
}

}  // namespace
