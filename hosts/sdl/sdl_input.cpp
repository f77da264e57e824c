/*
 * Holds host input back until its meaning and order are settled, then emits it as PC events. A
 * press is parked in waiting_ until its text, a later key or button event or a flush sends it on;
 * motion is summed until a key, a button or a flush needs it out. A press first sends the motion
 * gathered before it, so motion still pending is younger than the parked key and follows it.
 */
#include "hosts/sdl/sdl_input.h"

#include <algorithm>

#include "hosts/cp437.h"
#include "hosts/keymap.h"
#include "hosts/sdl/sdl_keys.h"

namespace hosts {
namespace {

using platform::InputEvent;
using platform::InputKind;
using platform::VirtualTime;

InputEvent KeyEvent(InputKind kind, VirtualTime at, uint8_t scan, uint8_t ch) {
  InputEvent e;
  e.time = at;
  e.kind = kind;
  e.scan = scan;
  e.ch = ch;
  return e;
}

// Removes the first match only, which is enough as both held lists take a value once.
template <typename T>
bool Erase(std::vector<T>& list, T value) {
  const auto it = std::find(list.begin(), list.end(), value);
  if (it == list.end()) return false;
  list.erase(it);
  return true;
}

}  // namespace

void InputTranslator::FlushKey(std::vector<InputEvent>& out) {
  if (waiting_) out.push_back(waiting_->event);
  waiting_.reset();
}

void InputTranslator::FlushMotion(VirtualTime at, std::vector<InputEvent>& out) {
  if (motion_dx_ == 0 && motion_dy_ == 0) return;
  InputEvent e;
  e.time = at;
  e.kind = InputKind::MouseMove;
  e.dx = motion_dx_;
  e.dy = motion_dy_;
  out.push_back(e);
  motion_dx_ = motion_dy_ = 0;
}

void InputTranslator::Motion(int dx, int dy) {
  ScaleMotion(mickeys_, dx, dy, motion_dx_, motion_dy_);
}

void InputTranslator::KeyDown(const SDL_KeyboardEvent& key, VirtualTime at,
                              std::vector<InputEvent>& out) {
  FlushKey(out);
  // Text after a repeat is dropped until a fresh press, a release or ReleaseAll clears this.
  swallow_text_ = key.repeat != 0;
  if (key.repeat) return;
  const SDL_Scancode code = key.keysym.scancode;
  const auto stroke = KeystrokeOf(code, key.keysym.mod);
  if (!stroke) return;
  FlushMotion(at, out);
  // Two host keys can share a scan code, as Left and keypad 4 share 0x4B; it is kept once, so the
  // first release ends it and the second is dropped.
  if (std::find(held_keys_.begin(), held_keys_.end(), stroke->scan) == held_keys_.end()) {
    held_keys_.push_back(stroke->scan);
  }
  // Left Alt and Ctrl make BIOS codes; Right Alt is the layouts' AltGr and types text.
  const bool combination = key.keysym.mod & (KMOD_CTRL | KMOD_LALT);
  // The event keeps the time of the press, however late it is sent, and its US character stands
  // unless Text replaces it.
  waiting_ = Waiting{KeyEvent(InputKind::KeyDown, at, stroke->scan, stroke->ch),
                     TypesLayoutText(code) && !combination};
}

void InputTranslator::KeyUp(const SDL_KeyboardEvent& key, VirtualTime at,
                            std::vector<InputEvent>& out) {
  FlushKey(out);
  swallow_text_ = false;
  const auto stroke = KeystrokeOf(key.keysym.scancode, 0);
  if (!stroke || !Erase(held_keys_, stroke->scan)) return;
  FlushMotion(at, out);
  out.push_back(KeyEvent(InputKind::KeyUp, at, stroke->scan, 0));
}

void InputTranslator::Text(const char* utf8, VirtualTime at, std::vector<InputEvent>& out) {
  if (swallow_text_) return;
  std::vector<char32_t> chars = DecodeUtf8(utf8);
  auto next = chars.begin();
  if (waiting_) {
    // On a German layout the key at 0x28 waits with an apostrophe and leaves with 84h, a umlaut. A
    // character the code page lacks leaves the US one in place.
    if (waiting_->takes_text && next != chars.end()) {
      if (const auto ch = Cp437FromUnicode(*next)) waiting_->event.ch = *ch;
    }
    const bool swallow = !waiting_->takes_text;
    FlushKey(out);
    if (swallow) return;
    // The first character went out with the key; without this step it would be typed again below.
    if (next != chars.end()) ++next;
  }
  for (; next != chars.end(); ++next) {
    const auto ch = Cp437FromUnicode(*next);
    if (!ch) continue;
    FlushMotion(at, out);
    const TypedKey typed = KeyForCharacter(*ch);
    out.push_back(KeyEvent(InputKind::KeyDown, at, typed.scan, typed.ch));
    // Released at once and not entered in held_keys_, so ReleaseAll has nothing to end for it.
    out.push_back(KeyEvent(InputKind::KeyUp, at, typed.scan, 0));
  }
}

void InputTranslator::Button(platform::MouseButton button, bool down, VirtualTime at,
                             std::vector<InputEvent>& out) {
  FlushKey(out);
  if (down) {
    if (std::find(held_buttons_.begin(), held_buttons_.end(), button) != held_buttons_.end()) {
      return;
    }
    held_buttons_.push_back(button);
  } else if (!Erase(held_buttons_, button)) {
    return;  // pressed while the game did not have the mouse
  }
  FlushMotion(at, out);
  InputEvent e;
  e.time = at;
  e.kind = down ? InputKind::MouseButtonDown : InputKind::MouseButtonUp;
  e.button = button;
  out.push_back(e);
}

void InputTranslator::Flush(VirtualTime at, std::vector<InputEvent>& out) {
  FlushKey(out);
  FlushMotion(at, out);
}

void InputTranslator::ReleaseAll(VirtualTime at, std::vector<InputEvent>& out) {
  // A key still waiting must have its press sent before the releases below.
  Flush(at, out);
  for (uint8_t scan : held_keys_) out.push_back(KeyEvent(InputKind::KeyUp, at, scan, 0));
  held_keys_.clear();
  for (platform::MouseButton b : held_buttons_) {
    InputEvent e;
    e.time = at;
    e.kind = platform::InputKind::MouseButtonUp;
    e.button = b;
    out.push_back(e);
  }
  held_buttons_.clear();
  swallow_text_ = false;
}

}  // namespace hosts
