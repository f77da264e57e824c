// The roaming mouse: prey that wanders over the playfield in eight 2-pixel phases per cell,
// turns at obstacles, pushes food and vanishes after three turns.
#pragma once

#include <array>
#include <cstdint>

namespace kroly {

struct Game;

struct RoamingMouseState {
  bool active = false;
  bool MouseMayStep = false;
  int16_t x = 0, y = 0;
  int16_t target_x = 0, target_y = 0;
  uint8_t heading = 1;               // 1 left, 2 right, 3 up, 4 down
  uint8_t phase = 9;                 // next animation phase 1..8; 9 = target reached
  uint8_t tries = 1;                 // 1..4
  std::array<uint8_t, 3> turn_to{};  // turn_to[1..3], stored from index 0
  int8_t trail_dx = 0, trail_dy = 0;
};

void RoamingMouseStep(Game& game);

}  // namespace kroly
