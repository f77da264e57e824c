// The seam between the emulated PC and the world outside it. Three hosts implement it: the
// headless host (script in, files out, time jumps), the SDL window host and the web page's host
// (real input, picture and sound, wall time follows virtual time).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/time.h"

namespace platform {

struct Screen;
class MouseDriver;

enum class InputKind : uint8_t { KeyDown, KeyUp, MouseMove, MouseButtonDown, MouseButtonUp };
enum class MouseButton : uint8_t { Left = 0, Right = 1 };

// One event from the player, already in PC terms: keys as scan code and code page 437
// character, mouse motion in mickeys.
struct InputEvent {
  VirtualTime time = 0;
  InputKind kind = InputKind::KeyDown;
  uint8_t scan = 0;    // keys
  uint8_t ch = 0;      // keys: the character of the keystroke (0 for extended keys)
  int dx = 0, dy = 0;  // mouse motion in mickeys
  MouseButton button = MouseButton::Left;  // mouse buttons
};

class Host {
 public:
  virtual ~Host() = default;

  // Virtual time moves from `from` to `to`. The host appends the player's input with
  // from < time <= to, in time order, stamped on whole milliseconds (so that a recording
  // replays exactly); the window host first lets the wall clock catch up with
  // `to`. The host may end the run from here by throwing ProgramStop (stop time reached, window
  // closed).
  virtual void Advance(VirtualTime from, VirtualTime to, std::vector<InputEvent>& input) = 0;

  // The speaker starts a tone (freq_hz > 0) or falls silent (0) at virtual time `at`.
  virtual void SpeakerChanged(VirtualTime at, int freq_hz) = 0;

  // The screen the host presents; set once when the PC is built.
  virtual void Attach(const Screen& screen) = 0;

  // The mouse driver the player's motion goes to; set once when the PC is built. A window
  // captures the pointer only while the game has the driver's events.
  virtual void AttachMouse(const MouseDriver&) {}
};

}  // namespace platform
