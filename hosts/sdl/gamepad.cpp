/*
 * Turns SDL controller events into the PC's key events, appended to the caller's list with the
 * caller's time stamp. Handle finds the pad by its instance id and passes buttons to Button and
 * left stick positions to Stick; both end in Set, which updates the pad's own flags and the count
 * in held_ shared by all pads. Because those counts must match the flags, a pad's keys are let go
 * through Set too, before the pad is forgotten.
 */
#include "hosts/sdl/gamepad.h"

#include <SDL.h>

#include <cstdlib>
#include <optional>

#include "hosts/keymap.h"

namespace hosts {

namespace {

using platform::InputEvent;
using platform::InputKind;
using platform::VirtualTime;

// Indexed by Key, so the order must follow that enum.
constexpr const char* kKeyNames[] = {"Up", "Down", "Left", "Right", "Enter", "Esc", "P", "S"};

}  // namespace

Gamepad::Gamepad() {
  opened_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  // Pads already plugged in arrive as device events too, when the events are first read.
}

Gamepad::~Gamepad() {
  // Controllers are closed while the subsystem they belong to is still up.
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad.controller);
  if (opened_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool Gamepad::Handle(const SDL_Event& e, VirtualTime at, std::vector<InputEvent>& out) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: {
      // Here `which` is a device index; in the other controller events it is the instance id,
      // hence the lookup of the id that keys pads_.
      SDL_GameController* controller = SDL_GameControllerOpen(e.cdevice.which);
      if (!controller) return true;
      const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
      if (pads_.contains(id)) {
        SDL_GameControllerClose(controller);  // opened twice: SDL counts, keep one
      } else {
        pads_[id].controller = controller;
      }
      return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      const auto pad = pads_.find(e.cdevice.which);
      if (pad == pads_.end()) return true;
      // Must come before the erase: held_ would otherwise go on counting the lost pad's keys, and
      // they would never come up.
      Release(pad->second, at, out);
      SDL_GameControllerClose(pad->second.controller);
      pads_.erase(pad);
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const auto pad = pads_.find(e.cbutton.which);
      if (pad != pads_.end())
        Button(pad->second, e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN, at, out);
      return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
      const auto pad = pads_.find(e.caxis.which);
      if (pad == pads_.end()) return true;
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) pad->second.x = e.caxis.value;
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) pad->second.y = e.caxis.value;
      Stick(pad->second, at, out);
      return true;
    }
    default:
      return false;
  }
}

void Gamepad::Button(Pad& pad, uint8_t button, bool down, VirtualTime at,
                     std::vector<InputEvent>& out) {
  std::optional<Key> key;
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      key = kUp;
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      key = kDown;
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      key = kLeft;
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      key = kRight;
      break;
    case SDL_CONTROLLER_BUTTON_A:
      key = kEnter;
      break;
    case SDL_CONTROLLER_BUTTON_B:
      key = kEsc;
      break;
    case SDL_CONTROLLER_BUTTON_START:
      key = kP;
      break;
    case SDL_CONTROLLER_BUTTON_BACK:
      key = kS;
      break;
    default:
      return;
  }
  Set(pad.button, *key, down, at, out);
}

void Gamepad::Stick(Pad& pad, VirtualTime at, std::vector<InputEvent>& out) {
  // One arrow at a time, along the axis the stick leans furthest: a serpent turns one way.
  std::optional<Key> leaning;
  const int ax = std::abs(pad.x), ay = std::abs(pad.y);
  // While an arrow is held the lower threshold applies: a lean of 13000 keeps it down, but from
  // rest does not press it.
  const bool was_held = pad.stick[kUp] || pad.stick[kDown] || pad.stick[kLeft] || pad.stick[kRight];
  const int threshold = was_held ? kStickRelease : kStickPress;
  // An exact diagonal goes to the horizontal axis.
  if (ax >= ay && ax >= threshold) leaning = pad.x < 0 ? kLeft : kRight;
  if (ay > ax && ay >= threshold) leaning = pad.y < 0 ? kUp : kDown;
  // A new direction presses before the old lets go, as a player rolling the keys would.
  if (leaning) Set(pad.stick, *leaning, true, at, out);
  // With the stick near the centre `leaning` is empty and unequal to every key, so all four arrows
  // are let go.
  for (Key k : {kUp, kDown, kLeft, kRight})
    if (k != leaning) Set(pad.stick, k, false, at, out);
}

void Gamepad::Set(std::array<bool, kKeys>& sources, Key key, bool down, VirtualTime at,
                  std::vector<InputEvent>& out) {
  // A repeated state must not be counted twice.
  if (sources[key] == down) return;
  sources[key] = down;
  held_[key] += down ? 1 : -1;
  // With Up on both d-pad and stick the count runs 1, 2, 1, 0: KeyDown goes out at the first 1,
  // KeyUp at 0.
  if (held_[key] != (down ? 1 : 0)) return;  // another source holds it still, or already
  const auto pc_key = KeyByName(kKeyNames[key]);
  InputEvent event;
  event.time = at;
  event.kind = down ? InputKind::KeyDown : InputKind::KeyUp;
  event.scan = pc_key->scan;
  event.ch = pc_key->ch;
  out.push_back(event);
}

void Gamepad::Release(Pad& pad, VirtualTime at, std::vector<InputEvent>& out) {
  for (int k = 0; k < kKeys; ++k) {
    Set(pad.button, static_cast<Key>(k), false, at, out);
    Set(pad.stick, static_cast<Key>(k), false, at, out);
  }
  // Otherwise the next motion of any axis would press the old arrow again.
  pad.x = pad.y = 0;
}

void Gamepad::ReleaseAll(VirtualTime at, std::vector<InputEvent>& out) {
  // The pads stay open; a button let go later finds its flag already clear and sends nothing.
  for (auto& [id, pad] : pads_) Release(pad, at, out);
}

}  // namespace hosts
