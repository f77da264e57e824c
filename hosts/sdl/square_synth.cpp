#include "hosts/sdl/square_synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace hosts {
namespace {

constexpr int kPhases = 64;
constexpr int kHalf = SquareSynth::kTaps / 2;
constexpr double kCutoff = 0.44;  // of the sample rate: passes 20 kHz at 48 kHz

using Kernel = std::array<std::array<float, SquareSynth::kTaps>, kPhases + 1>;

// Band-limited impulses for an edge `phase / kPhases` of a sample after a sample boundary,
// each summing to exactly one so that the integrated step lands on its full height.
Kernel MakeKernel() {
  Kernel kernel{};
  const double pi = std::numbers::pi;
  for (int phase = 0; phase <= kPhases; ++phase) {
    const double frac = static_cast<double>(phase) / kPhases;
    double total = 0;
    std::array<double, SquareSynth::kTaps> h{};
    for (int j = 0; j < SquareSynth::kTaps; ++j) {
      const double x = j - kHalf - frac + 1;  // distance from the edge, in samples
      const double sinc = x == 0 ? 1.0 : std::sin(2 * pi * kCutoff * x) / (2 * pi * kCutoff * x);
      const double w = (x + kHalf) / SquareSynth::kTaps;  // 0..1 over the window
      const double blackman = 0.42 - 0.5 * std::cos(2 * pi * w) + 0.08 * std::cos(4 * pi * w);
      h[j] = sinc * std::max(0.0, blackman);
      total += h[j];
    }
    for (int j = 0; j < SquareSynth::kTaps; ++j)
      kernel[phase][j] = static_cast<float>(h[j] / total);
  }
  return kernel;
}

const Kernel& TheKernel() {
  static const Kernel kernel = MakeKernel();
  return kernel;
}

}  // namespace

SquareSynth::SquareSynth(int sample_rate) : sample_rate_(sample_rate) {
  TheKernel();
}

void SquareSynth::SetAmplitude(float amplitude) {
  amplitude = std::clamp(amplitude, 0.0f, 1.0f);
  if (amplitude == amplitude_) return;
  const double before = Level();
  amplitude_ = amplitude;
  // Takes effect at the next render's first sample; the change is a step like any other.
  pending_volume_step_ += Level() - before;
}

void SquareSynth::AddStep(double position, double delta) {
  if (delta == 0) return;
  position = std::max(position, 0.0);
  const int whole = static_cast<int>(position);
  const int phase = static_cast<int>(std::lround((position - whole) * kPhases));
  const auto& h = TheKernel()[phase];
  float* target = &work_[whole];
  for (int j = 0; j < kTaps; ++j) target[j] += static_cast<float>(delta * h[j]);
  quiet_samples_ = std::min(quiet_samples_, -whole);
}

void SquareSynth::Apply(const SpeakerChange& change, double at) {
  const double before = Level();
  const bool audible = change.hz > 0 && 2 * change.hz < sample_rate_;
  if (!audible) {
    hz_ = 0;
    sign_ = 0;
  } else {
    // The timer divides its input clock by a whole number; that is the tone really heard.
    const int64_t divisor = std::max<int64_t>(1, platform::kPitClockHz / change.hz);
    half_period_ = static_cast<double>(divisor * platform::kUnitsPerPitTick) / 2;
    if (sign_ == 0) sign_ = 1;
    hz_ = change.hz;
    next_edge_ = at + half_period_;
  }
  pending_delta_ = Level() - before;
}

void SquareSynth::Render(double start, double step, std::deque<SpeakerChange>& changes, float* out,
                         int count) {
  work_.assign(static_cast<size_t>(count) + kTaps, 0.0f);
  std::copy(acc_.begin(), acc_.end(), work_.begin());
  const double end = start + step * count;
  const auto position = [&](double t) { return (t - start) / step; };

  if (pending_volume_step_ != 0) {
    AddStep(0, pending_volume_step_);
    pending_volume_step_ = 0;
  }
  for (;;) {
    const bool change_due = !changes.empty() && changes.front().at < end;
    const bool edge_due = sign_ != 0 && next_edge_ < end;
    if (!change_due && !edge_due) break;
    if (change_due && (!edge_due || changes.front().at <= next_edge_)) {
      const double at = std::max(static_cast<double>(changes.front().at), start);
      Apply(changes.front(), at);
      changes.pop_front();
      AddStep(position(at), pending_delta_);
    } else {
      AddStep(position(next_edge_), -2 * Level());
      sign_ = -sign_;
      next_edge_ += half_period_;
    }
  }

  for (int i = 0; i < count; ++i) {
    sum_ += work_[i];
    ++quiet_samples_;
    // Once the speaker rests and every step has fully come out, the output is exactly zero:
    // rounding in the integrator must never leave a hum in silence.
    if (sign_ == 0 && quiet_samples_ >= kTaps) sum_ = 0;
    out[i] = static_cast<float>(sum_);
  }
  std::copy(work_.begin() + count, work_.end(), acc_.begin());
}

}  // namespace hosts
