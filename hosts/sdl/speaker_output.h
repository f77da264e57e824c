// The speaker on the host's sound device. The game stamps each change with its virtual time;
// the audio callback plays virtual time a fixed latency behind the wall clock (through the
// pacer), so the changes come out where they belong however the callbacks fall.
#pragma once

#include <SDL_audio.h>

#include <atomic>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "hosts/sdl/pacer.h"
#include "hosts/sdl/square_synth.h"

namespace hosts {

class SpeakerOutput {
 public:
  static constexpr int kSampleRate = 48000;
  // The game tells what it played up to the start of its current slice of time (2 ms, or 4 ms
  // when it runs a slice ahead: at most 2 ms behind the wall clock), and a buffer (4 ms) must
  // be told before it is made: a change sounds about 11 ms after its time.
  static constexpr platform::VirtualTime kLatency = platform::UnitsFromMs(7);

  // Opens the device (SDL's audio subsystem must be up); without one the speaker is silent and
  // `error` says why. `volume` is 0 to 100.
  SpeakerOutput(const Pacer& pacer, int volume, bool mute);
  // Brings the speaker to rest before the device closes, so that a tone is not cut off mid-wave.
  ~SpeakerOutput();
  SpeakerOutput(const SpeakerOutput&) = delete;
  SpeakerOutput& operator=(const SpeakerOutput&) = delete;
  // Closes the device early, as the destructor would.
  void Close();

  bool open() const { return device_ != 0 || asleep_; }
  const std::string& error() const { return error_; }

  void Change(platform::VirtualTime at, int hz);
  // The game has told every change up to this time. After a long silence the device is
  // closed, so that nothing runs while nothing is heard; the next change opens it again.
  void Reached(platform::VirtualTime at);
  // Opens the device again if it was closed for the silence (the player's input may bring a
  // sound: it is opened before the game hears of it).
  void Wake();
  // The speaker rests and nothing is waiting to be played.
  bool quiet() const { return quiet_; }

  // What the player heard, for benchmarks: how long after the game's write each change came
  // out of the device, and the times the sound broke off. Read once the device is closed.
  struct Figures {
    std::vector<double> latency_ms;
    int underruns = 0;  // the device ran dry: a callback came later than its queue lasted
    int held = 0;       // buffers cut short of the clock because the game had not told yet
    int late = 0;       // changes told after their place in the sound had been rendered
    int callbacks = 0;
    // Sound the device took, and the wall time it took it in: a device slower than the clock
    // (SDL's disk device sleeps a little more than a buffer's time) makes the renderer fall
    // behind during long tones, until the next rest.
    double taken_s = 0, over_s = 0;
    int sleeps = 0;              // the device closed for a silence
    double longest_wake_ms = 0;  // the longest it took to open it again
    bool realtime = false;       // the callbacks ran as a real-time thread
  };
  const Figures& figures() const { return figures_; }

 private:
  bool OpenDevice();
  static void Callback(void* self, Uint8* stream, int bytes);
  void Fill(int16_t* out, int count);
  void RaisePriority();
  double StepFor(double target);

  const Pacer& pacer_;
  SDL_AudioDeviceID device_ = 0;
  std::string error_;

  std::mutex mutex_;
  std::deque<SpeakerChange> incoming_;         // guarded by mutex_
  std::deque<WallClock::time_point> written_;  // guarded by mutex_: when each change was told
  std::atomic<platform::VirtualTime> reached_{0};
  std::atomic<bool> closing_{false};
  std::atomic<bool> quiet_{true};
  std::atomic<int> quiet_buffers_{0};  // buffers rendered at rest since closing began
  // The main program's: whether the device is closed for the silence, and since when the
  // speaker rests.
  bool asleep_ = false;
  bool told_silent_ = true;  // the last change told was to silence
  std::optional<WallClock::time_point> quiet_since_;
  std::atomic<bool> resumed_{false};  // the callbacks' gap was a pause, not an underrun

  // The callback's own state.
  bool priority_raised_ = false;  // for the device's current thread; reset when it opens
  SquareSynth synth_{kSampleRate};
  std::deque<SpeakerChange> due_;
  std::vector<float> buffer_;
  bool playing_ = false;
  double cursor_ = 0;  // the virtual time of the next sample
  std::deque<WallClock::time_point> due_written_;
  std::vector<double> due_at_;
  WallClock::time_point last_callback_{};
  int last_count_ = 0;
  Figures figures_;
};

}  // namespace hosts
