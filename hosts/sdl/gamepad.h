// A gamepad, through SDL's game controller support, played as the keyboard: the d-pad and the
// left stick are the arrow keys, A is Enter, B is Esc, Start is P and Back is S. The game sees
// exactly those keystrokes, so a recording of a game played on the pad replays from the
// keyboard's events alone.
#pragma once

#include <SDL_events.h>
#include <SDL_gamecontroller.h>

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "platform/host.h"

namespace hosts {

class Gamepad {
 public:
  // Opens the game controller subsystem; without it (no joystick support) the pad stays quiet.
  Gamepad();
  ~Gamepad();
  Gamepad(const Gamepad&) = delete;
  Gamepad& operator=(const Gamepad&) = delete;

  // Takes the controller events (devices coming and going, buttons, axes); false for any other
  // event.
  bool Handle(const SDL_Event& e, platform::VirtualTime at, std::vector<platform::InputEvent>& out);
  // Lets go of every key a pad holds (the window lost the focus).
  void ReleaseAll(platform::VirtualTime at, std::vector<platform::InputEvent>& out);

  // Past this share of its travel the stick presses an arrow; it lets go again below the
  // smaller share, so that a stick resting near the edge does not chatter.
  static constexpr int kStickPress = 16384;
  static constexpr int kStickRelease = 12288;

 private:
  enum Key : uint8_t { kUp, kDown, kLeft, kRight, kEnter, kEsc, kP, kS, kKeys };
  // What holds a key: its d-pad button or other button, and the stick.
  struct Pad {
    SDL_GameController* controller = nullptr;
    std::array<bool, kKeys> button{};  // held by a button
    std::array<bool, kKeys> stick{};   // held by the stick (arrows only)
    int x = 0, y = 0;                  // the left stick
  };

  void Button(Pad& pad, uint8_t button, bool down, platform::VirtualTime at,
              std::vector<platform::InputEvent>& out);
  void Stick(Pad& pad, platform::VirtualTime at, std::vector<platform::InputEvent>& out);
  // One source of a key (a button or the stick of one pad) presses or lets go; the PC sees the
  // key go down with the first source and up with the last, whichever pad they are on.
  void Set(std::array<bool, kKeys>& sources, Key key, bool down, platform::VirtualTime at,
           std::vector<platform::InputEvent>& out);
  void Release(Pad& pad, platform::VirtualTime at, std::vector<platform::InputEvent>& out);

  bool opened_ = false;
  std::map<SDL_JoystickID, Pad> pads_;
  std::array<int, kKeys> held_{};  // sources holding each key, over all pads
};

}  // namespace hosts
