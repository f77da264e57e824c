// Prints what the window host costs while a test picture waits: CPU use of the process in percent
// of one core, and how late the host wakes up against the deadlines of virtual time. Run it with a
// display (`xvfb-run -a bench_window_wake`; the `bench` target does).
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "hosts/sdl/sdl_host.h"
#include "hosts/sdl/test_pattern.h"
#include "platform/pc.h"

namespace {

using Clock = std::chrono::steady_clock;

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

struct Scenario {
  const char* name;
  int seconds;
  std::vector<int> waits;  // the delays of the loop, in turn, in milliseconds
  bool animate;            // a new picture every 16 ms, so that every frame is presented
};

void Measure(const Scenario& s, platform::Pc& pc, std::vector<double>& late_ms) {
  late_ms.clear();
  const double cpu0 = CpuSeconds();
  const auto wall0 = Clock::now();
  const platform::VirtualTime end = pc.Now() + platform::UnitsFromMs(s.seconds * 1000);
  uint8_t colour = 0;
  platform::VirtualTime next_picture = pc.Now();
  for (size_t i = 0; pc.Now() < end; ++i) {
    pc.Delay(s.waits[i % s.waits.size()]);
    if (s.animate && pc.Now() >= next_picture) {
      hosts::DrawTestPattern(pc.screen, 480, ++colour);
      next_picture += platform::UnitsFromMs(16);
    }
  }
  const double wall = std::chrono::duration<double>(Clock::now() - wall0).count();
  const double cpu = CpuSeconds() - cpu0;
  std::printf(
      "%-44s %2d s: CPU %5.2f %% of one core; wake-ups late by median %.3f ms, "
      "p99 %.3f ms, max %.3f ms (%zu sleeps)\n",
      s.name, s.seconds, 100 * cpu / wall, Percentile(late_ms, 0.5), Percentile(late_ms, 0.99),
      Percentile(late_ms, 1.0), late_ms.size());
}

}  // namespace

int main() {
  std::vector<double> late_ms;
  hosts::SdlOptions options;
  options.mouse = false;
  options.on_wake = [&](double late) { late_ms.push_back(late); };
  std::string error;
  auto host = hosts::MakeSdlHost(options, error);
  if (!host) {
    std::fprintf(stderr, "bench_window: %s\n", error.c_str());
    return 1;
  }
  platform::Pc pc(platform::MachineConfig{}, *host);
  hosts::DrawTestPattern(pc.screen, 480, 0);
  pc.Delay(500);  // the window settles

  std::printf("goals for delay loops: CPU < 3 %%, p99 < 2 ms\n");
  const Scenario scenarios[] = {
      {"delay loops of 1 to 16 ms, still picture", 10, {1, 2, 5, 10, 16}, false},
      {"1 ms steps (a polling menu), still picture", 5, {1}, false},
      {"delay loops, new picture every frame", 5, {1, 2, 5, 10, 16}, true},
  };
  for (const Scenario& s : scenarios) Measure(s, pc, late_ms);
  return 0;
}
