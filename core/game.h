// The whole game-wide state: one object that owns every part's state and reaches the machine
// through the emulated PC. A test builds a fresh one on a fresh PC. Only the rules (core/), the
// menus and the program above them include this header; the floors below are handed the parts
// they need.
#pragma once

#include <functional>

#include "core/game_driver.h"
#include "core/items.h"
#include "core/playfield.h"
#include "core/roaming_mouse.h"
#include "core/serpent.h"
#include "core/steering_marker.h"
#include "graphics/display.h"
#include "graphics/scenery.h"
#include "graphics/sprites.h"
#include "machine/drawing_gates.h"
#include "machine/keyboard.h"
#include "machine/mouse.h"
#include "machine/sound_switch.h"
#include "machine/timer.h"
#include "platform/pc.h"

namespace kroly {

// What start-up notes about the machine it takes over, for the exit handler to give back.
struct StartupValues {
  uint8_t MachineIsAT = 0;
  std::function<void()> saved_exit_procedure;
};

struct Game {
  explicit Game(platform::Pc& machine) : pc(machine) { HandOverPlayfield(*this); }
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  platform::Pc& pc;
  GameState state;
  Playfield playfield;
  SerpentState serpent;
  ItemState items;
  RoamingMouseState roaming_mouse;
  TimerState timer;
  SoundSwitch sound;
  DrawingGates gates;
  KeyboardState keyboard;
  MouseState mouse;
  StartupValues startup;
  DisplayGeometry display;
  Images images;
  SceneryState scenery;
};

}  // namespace kroly
