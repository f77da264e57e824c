// The whole game-wide state: one object that owns every part's state and reaches the machine
// through the emulated PC. A test builds a fresh one on a fresh PC.
#pragma once

#include "core/game_driver.h"
#include "core/items.h"
#include "core/playfield.h"
#include "core/roaming_mouse.h"
#include "core/serpent.h"
#include "graphics/scenery.h"
#include "graphics/sprites.h"
#include "machine/keyboard.h"
#include "machine/mouse.h"
#include "machine/startup.h"
#include "machine/timer.h"
#include "platform/pc.h"

namespace kroly {

struct Game {
  explicit Game(platform::Pc& machine) : pc(machine) {}
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  platform::Pc& pc;
  GameState state;
  Playfield playfield;
  SerpentState serpent;
  ItemState items;
  RoamingMouseState roaming_mouse;
  TimerState timer;
  KeyboardState keyboard;
  MouseState mouse;
  StartupValues startup;
  Images images;
  SceneryState scenery;
};

}  // namespace kroly
