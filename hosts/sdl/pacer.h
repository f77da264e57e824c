// Keeps the wall clock in step with the PC's virtual clock: one anchor pairs a wall instant with
// a virtual time, and waits sleep until the wall clock reaches the virtual time asked for.
#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>

#include "platform/time.h"

namespace hosts {

using WallClock = std::chrono::steady_clock;

// Sleeps until the steady clock reaches `deadline`.
void SleepUntil(WallClock::time_point deadline);

class Pacer {
 public:
  // Further behind than this, a wait gives up the lost time instead of racing to catch up.
  static constexpr std::chrono::milliseconds kMaxBehind{100};

  // A deadline closer than this is not slept for: the next wait sleeps the time with its own,
  // so that a loop of 1 ms steps wakes the machine half as often. Virtual time may run ahead
  // of the wall clock by this much.
  static constexpr std::chrono::milliseconds kShortestSleep{2};

  // Sleeps (absolute deadline, no busy wait) until the wall clock reaches `target`, or `slack`
  // later: the waits that follow then find their deadlines passed and do not sleep, so a loop of
  // short steps wakes the machine once a slack instead of every step. The first call anchors
  // `from` to now. `sleep` may return early (a key pressed); the wait still lasts until the
  // deadline itself. Returns the deadline when it slept.
  using Sleep = std::function<void(WallClock::time_point)>;
  std::optional<WallClock::time_point> WaitUntil(
      platform::VirtualTime from, platform::VirtualTime target,
      WallClock::duration slack = WallClock::duration::zero(), const Sleep& sleep = SleepUntil);

  // The wall instant of a virtual time, and the virtual time of a wall instant, under the
  // current anchor. Safe to call from another thread (the audio callback).
  WallClock::time_point WallOf(platform::VirtualTime v) const;
  platform::VirtualTime VirtualOf(WallClock::time_point wall) const;
  bool anchored() const;
  // VirtualOf for a thread that must never wait for the game's (the audio callback): nothing
  // while the game is moving the anchor, or before the first anchor.
  std::optional<platform::VirtualTime> TryVirtualOf(WallClock::time_point wall) const;

 private:
  struct Anchor {
    WallClock::time_point wall{};
    platform::VirtualTime virt = 0;
    bool set = false;
  };
  Anchor Read() const;
  void Write(const Anchor& anchor);

  mutable std::mutex mutex_;
  Anchor anchor_;
};

}  // namespace hosts
