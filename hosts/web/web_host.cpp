#include "hosts/web/web_host.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "hosts/dom_keys.h"
#include "hosts/frame.h"
#include "hosts/mickeys.h"
#include "hosts/recorder.h"
#include "hosts/scaler.h"
#include "platform/mouse_driver.h"
#include "platform/runtime.h"
#include "platform/screen.h"

// The page script's side (hosts/web/page/kroly.js): it owns the canvases and the audio.
EM_JS(void, JsPresent, (const uint8_t* rgba, int width, int height, const int* rects, int count), {
  Module.krolyPresent(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height,
                      HEAP32.subarray(rects >> 2, (rects >> 2) + count * 4));
});
EM_JS(void, JsSpeaker, (double wall_ms, int freq_hz), { Module.krolySpeaker(wall_ms, freq_hz); });
EM_JS(int, JsStopWanted, (), { return Module.krolyStopWanted() ? 1 : 0; });
EM_JS(void, JsMouseClaimed, (int claimed), { Module.krolyMouseClaimed(!!claimed); });
EM_JS(void, JsPaused, (int paused), { Module.krolyPaused(!!paused); });
// Sleeps `ms` on the page's clock, or less when the player's input comes first (JsWake).
// (No arrow functions here: the preprocessor would split their "=>".)
EM_ASYNC_JS(void, JsSleep, (double ms), {
  await new Promise(function(resolve) {
    const wake = function() {
      clearTimeout(timer);
      Module.krolyWake = null;
      resolve();
    };
    const timer = setTimeout(wake, ms);
    Module.krolyWake = wake;
  });
});
EM_JS(void, JsWake, (), {
  if (Module.krolyWake) Module.krolyWake();
});
EM_JS(void, JsScreenshot, (const char* name, const uint8_t* rgb, int width, int height), {
  Module.krolyScreenshot(UTF8ToString(name), HEAPU8.slice(rgb, rgb + width * height * 3), width,
                         height);
});

namespace hosts {
namespace {

using platform::InputEvent;
using platform::InputKind;
using platform::VirtualTime;

// The display canvas, where the mouse is caught.
constexpr const char* kDisplay = "#kroly-display";
// Further behind than this, the clock gives up the lost time instead of racing to catch up
// (a stalled tab, a debugger).
constexpr double kMaxBehindMs = 100;
constexpr double kFramePeriodMs = 1000.0 / 60;
// The game runs ahead of the page's clock by up to a frame and then sleeps that long: the page
// wakes about as often as it shows a picture instead of at every few milliseconds of the game's
// waits (each wake unwinds and rewinds the program's stack), and the speaker's changes are
// scheduled ahead, at their exact moments. The player's input goes in at the next wake, at
// most a frame later.
constexpr double kLeadMs = kFramePeriodMs;
// A still picture without sound (the title menu waiting for the player) lets the game fall
// behind the page's clock by up to a slack and catch up in one go, so that its loop of 1 ms
// polls wakes the page a dozen times a second. The player's input wakes it at once, and what
// the game does then is heard and seen at once, as it is behind.
constexpr double kStillBeforeMs = 500;
constexpr double kStillSlackMs = 75;
// Unpaced, the page gets a look in this often.
constexpr double kYieldPeriodMs = 25;

class WebHost : public platform::Host {
 public:
  explicit WebHost(const WebOptions& options) : options_(options) {
    mickeys_.percent = options.mouse_speed;
    const auto window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    emscripten_set_keydown_callback(window, this, true, OnKey);
    emscripten_set_keyup_callback(window, this, true, OnKey);
    emscripten_set_blur_callback(window, this, true, OnBlur);
    emscripten_set_mousedown_callback(kDisplay, this, true, OnMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, true, OnMouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, true, OnMouse);
    emscripten_set_pointerlockchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, true,
                                              OnPointerLock);
    emscripten_set_visibilitychange_callback(this, true, OnVisibility);
  }

  ~WebHost() override {
    // The callbacks point at this host; a later run gets its own.
    emscripten_html5_remove_all_event_listeners();
  }

  void Advance(VirtualTime from, VirtualTime to, std::vector<InputEvent>& input) override;
  void SpeakerChanged(VirtualTime at, int freq_hz) override;
  void Attach(const platform::Screen& screen) override { screen_ = &screen; }
  void AttachMouse(const platform::MouseDriver& mouse) override { mouse_ = &mouse; }

  bool WriteScreenshot(const std::filesystem::path& path, std::string& error);

 private:
  static EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* self);
  static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* self);
  static EM_BOOL OnBlur(int type, const EmscriptenFocusEvent* e, void* self);
  static EM_BOOL OnPointerLock(int type, const EmscriptenPointerlockChangeEvent* e, void* self);
  static EM_BOOL OnVisibility(int type, const EmscriptenVisibilityChangeEvent* e, void* self);

  double WallOf(VirtualTime v) const {
    return anchor_wall_ + platform::MsFromUnits(v - anchor_virt_);
  }
  void Anchor(double wall, VirtualTime v) {
    anchor_wall_ = wall;
    anchor_virt_ = v;
    anchored_ = true;
  }
  void Pace(VirtualTime to);
  void HoldWhileHidden(VirtualTime from);
  void Present(VirtualTime now, bool whole, bool cursor_lit_anyway = false);
  void Press(InputEvent e);
  void ReleaseAll();
  void UpdateMouseClaim();

  WebOptions options_;
  const platform::Screen* screen_ = nullptr;
  const platform::MouseDriver* mouse_ = nullptr;

  bool anchored_ = false;
  double anchor_wall_ = 0;
  VirtualTime anchor_virt_ = 0;
  double next_frame_ = 0;
  double last_yield_ = 0;

  ShownScreen shown_;
  IndexFrame frame_;
  IndexFrame drawn_;  // what the canvas shows now
  std::vector<uint8_t> rgba_;
  std::vector<int> rects_;
  bool moving_ = false;
  double last_change_ =
      0;  // the page's clock when the picture, the sound or the input last changed
  bool sounding_ = false;
  int speaker_hz_ = 0;  // what the game's speaker plays, 0 when it is silent

  std::vector<InputEvent> pending_;  // the page's input since the last slice, not yet stamped
  std::vector<uint8_t> held_keys_;
  std::vector<platform::MouseButton> held_buttons_;
  MickeyScale mickeys_;
  int motion_x_ = 0, motion_y_ = 0;
  bool locked_ = false;
  bool claimed_ = false;
  bool hidden_ = false;
  bool waiting_for_key_ = false;  // back from hidden: a key or a click plays on
};

InputEvent KeyEvent(InputKind kind, uint8_t scan, uint8_t ch) {
  InputEvent e;
  e.kind = kind;
  e.scan = scan;
  e.ch = ch;
  return e;
}

template <typename T>
bool Erase(std::vector<T>& list, T value) {
  const auto it = std::find(list.begin(), list.end(), value);
  if (it == list.end()) return false;
  list.erase(it);
  return true;
}

void WebHost::Advance(VirtualTime from, VirtualTime to, std::vector<InputEvent>& input) {
  if ((options_.stop_at && from >= *options_.stop_at) || JsStopWanted()) {
    // The last picture stays as a screenshot shows it, the text cursor lit, so that a replay's
    // end compares with the headless program's screenshot of the same moment.
    Present(from, false, true);
    throw platform::ProgramStop{0, false};
  }
  const double now = emscripten_get_now();
  if (now >= next_frame_) {
    next_frame_ = now + kFramePeriodMs;
    Present(from, false);
  }
  if (hidden_ || waiting_for_key_) HoldWhileHidden(from);
  if (!anchored_) Anchor(emscripten_get_now(), from);
  Pace(to);
  // The player's input is stamped on whole milliseconds, as recordings hold it.
  const VirtualTime stamp = platform::WholeMs(to) * platform::kUnitsPerMs;
  if (stamp <= from) return;
  if (motion_x_ != 0 || motion_y_ != 0) {
    InputEvent e;
    e.kind = InputKind::MouseMove;
    e.dx = motion_x_;
    e.dy = motion_y_;
    pending_.push_back(e);
    motion_x_ = motion_y_ = 0;
  }
  for (InputEvent& e : pending_) {
    e.time = stamp;
    input.push_back(e);
  }
  pending_.clear();
  UpdateMouseClaim();
}

// Sleeps until the page's clock reaches `to`, measured from the one anchor so that no error
// adds up over an hour.
void WebHost::Pace(VirtualTime to) {
  const double now = emscripten_get_now();
  if (!options_.paced) {
    if (now - last_yield_ >= kYieldPeriodMs) {
      emscripten_sleep(0);
      last_yield_ = emscripten_get_now();
    }
    return;
  }
  const double ahead = WallOf(to) - now;
  const bool still = !sounding_ && now - last_change_ > kStillBeforeMs;
  if (ahead < -kMaxBehindMs) {
    Anchor(now, to);
  } else if (still && ahead > 0) {
    JsSleep(ahead + kStillSlackMs);
  } else if (ahead >= kLeadMs) {
    JsSleep(ahead);
  }
}

// The page is hidden: the clock stands still (no pause costs points), the speaker is silent, and
// once the page is back a key or a click plays on. The game never learns of it, so a recording
// replays the same.
void WebHost::HoldWhileHidden(VirtualTime from) {
  if (options_.paced) JsSpeaker(0, 0);
  JsPaused(1);
  ReleaseAll();
  // What came before, the keys and buttons let go just now among it, is the game's, so that none
  // stays held; what comes while the page is held is not, nor the key that plays on.
  const size_t before = pending_.size();
  while (hidden_ || waiting_for_key_) emscripten_sleep(50);
  pending_.resize(before);
  motion_x_ = motion_y_ = 0;
  JsPaused(0);
  Anchor(emscripten_get_now(), from);
  // A tone the game started before the page was hidden sounds on to the moment it ends it.
  if (options_.paced && speaker_hz_ > 0) JsSpeaker(emscripten_get_now(), speaker_hz_);
  Present(from, true);
}

void WebHost::SpeakerChanged(VirtualTime at, int freq_hz) {
  if (!options_.paced) return;
  sounding_ = freq_hz > 0;
  speaker_hz_ = freq_hz;
  last_change_ = emscripten_get_now();
  if (!anchored_) Anchor(emscripten_get_now(), at);
  JsSpeaker(WallOf(at), freq_hz);
}

// Only what changed goes to the canvas; a palette change that recolours everything sends it
// all.
void WebHost::Present(VirtualTime now, bool whole, bool cursor_lit_anyway) {
  if (screen_ == nullptr) return;
  const bool cursor_lit = cursor_lit_anyway || CursorLit(now);
  if (!whole && !moving_ && !Changed(shown_, *screen_, cursor_lit)) return;
  Remember(shown_, *screen_, cursor_lit);
  RenderIndexFrame(*screen_, cursor_lit, frame_);
  std::vector<Rect> changed;
  if (whole || drawn_.width != frame_.width || drawn_.height != frame_.height) {
    changed.push_back({0, 0, frame_.width, frame_.height});
    rgba_.assign(size_t(frame_.width) * frame_.height * 4, 0);
  } else {
    changed = ChangedRects(drawn_, frame_);
  }
  rects_.clear();
  for (const Rect& r : changed) {
    for (int y = r.y; y < r.y + r.h; ++y) {
      const size_t row = size_t(y) * frame_.width;
      uint8_t* out = &rgba_[(row + r.x) * 4];
      for (int x = r.x; x < r.x + r.w; ++x, out += 4) {
        const uint32_t c = frame_.colours[frame_.index[row + x] & 15];
        out[0] = uint8_t(c >> 16);
        out[1] = uint8_t(c >> 8);
        out[2] = uint8_t(c);
        out[3] = 255;
      }
    }
    rects_.insert(rects_.end(), {r.x, r.y, r.w, r.h});
  }
  std::swap(drawn_, frame_);
  moving_ = !changed.empty();
  if (moving_) last_change_ = emscripten_get_now();
  if (!changed.empty()) {
    JsPresent(rgba_.data(), drawn_.width, drawn_.height, rects_.data(),
              static_cast<int>(changed.size()));
  }
}

bool WebHost::WriteScreenshot(const std::filesystem::path& path, std::string& error) {
  if (screen_ == nullptr) {
    error = "no screen for the screenshot " + path.filename().string();
    return false;
  }
  int width = 0, height = 0;
  const std::vector<uint8_t> rgb = platform::RenderRgb(*screen_, width, height);
  JsScreenshot(path.filename().string().c_str(), rgb.data(), width, height);
  return true;
}

void WebHost::Press(InputEvent e) {
  pending_.push_back(e);
  last_change_ = emscripten_get_now();
  JsWake();
}

// The page lost the focus: every key and button held is let go, as the window does.
void WebHost::ReleaseAll() {
  for (uint8_t scan : held_keys_) Press(KeyEvent(InputKind::KeyUp, scan, 0));
  held_keys_.clear();
  for (platform::MouseButton b : held_buttons_) {
    InputEvent e;
    e.kind = InputKind::MouseButtonUp;
    e.button = b;
    Press(e);
  }
  held_buttons_.clear();
}

// The pointer is the game's only while the game listens to its mouse.
void WebHost::UpdateMouseClaim() {
  const bool claimed = mouse_ != nullptr && mouse_->claimed();
  if (claimed == claimed_) return;
  claimed_ = claimed;
  if (!claimed && locked_) emscripten_exit_pointerlock();
  JsMouseClaimed(claimed);
}

EM_BOOL WebHost::OnKey(int type, const EmscriptenKeyboardEvent* e, void* self) {
  auto& host = *static_cast<WebHost*>(self);
  const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
  DomModifiers modifiers;
  modifiers.shift = e->shiftKey;
  // Some systems report AltGr, which types the layouts' characters, as Ctrl and Alt together.
  const bool alt_gr = e->ctrlKey && e->altKey;
  modifiers.ctrl = e->ctrlKey && !alt_gr;
  modifiers.alt = e->altKey && !alt_gr;
  // Ctrl and the system key with a key are the browser's (reload, tabs, copy): the game has no
  // use for them. A key let go is always the game's, so that none stays held.
  if (down && (e->metaKey || modifiers.ctrl)) return false;
  const auto stroke = KeystrokeOfDomKey(e->code, e->key, modifiers);
  if (!stroke) return false;
  if (host.waiting_for_key_ && !host.hidden_) {
    host.waiting_for_key_ = false;
    return true;
  }
  if (down) {
    // The browser's repeat is dropped: the PC repeats by itself.
    if (e->repeat) return true;
    if (std::find(host.held_keys_.begin(), host.held_keys_.end(), stroke->scan) ==
        host.held_keys_.end())
      host.held_keys_.push_back(stroke->scan);
    host.Press(KeyEvent(InputKind::KeyDown, stroke->scan, stroke->ch));
  } else if (Erase(host.held_keys_, stroke->scan)) {
    host.Press(KeyEvent(InputKind::KeyUp, stroke->scan, 0));
  }
  return true;  // the page never scrolls or leaves on the game's keys
}

EM_BOOL WebHost::OnMouse(int type, const EmscriptenMouseEvent* e, void* self) {
  auto& host = *static_cast<WebHost*>(self);
  if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
    if (host.locked_) {
      ScaleMotion(host.mickeys_, static_cast<int>(e->movementX), static_cast<int>(e->movementY),
                  host.motion_x_, host.motion_y_);
      host.last_change_ = emscripten_get_now();
      JsWake();
    }
    return false;
  }
  if (e->button != 0 && e->button != 2) return false;
  const bool down = type == EMSCRIPTEN_EVENT_MOUSEDOWN;
  if (down && host.waiting_for_key_ && !host.hidden_) {
    host.waiting_for_key_ = false;
    return true;
  }
  // The click that catches the pointer is not the game's.
  if (down && !host.locked_) {
    if (host.claimed_) emscripten_request_pointerlock(kDisplay, true);
    return false;
  }
  const auto button = e->button == 0 ? platform::MouseButton::Left : platform::MouseButton::Right;
  if (down) {
    if (std::find(host.held_buttons_.begin(), host.held_buttons_.end(), button) !=
        host.held_buttons_.end())
      return true;
    host.held_buttons_.push_back(button);
  } else if (!Erase(host.held_buttons_, button)) {
    return false;
  }
  InputEvent event;
  event.kind = down ? InputKind::MouseButtonDown : InputKind::MouseButtonUp;
  event.button = button;
  host.Press(event);
  return true;
}

EM_BOOL WebHost::OnBlur(int, const EmscriptenFocusEvent*, void* self) {
  static_cast<WebHost*>(self)->ReleaseAll();
  return false;
}

EM_BOOL WebHost::OnPointerLock(int, const EmscriptenPointerlockChangeEvent* e, void* self) {
  auto& host = *static_cast<WebHost*>(self);
  host.locked_ = e->isActive;
  if (!host.locked_) host.ReleaseAll();
  return false;
}

EM_BOOL WebHost::OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
  auto& host = *static_cast<WebHost*>(self);
  if (!host.options_.paced) return false;  // a test's replay does not wait for a player
  host.hidden_ = e->hidden;
  if (e->hidden) host.waiting_for_key_ = true;
  return false;
}

class RecordedWebHost : public platform::Host {
 public:
  explicit RecordedWebHost(const WebOptions& options) : page_(options), recorder_(page_) {
    recorder_.output_dir = options.output_dir;
    recorder_.write_screenshot = [this](const std::filesystem::path& path, std::string& error) {
      return page_.WriteScreenshot(path, error);
    };
    recorder_.write_state = options.write_state;
    recorder_.on_error = options.on_error;
    if (options.replay) recorder_.Replay(*options.replay);
  }

  bool Open(const WebOptions& options, std::string& error) {
    return options.record_path.empty() ||
           recorder_.Record(options.record_path, options.start_centiseconds, error);
  }

  void Advance(VirtualTime from, VirtualTime to, std::vector<InputEvent>& input) override {
    recorder_.Advance(from, to, input);
  }
  void SpeakerChanged(VirtualTime at, int freq_hz) override {
    recorder_.SpeakerChanged(at, freq_hz);
  }
  void Attach(const platform::Screen& screen) override { recorder_.Attach(screen); }
  void AttachMouse(const platform::MouseDriver& mouse) override { recorder_.AttachMouse(mouse); }

 private:
  WebHost page_;
  Recorder recorder_;
};

}  // namespace

std::unique_ptr<platform::Host> MakeWebHost(const WebOptions& options, std::string& error) {
  auto host = std::make_unique<RecordedWebHost>(options);
  if (!host->Open(options, error)) return nullptr;
  return host;
}

}  // namespace hosts
