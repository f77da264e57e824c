// The blocking effects, heard through the speaker: their tones, their full time with the sound
// on or off, and the silence at their end.
#include "machine/sound_effects.h"

#include "tests/support/living_fixture.h"

namespace {

using living_test::LivingGame;

struct Effect {
  const char* name;
  void (*play)(platform::Pc&, const kroly::SoundSwitch&);
  int tones;
  int first_hz, last_hz;
  int64_t total_ms;
};

const Effect kEffects[] = {
    {"SoundRisingSweeps", kroly::SoundRisingSweeps, 160, 100, 880, 400},
    {"SoundPlaceClick", kroly::SoundPlaceClick, 2, 80, 1000, 26},
    {"SoundFallingSlow", kroly::SoundFallingSlow, 20, 900, 140, 1070},
    {"SoundDropThenLow", kroly::SoundDropThenLow, 8, 800, 100, 170},
    {"SoundFallingSweeps", kroly::SoundFallingSweeps, 40, 400, 20, 600},
    {"SoundFallingShort", kroly::SoundFallingShort, 20, 2000, 1050, 200},
    {"SoundRisingShort", kroly::SoundRisingShort, 20, 1000, 1950, 200},
    {"SoundFallingAccelerating", kroly::SoundFallingAccelerating, 10, 4000, 3100, 100},
};

TEST(SoundEffects, EachPlaysItsTonesForItsFullTimeAndEndsSilent) {
  for (const Effect& e : kEffects) {
    SCOPED_TRACE(e.name);
    LivingGame t;
    const platform::VirtualTime start = t.pc->Now();
    e.play(t.g().pc, t.g().sound);
    EXPECT_EQ(platform::WholeMs(t.pc->Now() - start), e.total_ms);
    std::vector<int> tones;
    for (const auto& c : t.host.speaker)
      if (c.hz != 0) tones.push_back(c.hz);
    ASSERT_EQ(static_cast<int>(tones.size()), e.tones);
    EXPECT_EQ(tones.front(), e.first_hz);
    EXPECT_EQ(tones.back(), e.last_hz);
    EXPECT_EQ(t.pc->speaker_hz(), 0);
  }
}

TEST(SoundEffects, WithSoundOffNoToneButTheSameTime) {
  for (const Effect& e : kEffects) {
    SCOPED_TRACE(e.name);
    LivingGame t;
    t.g().sound.SoundFactor = 0;
    const platform::VirtualTime start = t.pc->Now();
    e.play(t.g().pc, t.g().sound);
    EXPECT_EQ(platform::WholeMs(t.pc->Now() - start), e.total_ms);
    for (const auto& c : t.host.speaker) EXPECT_EQ(c.hz, 0);
    EXPECT_EQ(t.pc->speaker_hz(), 0);
  }
}

// The waits between tones carry the rhythm: each sweep of the rising sweeps is faster than the
// one before, the slow fall slows down, the click is silent for its last 20 ms.
TEST(SoundEffects, TonesChangeAtTheirWaits) {
  auto gaps = [](void (*play)(platform::Pc&, const kroly::SoundSwitch&)) {
    LivingGame t;
    play(t.g().pc, t.g().sound);
    std::vector<int64_t> ms;
    for (size_t i = 1; i < t.host.speaker.size(); ++i)
      ms.push_back(platform::WholeMs(t.host.speaker[i].at - t.host.speaker[i - 1].at));
    ms.push_back(platform::WholeMs(t.pc->Now() - t.host.speaker.back().at));
    return ms;
  };
  const auto sweeps = gaps(kroly::SoundRisingSweeps);
  EXPECT_EQ(sweeps[0], 4);
  EXPECT_EQ(sweeps[40], 3);
  EXPECT_EQ(sweeps[159], 1);
  const auto slow = gaps(kroly::SoundFallingSlow);
  EXPECT_EQ(slow[0], 25);
  EXPECT_EQ(slow[19], 82);
  EXPECT_EQ(gaps(kroly::SoundPlaceClick), (std::vector<int64_t>{4, 2, 20}));
}

}  // namespace
