#include "hosts/sdl/pacer.h"

#include <cerrno>
#include <ctime>

namespace hosts {
namespace {

using platform::kUnitsPerSecond;
using platform::VirtualTime;

WallClock::duration DurationOf(VirtualTime units) {
  // Split to keep the product within 64 bits for runs of any length.
  const VirtualTime seconds = units / kUnitsPerSecond;
  const VirtualTime rest = units % kUnitsPerSecond;
  return std::chrono::seconds(seconds) +
         std::chrono::nanoseconds(rest * 1'000'000'000 / kUnitsPerSecond);
}

VirtualTime UnitsOf(WallClock::duration d) {
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(d).count();
  const int64_t seconds = ns / 1'000'000'000;
  const int64_t rest = ns % 1'000'000'000;
  return seconds * kUnitsPerSecond + rest * kUnitsPerSecond / 1'000'000'000;
}

}  // namespace

void SleepUntil(WallClock::time_point deadline) {
  // steady_clock is CLOCK_MONOTONIC; an absolute sleep does not drift with wake-up costs.
  const auto ns =
      std::chrono::duration_cast<std::chrono::nanoseconds>(deadline.time_since_epoch()).count();
  timespec ts{};
  ts.tv_sec = ns / 1'000'000'000;
  ts.tv_nsec = ns % 1'000'000'000;
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
  }
}

Pacer::Anchor Pacer::Read() const {
  std::lock_guard lock(mutex_);
  return anchor_;
}

void Pacer::Write(const Anchor& anchor) {
  std::lock_guard lock(mutex_);
  anchor_ = anchor;
}

bool Pacer::anchored() const {
  return Read().set;
}

WallClock::time_point Pacer::WallOf(VirtualTime v) const {
  const Anchor a = Read();
  return a.wall + DurationOf(v - a.virt);
}

VirtualTime Pacer::VirtualOf(WallClock::time_point wall) const {
  const Anchor a = Read();
  return a.virt + UnitsOf(wall - a.wall);
}

std::optional<VirtualTime> Pacer::TryVirtualOf(WallClock::time_point wall) const {
  std::unique_lock lock(mutex_, std::try_to_lock);
  if (!lock.owns_lock() || !anchor_.set) return std::nullopt;
  return anchor_.virt + UnitsOf(wall - anchor_.wall);
}

std::optional<WallClock::time_point> Pacer::WaitUntil(VirtualTime from, VirtualTime target,
                                                      WallClock::duration slack,
                                                      const Sleep& sleep) {
  const auto now = WallClock::now();
  Anchor a = Read();
  if (!a.set) {
    a = Anchor{now, from, true};
    Write(a);
  }
  const auto deadline = a.wall + DurationOf(target - a.virt);
  if (now - deadline > kMaxBehind) {
    // A stall (window dragged, machine busy): carry on from here rather than rush the game.
    Write(Anchor{now, target, true});
    return std::nullopt;
  }
  if (deadline - now < kShortestSleep) return std::nullopt;
  sleep(deadline + slack);
  // A sleep cut short by the player's input still keeps the game from running ahead.
  if (WallClock::now() < deadline) SleepUntil(deadline);
  return deadline + slack;
}

}  // namespace hosts
