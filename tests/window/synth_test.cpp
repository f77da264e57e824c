// The speaker's square wave as samples.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "hosts/sdl/square_synth.h"

namespace hosts {
namespace {

using platform::kUnitsPerSecond;
using platform::UnitsFromMs;

constexpr int kRate = 48000;
constexpr double kStep = static_cast<double>(kUnitsPerSecond) / kRate;

// Renders `ms` milliseconds from virtual time 0 in buffers of `chunk` samples.
std::vector<float> Render(std::deque<SpeakerChange> changes, int ms, int chunk = 240,
                          float amplitude = 0.5f) {
  SquareSynth synth(kRate);
  synth.SetAmplitude(amplitude);
  std::vector<float> out(static_cast<size_t>(kRate) * ms / 1000);
  for (size_t i = 0; i < out.size(); i += chunk) {
    const int n = static_cast<int>(std::min<size_t>(chunk, out.size() - i));
    synth.Render(static_cast<double>(i) * kStep, kStep, changes, out.data() + i, n);
  }
  return out;
}

int ZeroCrossings(const std::vector<float>& s, size_t begin, size_t end) {
  int n = 0;
  for (size_t i = begin + 1; i < end; ++i) n += (s[i - 1] < 0) != (s[i] < 0);
  return n;
}

// Power of one frequency in a stretch of samples (Goertzel).
double PowerAt(const std::vector<float>& s, size_t begin, size_t end, double hz) {
  const double w = 2 * std::numbers::pi * hz / kRate;
  double s1 = 0, s2 = 0;
  for (size_t i = begin; i < end; ++i) {
    const double s0 = s[i] + 2 * std::cos(w) * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  return s1 * s1 + s2 * s2 - 2 * std::cos(w) * s1 * s2;
}

TEST(SquareSynth, SilenceIsExactlyZeroBeforeBetweenAndAfterTones) {
  const auto s = Render({{UnitsFromMs(100), 440},
                         {UnitsFromMs(300), 0},
                         {UnitsFromMs(400), 3000},
                         {UnitsFromMs(700), 0}},
                        1000);
  const auto quiet = [&](int from_ms, int to_ms) {
    for (int i = from_ms * 48; i < to_ms * 48; ++i) {
      if (s[i] != 0.0f) return false;
    }
    return true;
  };
  EXPECT_TRUE(quiet(0, 99));
  EXPECT_TRUE(quiet(302, 399));
  EXPECT_TRUE(quiet(702, 1000));
  EXPECT_FALSE(quiet(100, 300));
}

TEST(SquareSynth, ToneHasThePitOfTheRequestedFrequency) {
  for (int hz : {100, 1000, 4000}) {
    const auto s = Render({{0, hz}}, 1000);
    // The timer's whole-number divisor sets the tone actually heard.
    const double heard = static_cast<double>(platform::kPitClockHz) / (platform::kPitClockHz / hz);
    EXPECT_NEAR(ZeroCrossings(s, 0, s.size()) / 2.0, heard, 1.0) << hz;
  }
}

TEST(SquareSynth, HighTonesDoNotAlias) {
  // 3900 Hz: the 13th harmonic (50700 Hz) would fold back to 2700 Hz and the 11th (42900 Hz) to
  // 5100 Hz in a naive square wave, at about -22 dB.
  const auto s = Render({{0, 3900}}, 500);
  const double fundamental = PowerAt(s, 4800, 24000, 3900);
  for (double alias : {2700.0, 5100.0, 12900.0}) {
    const double db = 10 * std::log10(PowerAt(s, 4800, 24000, alias) / fundamental);
    EXPECT_LT(db, -50) << alias << " Hz";
  }
  // The harmonics that fit below half the sample rate are there.
  EXPECT_GT(10 * std::log10(PowerAt(s, 4800, 24000, 11700) / fundamental), -12);
}

TEST(SquareSynth, BufferSizeDoesNotChangeTheSound) {
  const std::deque<SpeakerChange> changes = {{UnitsFromMs(3), 1234}, {UnitsFromMs(37), 0},
                                             {UnitsFromMs(41), 777}};
  const auto whole = Render(changes, 100, 4800);
  const auto pieces = Render(changes, 100, 7);
  ASSERT_EQ(whole.size(), pieces.size());
  for (size_t i = 0; i < whole.size(); ++i) ASSERT_NEAR(whole[i], pieces[i], 1e-6) << i;
}

TEST(SquareSynth, LateChangesStartAtOnceAndInaudibleTonesAreSilence) {
  SquareSynth synth(kRate);
  std::deque<SpeakerChange> changes = {{0, 500}};
  std::vector<float> out(480);
  synth.Render(kStep * 4800, kStep, changes, out.data(), 480);  // the change is 100 ms late
  EXPECT_TRUE(changes.empty());
  EXPECT_NE(out[100], 0.0f);

  changes = {{0, 30000}};  // above half the sample rate: nothing to hear
  synth.Render(kStep * 5280, kStep, changes, out.data(), 480);
  synth.Render(kStep * 5760, kStep, changes, out.data(), 480);
  for (float v : out) ASSERT_EQ(v, 0.0f);
}

TEST(SquareSynth, AmplitudeSetsThePeak) {
  const auto s = Render({{0, 200}}, 100, 240, 0.25f);
  float peak = 0;
  for (float v : s) peak = std::max(peak, std::abs(v));
  EXPECT_NEAR(peak, 0.25f, 0.03f);  // a band-limited edge overshoots a little
  EXPECT_EQ(Render({{0, 200}}, 100, 240, 0.0f), std::vector<float>(4800, 0.0f));
}

}  // namespace
}  // namespace hosts
