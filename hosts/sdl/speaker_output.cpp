#include "hosts/sdl/speaker_output.h"

#include <SDL_system.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

namespace hosts {
namespace {

using platform::kUnitsPerSecond;
using platform::VirtualTime;

constexpr double kUnitsPerSample = static_cast<double>(kUnitsPerSecond) / 48000;
// 192 samples last exactly 4 ms: small enough for a tight latency, and a whole number of
// milliseconds for drivers that pace themselves in milliseconds.
constexpr int kBufferSamples = 192;
// Further behind than this and the renderer jumps back to where it belongs (a stall of the
// game); further ahead than five times this, it jumps on even through a tone.
constexpr double kMaxDrift = static_cast<double>(platform::UnitsFromMs(40));
// Smaller drift between the sound card's clock and the wall clock is pulled in by playing a
// little faster or slower, at most by this fraction (inaudible).
constexpr double kMaxRateCorrection = 0.005;
// While the speaker rests, drift beyond this is given up or made up at once: nobody hears it,
// and the sounds that follow then come out whole even from a device that lags.
constexpr double kSilentDrift = static_cast<double>(platform::UnitsFromMs(2));
// A speaker at rest this long has its device closed: a title screen or a menu then costs no
// sound thread waking every buffer. The next change opens it again.
constexpr auto kSleepAfter = std::chrono::seconds(2);

}  // namespace

SpeakerOutput::SpeakerOutput(const Pacer& pacer, int volume, bool mute) : pacer_(pacer) {
  synth_.SetAmplitude(mute ? 0.0f : 0.3f * std::clamp(volume, 0, 100) / 100.0f);
  if (!OpenDevice()) {
    error_ = SDL_GetError();
    return;
  }
  const char* driver = SDL_GetCurrentAudioDriver();
  if (driver != nullptr && std::string(driver) == "dummy") {
    // Opens fine but nobody hears it: say so like a missing device.
    error_ = "only the dummy audio driver is available";
  }
}

bool SpeakerOutput::OpenDevice() {
  SDL_AudioSpec want{};
  want.freq = kSampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = kBufferSamples;
  want.callback = &SpeakerOutput::Callback;
  want.userdata = this;
  priority_raised_ = false;  // a new device brings a new thread
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) return false;
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

SpeakerOutput::~SpeakerOutput() {
  Close();
}

void SpeakerOutput::Close() {
  asleep_ = false;
  if (device_ == 0) return;
  closing_ = true;
  // The first buffer at rest steps down softly; once a second one is made, the first has gone
  // to the device. A device that stopped asking is not waited for long.
  const auto give_up = WallClock::now() + std::chrono::milliseconds(200);
  while (quiet_buffers_ < 2 && WallClock::now() < give_up) {
    SleepUntil(WallClock::now() + std::chrono::milliseconds(1));
  }
  SDL_CloseAudioDevice(device_);
  device_ = 0;
}

void SpeakerOutput::Reached(VirtualTime at) {
  reached_ = at;
  if (device_ == 0) return;
  if (!quiet_) {
    quiet_since_.reset();
    return;
  }
  const auto now = WallClock::now();
  if (!quiet_since_) quiet_since_ = now;
  if (now - *quiet_since_ < kSleepAfter) return;
  // At rest all along, so nothing is cut off; the callbacks have ended once it is closed.
  SDL_CloseAudioDevice(device_);
  device_ = 0;
  asleep_ = true;
  ++figures_.sleeps;
}

void SpeakerOutput::Wake() {
  if (!asleep_) return;
  asleep_ = false;
  quiet_since_.reset();
  // The callback starts afresh: at the clock, with nothing owed from before the sleep.
  playing_ = false;
  resumed_ = true;
  const auto start = WallClock::now();
  if (!OpenDevice()) return;  // the sound is gone; the game plays on silently
  figures_.longest_wake_ms =
      std::max(figures_.longest_wake_ms,
               std::chrono::duration<double, std::milli>(WallClock::now() - start).count());
}

void SpeakerOutput::Change(VirtualTime at, int hz) {
  // Silencing a silent speaker changes nothing, and must not keep the device from its rest.
  if (hz == 0 && told_silent_) return;
  told_silent_ = hz == 0;
  Wake();
  if (device_ == 0) return;
  {
    std::lock_guard lock(mutex_);
    incoming_.push_back({at, hz});
    written_.push_back(WallClock::now());
    quiet_ = false;
  }
  quiet_since_.reset();
}

void SpeakerOutput::Callback(void* self, Uint8* stream, int bytes) {
  static_cast<SpeakerOutput*>(self)->Fill(reinterpret_cast<int16_t*>(stream),
                                          bytes / static_cast<int>(sizeof(int16_t)));
}

double SpeakerOutput::StepFor(double target) {
  const double drift = target - cursor_;
  const bool resting = synth_.resting();
  // Time is given up or made up at once while the speaker rests, or when far off (start, a
  // stall); a sounding tone is not cut for less.
  const bool jump = !playing_ || drift < -kMaxDrift || drift > kMaxDrift * 5 ||
                    (resting && std::abs(drift) > kSilentDrift);
  if (jump) {
    // Forward, never past a change still to be played: no sound is squeezed to nothing.
    double to = target;
    if (playing_ && to > cursor_ && !due_.empty()) {
      to = std::min(to, std::max(cursor_, static_cast<double>(due_.front().at)));
    }
    synth_.Shift(playing_ ? to - cursor_ : 0);
    cursor_ = to;
    playing_ = true;
    return kUnitsPerSample;
  }
  const double correction =
      std::clamp(drift / kMaxDrift * kMaxRateCorrection, -kMaxRateCorrection, kMaxRateCorrection);
  return kUnitsPerSample * (1 + correction);
}

void SpeakerOutput::RaisePriority() {
  if (priority_raised_) return;
  priority_raised_ = true;
  // A busy machine keeps an ordinary thread waiting for many milliseconds, and the device runs
  // dry. The callback is short and never waits, so it may run as a real-time thread: directly
  // where the player may, else through the desktop's real-time service; failing both, SDL's own
  // raised priority stays.
  sched_param param{};
  param.sched_priority = 10;  // above ordinary work, below the sound server's own threads
  if (sched_setscheduler(0, SCHED_FIFO | SCHED_RESET_ON_FORK, &param) == 0 ||
      SDL_LinuxSetThreadPriorityAndPolicy(syscall(SYS_gettid), SDL_THREAD_PRIORITY_TIME_CRITICAL,
                                          SCHED_FIFO) == 0) {
    figures_.realtime = true;
  }
}

void SpeakerOutput::Fill(int16_t* out, int count) {
  const auto now = WallClock::now();
  RaisePriority();
  // Never wait for the game's thread, which a busy machine may have put aside while it holds
  // the lock: what it is telling comes with the next buffer.
  if (std::unique_lock lock(mutex_, std::try_to_lock); lock.owns_lock()) {
    due_.insert(due_.end(), incoming_.begin(), incoming_.end());
    incoming_.clear();
    due_written_.insert(due_written_.end(), written_.begin(), written_.end());
    written_.clear();
  }
  const auto buffer_time = std::chrono::microseconds(1'000'000LL * count / kSampleRate);
  // The device holds this buffer and the one playing; a later call means it played nothing.
  const bool resumed = resumed_.exchange(false);
  if (figures_.callbacks++ > 0 && !resumed) {
    if (now - last_callback_ > 2 * buffer_time) ++figures_.underruns;
    figures_.taken_s += static_cast<double>(last_count_) / kSampleRate;
    figures_.over_s += std::chrono::duration<double>(now - last_callback_).count();
  }
  last_callback_ = now;
  last_count_ = count;
  // Likewise the clock: while the game moves it, this buffer keeps the pace of the last.
  const std::optional<VirtualTime> clock = pacer_.TryVirtualOf(now);
  if (!clock && !playing_) {
    std::fill(out, out + count, 0);
    if (closing_) ++quiet_buffers_;
    return;
  }
  if (closing_) {
    // Whatever was still to come will not be heard: the speaker rests from here.
    due_.clear();
    due_written_.clear();
    due_.push_back({static_cast<VirtualTime>(cursor_), 0});
  }
  // A change told after its place was rendered (the game held up) is played from here, and the
  // renderer's time goes back with it so that what follows keeps its spacing: no sound
  // squeezed to nothing. The renderer catches up with the clock in the next rest.
  if (playing_ && !due_.empty() && static_cast<double>(due_.front().at) < cursor_) {
    const double back = static_cast<double>(due_.front().at) - cursor_;
    synth_.Shift(back);
    cursor_ += back;
    ++figures_.late;
  }
  // Never ahead of the game: held up, it has not yet told what comes next.
  double target = cursor_;
  if (clock) {
    const double by_clock = static_cast<double>(*clock - kLatency);
    target = std::min(by_clock, static_cast<double>(reached_.load()) - kUnitsPerSample * count);
    if (target < by_clock - kUnitsPerSample && !synth_.resting()) ++figures_.held;
  }
  const double step = StepFor(target);
  buffer_.resize(count);
  const double start = cursor_;
  due_at_.clear();
  for (const SpeakerChange& c : due_) due_at_.push_back(static_cast<double>(c.at));
  synth_.Render(cursor_, step, due_, buffer_.data(), count);
  // Each change applied here is heard once the buffer before this one has played.
  for (size_t i = 0; i < due_at_.size() - due_.size() && !due_written_.empty(); ++i) {
    const double sample = std::clamp((due_at_[i] - start) / step, 0.0, static_cast<double>(count));
    const auto heard = now + buffer_time +
                       std::chrono::microseconds(static_cast<int64_t>(sample * 1e6 / kSampleRate));
    figures_.latency_ms.push_back(
        std::chrono::duration<double, std::milli>(heard - due_written_.front()).count());
    due_written_.pop_front();
  }
  cursor_ += step * count;
  // Only the game's thread holds the lock, while telling a change: then it is not quiet anyway.
  if (std::unique_lock lock(mutex_, std::try_to_lock); lock.owns_lock()) {
    quiet_ = synth_.resting() && due_.empty() && incoming_.empty();
  }
  for (int i = 0; i < count; ++i) {
    const float s = std::clamp(buffer_[i], -1.0f, 1.0f);
    out[i] = static_cast<int16_t>(std::lround(s * 32767.0f));
  }
  if (closing_) ++quiet_buffers_;
}

}  // namespace hosts
