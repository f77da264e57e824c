// Virtual time of the emulated PC.
//
// One unit is a thousandth of a tick of the PC's 1,193,182 Hz timer input clock, so that both a
// millisecond and any timer period are whole numbers of units and no rounding ever drifts.
#pragma once

#include <cstdint>

namespace platform {

using VirtualTime = int64_t;

constexpr int64_t kPitClockHz = 1'193'182;
constexpr VirtualTime kUnitsPerPitTick = 1000;
constexpr VirtualTime kUnitsPerSecond = kPitClockHz * kUnitsPerPitTick;
constexpr VirtualTime kUnitsPerMs = kUnitsPerSecond / 1000;

constexpr VirtualTime UnitsFromMs(int64_t ms) {
  return ms * kUnitsPerMs;
}
constexpr double MsFromUnits(VirtualTime t) {
  return static_cast<double>(t) / kUnitsPerMs;
}
// Whole milliseconds, rounded down.
constexpr int64_t WholeMs(VirtualTime t) {
  return t / kUnitsPerMs;
}

}  // namespace platform
