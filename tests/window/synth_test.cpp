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

// The tone the timer really makes for a request: its input clock divided by a whole number.
double PitTone(int hz) {
  return static_cast<double>(platform::kPitClockHz) / (platform::kPitClockHz / hz);
}

// Power of one frequency in a stretch of samples (Goertzel, Hann window).
double PowerAt(const std::vector<float>& s, size_t begin, size_t end, double hz) {
  const double w = 2 * std::numbers::pi * hz / kRate;
  double s1 = 0, s2 = 0;
  for (size_t i = begin; i < end; ++i) {
    const double hann =
        0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i - begin) / (end - begin));
    const double s0 = s[i] * hann + 2 * std::cos(w) * s1 - s2;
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
    const auto s = Render({{0, hz}}, 1200);
    // A second of the steady tone, away from the ringing of its start.
    EXPECT_NEAR(ZeroCrossings(s, 4800, 52800) / 2.0, PitTone(hz), 1.0) << hz;
  }
}

TEST(SquareSynth, HighTonesDoNotAlias) {
  // Near 3900 Hz the 7th, 11th and 13th harmonics lie above half the sample rate; a naive
  // square wave folds them back into the audible range at -17 to -22 dB.
  const double f = PitTone(3900);
  const auto s = Render({{0, 3900}}, 500);
  const auto db = [&](double hz) {
    return 10 * std::log10(PowerAt(s, 4800, 24000, hz) / PowerAt(s, 4800, 24000, f));
  };
  for (double alias : {kRate - 7 * f, kRate - 11 * f, 13 * f - kRate}) {
    EXPECT_LT(db(alias), -60) << alias << " Hz";
  }
  // The harmonics below half the sample rate are there, the third at about a third.
  EXPECT_NEAR(db(3 * f), -9.5, 1.0);
}

TEST(SquareSynth, BufferSizeDoesNotChangeTheSound) {
  const std::deque<SpeakerChange> changes = {
      {UnitsFromMs(3), 1234}, {UnitsFromMs(37), 0}, {UnitsFromMs(41), 777}};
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
  EXPECT_GT(peak, 0.25f);  // a band-limited edge overshoots a little
  EXPECT_LT(peak, 0.25f * 1.3f);
  EXPECT_EQ(Render({{0, 200}}, 100, 240, 0.0f), std::vector<float>(4800, 0.0f));
}

}  // namespace
}  // namespace hosts
