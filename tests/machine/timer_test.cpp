// The timer interrupt: the sequencer heard through the speaker, the priority rule, the sparkle
// seen on the screen, and the chaining to the handler found at installation.
#include "machine/timer.h"

#include "data/sound_sequences.h"
#include "data/sparkle_frames.h"
#include "tests/support/living_fixture.h"

namespace {

using living_test::LivingGame;
using living_test::SpeakerChange;

// The length of one timer interrupt in virtual time. Tests count in these ticks, since the
// sequencer changes the speaker only on them.
constexpr platform::VirtualTime kTick = kroly::kTimerDivisor * platform::kUnitsPerPitTick;

struct Installed : LivingGame {
  Installed() {
    kroly::InstallTimer(g().pc, g().timer, g().gates, g().sound);
    // Read directly after the installation, so that interrupt n falls exactly on start + n *
    // kTick.
    start = pc->Now();
  }
  // Ticks counted from installation.
  void RunTo(int tick) { pc->AdvanceTo(start + tick * kTick); }
  int64_t TickOf(const SpeakerChange& c) const {
    // The division below would hide a change between two ticks by rounding down, so the remainder
    // is checked first.
    EXPECT_EQ((c.at - start) % kTick, 0);
    return (c.at - start) / kTick;
  }
  std::vector<SpeakerChange> SpeakerFrom(size_t first) const {
    return {host.speaker.begin() + static_cast<long>(first), host.speaker.end()};
  }
  platform::VirtualTime start = 0;
};

TEST(TimerInstall, ProgramsAbout1005TicksAndChainsEvery55thToThePreviousHandler) {
  LivingGame t;
  int previous_calls = 0;
  // Must come before InstallTimer, which chains to the handler it finds in the vector at that
  // moment.
  t.pc->SetIntVec(8, [&] { ++previous_calls; });
  kroly::InstallTimer(t.g().pc, t.g().timer, t.g().gates, t.g().sound);
  EXPECT_EQ(t.pc->timer_divisor(), 1187);
  // 5500 interrupts divided by 55 are 100 calls of the old handler.
  t.pc->AdvanceTo(t.pc->Now() + 5500 * kTick);
  EXPECT_EQ(previous_calls, 100);

  kroly::RestoreTimer(t.g().pc, t.g().timer);
  EXPECT_EQ(t.pc->timer_divisor(), 0);  // 65,536: the standard rate
  previous_calls = 0;
  t.pc->Delay(1000);
  EXPECT_NEAR(previous_calls, 18, 1);  // the old handler is vector 8 again
}

TEST(TimerInstall, BiosTimeOfDayRunsAboutFourPerMilleFast) {
  LivingGame t;
  kroly::InstallTimer(t.g().pc, t.g().timer, t.g().gates, t.g().sound);
  const uint32_t before = t.pc->BiosTicks();
  t.pc->Delay(100'000);
  // 100 s at 1005.2 / 55 ticks a second, against 1820.65 at the standard rate.
  EXPECT_NEAR(t.pc->BiosTicks() - before, 1827, 1);
}

// What a sequence sounds like on its own: its tones in order and its length in ticks, from its
// first note to the silence after its last.
struct Heard {
  std::vector<int> tones;
  int64_t ticks = 0;
};

Heard Listen(std::string_view name) {
  Installed t;
  // The request is made at tick 10, away from the installation, so the first note is due at tick
  // 11.
  t.RunTo(10);
  kroly::PlaySequence(t.g().pc, t.g().timer, kroly::SequenceName::Unchecked(name));
  // Far beyond the longest sequence, 332 ticks, so the last entry is the closing silence.
  t.RunTo(1000);
  Heard heard;
  const auto log = t.host.speaker;
  EXPECT_GE(log.size(), 2u);
  // EXPECT_GE does not end the function, and the ASSERT forms cannot be used where a value is
  // returned. This return keeps the code below from reading the ends of an empty log.
  if (log.size() < 2) return heard;
  EXPECT_EQ(t.TickOf(log.front()), 11) << "first note at the first tick after the request";
  // Stops before the last entry, which is the silence and not a tone.
  for (size_t i = 0; i + 1 < log.size(); ++i) heard.tones.push_back(log[i].hz);
  EXPECT_EQ(log.back().hz, 0);
  heard.ticks = t.TickOf(log.back()) - t.TickOf(log.front());
  EXPECT_FALSE(t.g().timer.busy);
  return heard;
}

// The last value is first + (count - 1) * step, and a negative step falls: 1100, -50, 22 ends at
// 50.
std::vector<int> Ramp(int first, int step, int count) {
  std::vector<int> r;
  for (int i = 0; i < count; ++i) r.push_back(first + i * step);
  return r;
}

TEST(SoundSequences, EachPlaysItsNotesForItsLength) {
  // Two rises in a row: 500 to 900 in 11 tones, then 600 to 1960 in 18.
  std::vector<int> goal = Ramp(500, 40, 11);
  for (int f : Ramp(600, 80, 18)) goal.push_back(f);
  const struct {
    std::string_view name;
    std::vector<int> tones;
    int64_t ticks;
  } cases[] = {
      {"s_bewegg", {130}, 5},
      {"sfuttgfr", Ramp(500, 20, 16), 32},
      {"sleckgfr", {2000, 1500, 1000}, 228},
      {"sleck_ok", Ramp(50, 50, 22), 319},
      {"srmanweg", {2000, 1700, 1400, 1100, 800}, 55},
      {"sfressok", {500, 1000, 600, 1200, 700, 1400}, 126},
      {"sswnzweg", {200}, 101},
      {"sleckweg", Ramp(1100, -50, 22), 275},
      {"sziel_ok", goal, 332},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Heard heard = Listen(c.name);
    EXPECT_EQ(heard.tones, c.tones);
    EXPECT_EQ(heard.ticks, c.ticks);
  }
}

TEST(SoundSequences, OnlyTheTwoBackgroundSoundsAreOrdinary) {
  for (const kroly::SoundSequence& s : kroly::SoundSequences())
    EXPECT_EQ(s.priority, s.name != "s_bewegg" && s.name != "sfuttgfr") << s.name;
}

TEST(SoundSequences, OnlyTheFirstEightCharactersOfTheNameCount) {
  EXPECT_EQ(Listen("s_beweggXYZ").tones, std::vector<int>{130});
}

TEST(PriorityRule, OrdinaryRequestDuringAPrioritySequenceSilencesItAndPlaysNothing) {
  Installed t;
  kroly::PlaySequence(t.g().pc, t.g().timer, "sleckgfr");
  EXPECT_TRUE(t.g().timer.busy);
  t.RunTo(50);
  // Remembers the length of the log, so that only changes after the second request are examined.
  const size_t before = t.host.speaker.size();
  kroly::PlaySequence(t.g().pc, t.g().timer, "s_bewegg");
  t.RunTo(400);
  const auto after = t.SpeakerFrom(before);
  // The one entry is the silence at tick 51. Neither the rest of the first sequence nor the 130 Hz
  // of the refused one may appear.
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0].hz, 0);
  EXPECT_EQ(t.TickOf(after[0]), 51);
  EXPECT_FALSE(t.g().timer.busy);
}

TEST(PriorityRule, PriorityRequestReplacesFromItsFirstNoteAndStaysBusyToItsEnd) {
  Installed t;
  kroly::PlaySequence(t.g().pc, t.g().timer, "sleckgfr");
  t.RunTo(50);
  const size_t before = t.host.speaker.size();
  kroly::PlaySequence(t.g().pc, t.g().timer, "sleckweg");
  // The new sequence starts at tick 51 and lasts 275 ticks, so 51 + 274 is the last tick on which
  // it is busy.
  t.RunTo(51 + 274);
  EXPECT_TRUE(t.g().timer.busy);
  t.RunTo(51 + 275);
  EXPECT_FALSE(t.g().timer.busy);
  const auto after = t.SpeakerFrom(before);
  // 22 tones and the closing silence. No tone of the replaced sequence is left among them.
  ASSERT_EQ(after.size(), 23u);
  EXPECT_EQ(after.front().hz, 1100);
  EXPECT_EQ(t.TickOf(after.front()), 51);
  EXPECT_EQ(after.back().hz, 0);
}

TEST(PriorityRule, OrdinaryRequestReplacesAnOrdinarySequence) {
  Installed t;
  kroly::PlaySequence(t.g().pc, t.g().timer, "sfuttgfr");
  t.RunTo(10);
  kroly::PlaySequence(t.g().pc, t.g().timer, "s_bewegg");
  t.RunTo(100);
  // The entry before the closing silence is the last tone heard. 130 Hz belongs to the second
  // request, so it took over from the first.
  EXPECT_EQ(t.host.speaker[t.host.speaker.size() - 2].hz, 130);
  EXPECT_EQ(t.host.speaker.back().hz, 0);
  EXPECT_FALSE(t.g().timer.busy);
}

TEST(PriorityRule, UnknownNameSetsBusyUntilTheEmptyListEnds) {
  Installed t;
  kroly::PlaySequence(t.g().pc, t.g().timer, kroly::SequenceName::Unchecked("sunknown"));
  EXPECT_TRUE(t.g().timer.busy);
  // One tick is enough: the empty list ends at once, which writes a silence and clears busy.
  t.RunTo(1);
  EXPECT_FALSE(t.g().timer.busy);
  ASSERT_EQ(t.host.speaker.size(), 1u);
  EXPECT_EQ(t.host.speaker[0].hz, 0);
}

TEST(SoundOff, FreezesTheSequenceWhichPlaysWholeOnceSoundIsBack) {
  Installed t;
  t.g().sound.SoundFactor = 0;
  // Requested while the sound is off. The sequence is kept at its first note and not dropped, so
  // it starts at tick 1001, the first after the switch.
  kroly::PlaySequence(t.g().pc, t.g().timer, "sziel_ok");
  t.RunTo(1000);
  EXPECT_TRUE(t.host.speaker.empty());
  t.g().sound.SoundFactor = 1;
  t.RunTo(2000);
  const Heard whole = Listen("sziel_ok");
  ASSERT_EQ(t.host.speaker.size(), whole.tones.size() + 1);
  for (size_t i = 0; i < whole.tones.size(); ++i) EXPECT_EQ(t.host.speaker[i].hz, whole.tones[i]);
  EXPECT_EQ(t.TickOf(t.host.speaker.front()), 1001);
  EXPECT_EQ(t.TickOf(t.host.speaker.back()) - 1001, 332);
}

TEST(SoundOff, MidSequenceItResumesWhereItStood) {
  Installed t;
  kroly::PlaySequence(t.g().pc, t.g().timer, "sleckgfr");  // 2000 Hz for 101 ticks, then 1500 Hz
  t.RunTo(40);
  t.g().sound.SoundFactor = 0;
  t.RunTo(540);
  t.g().sound.SoundFactor = 1;
  t.RunTo(2000);
  const auto& log = t.host.speaker;
  // Three tones and the silence. Switching the sound off and on adds no speaker change of its own.
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[1].hz, 1500);
  // The first tone starts at tick 1 and lasts 101 counted ticks. The 500 ticks from 41 to 540 do
  // not count, so the next tone comes at 602.
  EXPECT_EQ(t.TickOf(log[1]), 1 + 101 + 500);
  EXPECT_EQ(t.TickOf(log[3]) - t.TickOf(log[0]), 228 + 500);
}

// The sparkle's eight points, frame `frame`, as drawn at `corner`.
void ExpectSparkleFrame(const LivingGame& t, kroly::Cell corner, int frame) {
  // Frames are numbered from 1 and the table from 0.
  const kroly::SparkleFrame& points = kroly::SparkleFrames()[frame - 1];
  // The first four points have colour 10, the last four 14.
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(t.Pixel(corner.x + points[i].dx, corner.y + points[i].dy), i < 4 ? 10 : 14)
        << "frame " << frame << " point " << i + 1;
}

struct Sparkling : Installed {
  Sparkling() {
    g().items.TreatPosition = {160, 96};
    kroly::SetTreatActive(g(), 1);
    // The field holds the frame to be drawn next, not the one on the screen.
    g().timer.sparkle_frame = 1;
    g().gates.InterruptDrawAllowed = true;
  }
};

TEST(Sparkle, EveryHundredTenTicksFramesOneToSevenThenOneAgain) {
  Sparkling t;
  t.RunTo(109);
  EXPECT_EQ(t.g().timer.sparkle_frame, 1);
  for (int n = 1; n <= 9; ++n) {
    t.RunTo(110 * n);
    // The drawings run 1 to 7, then 1 and 2. After frame 7 the field stands at 8, and it returns
    // to the first frame only when the next drawing is due.
    const int drawn = (n - 1) % 7 + 1;
    ExpectSparkleFrame(t, {160, 96}, drawn);
    EXPECT_EQ(t.g().timer.sparkle_frame, drawn + 1);
  }
}

TEST(Sparkle, WaitsForBothGatesAndDrawsAtTheFirstTickTheyAreOpen) {
  for (int gate = 0; gate < 2; ++gate) {
    Sparkling t;
    // A reference to the gate under test, so both rounds share the code below. In spite of the
    // name, false shuts the gate and true opens it.
    bool& closed = gate == 0 ? t.g().gates.GraphicsFree : t.g().gates.InterruptDrawAllowed;
    closed = false;
    t.RunTo(300);
    EXPECT_EQ(t.g().timer.sparkle_frame, 1);
    EXPECT_EQ(t.Pixel(160 + 8, 96 + 6), 0);
    closed = true;
    // The drawing was due at tick 110 and has waited since. It comes at the first tick with both
    // gates open, and the next 110 ticks count from there, which gives 411 and not 440.
    t.RunTo(301);
    ExpectSparkleFrame(t, {160, 96}, 1);
    t.RunTo(410);
    EXPECT_EQ(t.g().timer.sparkle_frame, 2);
    t.RunTo(411);
    EXPECT_EQ(t.g().timer.sparkle_frame, 3);
  }
}

TEST(Sparkle, NothingWhileNoTreatLies) {
  Sparkling t;
  kroly::SetTreatActive(t.g(), 0);
  t.RunTo(1000);
  // The counter stands still without a treat, so a new treat does not inherit a part of the wait.
  EXPECT_EQ(t.g().timer.sparkle_counter, 0);
  EXPECT_EQ(t.g().timer.sparkle_frame, 1);
}

TEST(Gates, GuardedCallsOpenTheGraphicsGateWhateverItWas) {
  LivingGame t;
  // Closed beforehand to show that the guarded calls neither wait for the gate nor restore its old
  // state: they leave it open. Code that needs it closed must close it again after such a call.
  t.g().gates.GraphicsFree = false;
  kroly::GuardedSetRGBPalette(t.g().pc, t.g().gates, 9, 111, 0, 0);
  EXPECT_TRUE(t.g().gates.GraphicsFree);
  // A palette register keeps six bits, so 111 is stored as 47.
  EXPECT_EQ(t.screen().registers[9].r, 111 & 63);
  t.g().gates.GraphicsFree = false;
  kroly::GuardedPutImage(t.g().pc, t.g().gates, 32, 48, living_test::SolidImage(16, 16, 5),
                         platform::kCopyPut);
  EXPECT_TRUE(t.g().gates.GraphicsFree);
  // The last pixel of the image: 32 + 15 and 48 + 15.
  EXPECT_EQ(t.Pixel(47, 63), 5);
}

}  // namespace
