// The speaker's square wave, rendered band-limited: every edge of the wave is placed at its
// exact fractional sample position as a windowed-sinc step, so high tones do not alias.
#pragma once

#include <deque>
#include <vector>

#include "platform/time.h"

namespace hosts {

struct SpeakerChange {
  platform::VirtualTime at = 0;
  int hz = 0;  // 0: silence
};

class SquareSynth {
 public:
  explicit SquareSynth(int sample_rate);

  // Peak level of the wave, 0 to 1 of full scale.
  void SetAmplitude(float amplitude);

  // Renders `count` samples; sample i stands for virtual time start + i * step. Changes due
  // before the end of the span are applied in time order and removed from the queue; a change
  // that is already late takes effect at the first sample.
  void Render(double start, double step, std::deque<SpeakerChange>& changes, float* out, int count);

  // Moves the wave's running edges by `units`, for when the renderer's own time jumps.
  void Shift(double units) { next_edge_ += units; }

  // The output is exactly zero and stays so until the next change: the renderer may move its
  // time without anyone hearing it.
  bool resting() const {
    return sign_ == 0 && quiet_samples_ >= kTaps && pending_volume_step_ == 0;
  }

  // The band-limited step reaches its full height this many samples after the edge.
  static constexpr int kTaps = 32;

 private:
  void Apply(const SpeakerChange& change, double at);
  void AddStep(double position, double delta);
  double Level() const { return sign_ * amplitude_; }

  int sample_rate_;
  float amplitude_ = 0.25f;
  int hz_ = 0;
  int sign_ = 0;                    // -1, 0 (speaker at rest) or +1
  double half_period_ = 0;          // virtual units
  double next_edge_ = 0;            // virtual time of the next flip while a tone sounds
  double sum_ = 0;                  // the integrator that turns impulses into steps
  int quiet_samples_ = 0;           // samples since the last step began to come out
  double pending_delta_ = 0;        // the step of the change just applied
  double pending_volume_step_ = 0;  // a volume change, stepped in at the next render
  std::vector<float> acc_ = std::vector<float>(kTaps, 0.0f);  // impulses still to come out
  std::vector<float> work_;
};

}  // namespace hosts
