// Pointer motion as a host reports it (counts of the mouse, or pixels where that is all the host
// knows) to the mickeys the PC's mouse gets, whatever the picture's size: the hand moves as far
// for a cell at every scale.
#pragma once

#include <cstdint>

namespace hosts {

struct MickeyScale {
  int percent = 100;  // mickeys per 100 units of motion
  // Hundredths of a mickey left over, so that slow motion at a low speed still moves.
  int64_t carry_x = 0, carry_y = 0;
};

// Adds the motion to `mickeys_x`/`mickeys_y`.
inline void ScaleMotion(MickeyScale& scale, int dx, int dy, int& mickeys_x, int& mickeys_y) {
  scale.carry_x += int64_t{dx} * scale.percent;
  scale.carry_y += int64_t{dy} * scale.percent;
  const int64_t mx = scale.carry_x / 100, my = scale.carry_y / 100;
  scale.carry_x -= mx * 100;
  scale.carry_y -= my * 100;
  mickeys_x += static_cast<int>(mx);
  mickeys_y += static_cast<int>(my);
}

}  // namespace hosts
