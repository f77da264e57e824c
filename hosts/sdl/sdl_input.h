// Turns the host's keyboard and mouse events into the PC's input events.
//
// A key's scan code comes from its position; its character comes from the text the host types
// for it right after the key event (so that the host's layout and German letters are honoured),
// or from the US layout when no text follows. Text that belongs to no key (composed characters)
// is typed as keystrokes of its own. The host's auto-repeat is dropped: the PC repeats by
// itself.
#pragma once

#include <SDL_events.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "hosts/mickeys.h"
#include "platform/host.h"

namespace hosts {

class InputTranslator {
 public:
  void KeyDown(const SDL_KeyboardEvent& key, platform::VirtualTime at,
               std::vector<platform::InputEvent>& out);
  void KeyUp(const SDL_KeyboardEvent& key, platform::VirtualTime at,
             std::vector<platform::InputEvent>& out);
  void Text(const char* utf8, platform::VirtualTime at, std::vector<platform::InputEvent>& out);
  // Pointer motion as the host reports it (counts of the mouse, or pixels where the host only
  // knows those), whatever the window's size: the hand moves as far for a cell at every scale.
  void Motion(int dx, int dy);
  // Mickeys per 100 units of pointer motion; what is left over is carried, so slow motion at a
  // low speed still moves.
  void SetMouseSpeed(int percent) { mickeys_.percent = percent; }
  void Button(platform::MouseButton button, bool down, platform::VirtualTime at,
              std::vector<platform::InputEvent>& out);

  // Ends a batch of host events: the key still waiting for its text goes out as it is, and the
  // motion gathered comes out as one move.
  void Flush(platform::VirtualTime at, std::vector<platform::InputEvent>& out);
  // Lets go of every key and button held (the window lost the focus).
  void ReleaseAll(platform::VirtualTime at, std::vector<platform::InputEvent>& out);

 private:
  struct Waiting {
    platform::InputEvent event;
    bool takes_text = false;  // false: the text that follows is swallowed
  };
  void FlushKey(std::vector<platform::InputEvent>& out);
  void FlushMotion(platform::VirtualTime at, std::vector<platform::InputEvent>& out);

  std::optional<Waiting> waiting_;
  bool swallow_text_ = false;  // the text of a host repeat
  std::vector<uint8_t> held_keys_;
  std::vector<platform::MouseButton> held_buttons_;
  int motion_dx_ = 0, motion_dy_ = 0;
  MickeyScale mickeys_;
};

}  // namespace hosts
