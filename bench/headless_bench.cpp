// Prints how fast the headless PC runs: virtual seconds per wall second with the game's timer
// rate installed and a 10 ms delay loop, and the peak memory of the headless binary.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "hosts/headless/headless_host.h"
#include "platform/pc.h"

namespace {

double VirtualSecondsPerWallSecond(int virtual_seconds) {
  // The stop time of 2^40 ms is about 35 years, far beyond the measured run, so the loop below
  // decides the length.
  hosts::HeadlessHost host({}, platform::UnitsFromMs(int64_t{1} << 40));
  platform::Pc pc({}, host);
  long ticks = 0;
  pc.SetIntVec(8, [&] { ++ticks; });
  // Programs timer channel 0 as a rate generator, low byte of the divisor first: 0x04A3 is 1187,
  // and 1193182 Hz / 1187 gives about 1005 interrupts a second.
  pc.OutPortB(0x43, 0x34);
  pc.OutPortB(0x40, 0xA3);
  pc.OutPortB(0x40, 0x04);
  const auto start = std::chrono::steady_clock::now();
  // A hundred delays of 10 ms make one virtual second, so 600 seconds take 60000 calls.
  for (int i = 0; i < virtual_seconds * 100; ++i) pc.Delay(10);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("  %d virtual s, %ld timer interrupts, %.3f wall s\n", virtual_seconds, ticks, wall);
  return virtual_seconds / wall;
}

long PeakKilobytesOfBinary() {
  const pid_t child = fork();
  if (child == 0) {
    const int null = open("/dev/null", 1);
    dup2(null, 1);
    dup2(null, 2);
    execl(KROLY_BINARY, KROLY_BINARY, "--headless", "--stop", "60000", static_cast<char*>(nullptr));
    // Reached only if execl fails; _exit keeps the child from flushing its copy of the parent's
    // buffered output.
    _exit(127);
  }
  int status = 0;
  struct rusage usage{};
  // wait4 reports the usage of this one child, with ru_maxrss in KiB on Linux.
  if (wait4(child, &status, 0, &usage) < 0) return -1;
  return usage.ru_maxrss;
}

}  // namespace

int main() {
  std::printf("headless PC, timer at 1005 Hz, 10 ms delay loop:\n");
  const double speed = VirtualSecondsPerWallSecond(600);
  std::printf("virtual seconds per wall second: %.0f (goal: at least 1000)\n", speed);
  std::printf("peak memory of the headless binary (60 virtual s): %ld KiB\n",
              PeakKilobytesOfBinary());
  return 0;
}
