#include "hosts/sdl/sdl_host.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>

#include "hosts/frame.h"
#include "hosts/png.h"
#include "hosts/recorder.h"
#include "hosts/scaler.h"
#include "hosts/sdl/gamepad.h"
#include "hosts/sdl/pacer.h"
#include "hosts/sdl/sdl_input.h"
#include "hosts/sdl/speaker_output.h"
#include "platform/mouse_driver.h"
#include "platform/runtime.h"
#include "platform/screen.h"

namespace hosts {
namespace {

using platform::InputEvent;
using platform::VirtualTime;

constexpr auto kFramePeriod = std::chrono::microseconds(16'667);
// A picture that has stood still, with no input since, is looked at only this often: comparing
// it costs more than all else a still menu does, and what changes it then (a timeout of the
// game's) may well show a moment late. Input brings the frame rate back at once.
constexpr auto kStillFramePeriod = std::chrono::milliseconds(250);
// The host's events are fetched at most this often: a loop of 1 ms steps need not ask each time.
constexpr auto kPumpPeriod = std::chrono::microseconds(1'900);
// While nothing is heard and the picture has stood still this long, the game may fall behind the
// wall clock by up to the slack and catch up in one go: a menu that polls the keyboard every
// millisecond then wakes the machine about a dozen times a second instead of five hundred. The
// host still wakes at once for the player's input, and a sound that starts is heard at once, as
// the game is behind. The slack stays inside the pacer's limit, so no time is given up.
constexpr auto kStillBefore = std::chrono::milliseconds(500);
constexpr auto kStillSlack = std::chrono::milliseconds(75);
static_assert(kStillSlack < Pacer::kMaxBehind);

// Sleeps until `deadline` or until the window has an event for us, whichever comes first.
// Whether an event came.
bool WaitForEventUntil(WallClock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - WallClock::now());
  return left.count() > 0 && SDL_WaitEventTimeout(nullptr, static_cast<int>(left.count())) == 1;
}

enum class HostKey { None, Fullscreen, Screenshot, ReleaseMouse };

HostKey HostKeyOf(const SDL_Keysym& key) {
  const bool alt = key.mod & KMOD_ALT;
  const bool ctrl = key.mod & KMOD_CTRL;
  switch (key.scancode) {
    case SDL_SCANCODE_F11:
      return HostKey::Fullscreen;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      return alt ? HostKey::Fullscreen : HostKey::None;
    case SDL_SCANCODE_F12:
      return HostKey::Screenshot;
    case SDL_SCANCODE_F10:
      return ctrl ? HostKey::ReleaseMouse : HostKey::None;
    default:
      return HostKey::None;
  }
}

// The SDL library is brought up once per host and down again with it.
struct SdlLibrary {
  bool video = false;
  bool audio = false;
  ~SdlLibrary() {
    if (audio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (video) SDL_Quit();
  }
};

// The window size asked for, made smaller while it would not fit on the screen.
int FittingScale(int scale) {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return scale;
  while (scale > 1 && (640 * scale > usable.w || 480 * scale > usable.h)) --scale;
  return scale;
}

// Libraries below SDL report their failures on stderr themselves, many lines of them, while SDL
// tries its drivers; the player gets one line of ours instead.
class QuietStderr {
 public:
  QuietStderr() : saved_(dup(STDERR_FILENO)) {
    const int null = open("/dev/null", O_WRONLY);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStderr() {
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_;
};

// SDL falls back on drivers that draw where nobody sees it (into memory) when there is no
// display; the game would then run unseen. Unless the player names a driver, only those that
// show a picture are tried.
bool ShowsPicture(const std::string& driver) {
  return driver != "offscreen" && driver != "dummy" && driver != "evdev";
}

bool InitVideo(std::string& error) {
  if (SDL_getenv("SDL_VIDEODRIVER") != nullptr) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    error = SDL_GetError();
    return false;
  }
  QuietStderr quiet;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const std::string driver = SDL_GetVideoDriver(i);
    if (!ShowsPicture(driver)) continue;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, driver.c_str());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    // The first driver's complaint is the telling one ("x11 not available").
    if (error.empty()) error = SDL_GetError();
  }
  if (error.empty()) error = "no video driver";
  return false;
}

class SdlHost : public platform::Host {
 public:
  explicit SdlHost(const SdlOptions& options) : options_(options) {}
  ~SdlHost() override;
  bool Open(std::string& error);

  void Advance(VirtualTime from, VirtualTime to, std::vector<InputEvent>& input) override;
  void SpeakerChanged(VirtualTime at, int freq_hz) override;
  void Attach(const platform::Screen& screen) override { screen_ = &screen; }
  void AttachMouse(const platform::MouseDriver& mouse) override { mouse_ = &mouse; }

 private:
  bool OpenWindow(std::string& error);
  void OpenSound();
  void Pump(VirtualTime at, std::vector<InputEvent>& input);
  void OnKeyDown(const SDL_KeyboardEvent& key, VirtualTime at, std::vector<InputEvent>& input);
  void OnKeyUp(const SDL_KeyboardEvent& key, VirtualTime at, std::vector<InputEvent>& input);
  void OnMouseButton(const SDL_MouseButtonEvent& button, VirtualTime at,
                     std::vector<InputEvent>& input);
  void OnWindowEvent(const SDL_WindowEvent& window, VirtualTime at, std::vector<InputEvent>& input);
  void UpdateCapture();
  void ToggleFullscreen();
  void EnterFullscreen();
  void LeaveFullscreen();
  void TakeScreenshot();

 public:
  bool WriteScreenshot(const std::filesystem::path& path, std::string& error);
  // Told the name of every screenshot the player takes, before it is written.
  std::function<void(const std::string& name)> on_screenshot;

 private:
  void PresentIfDue(VirtualTime now, WallClock::time_point wall);
  void Present(VirtualTime now);
  // Whether anything was sent.
  bool PresentOnSurface();
  void PresentWithRenderer();
  void NoteFirstPicture();
  void ReportFigures();

  SdlOptions options_;
  SdlLibrary sdl_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int texture_width_ = 0, texture_height_ = 0;
  SDL_Texture* prescaled_ = nullptr;  // the picture at a whole multiple, for a smooth last step
  int prescaled_width_ = 0, prescaled_height_ = 0;
  const platform::Screen* screen_ = nullptr;

  Pacer pacer_;
  std::unique_ptr<SpeakerOutput> speaker_;
  InputTranslator translator_;
  Gamepad gamepad_;
  std::vector<SDL_Scancode> swallowed_keys_;  // host keys down: their release is ours too
  uint8_t swallowed_buttons_ = 0;             // the click that took the mouse back
  const platform::MouseDriver* mouse_ = nullptr;
  bool captured_ = false;
  bool focused_ = false;
  bool released_by_key_ = false;
  bool fullscreen_ = false;

  IndexFrame frame_;
  IndexFrame drawn_;  // what the window shows now
  Scaling scaling_;
  SDL_Surface* canvas_ = nullptr;  // for windows whose pixels are not 32 bits
  std::vector<SDL_Rect> updated_;
  SDL_Rect windowed_{};  // the window's place before fullscreen
  ShownScreen shown_;
  bool redraw_ = true;
  bool moving_ = false;  // the last frame sent differed from the one before
  bool shown_once_ = false;
  WallClock::time_point opened_ = WallClock::now();
  WallClock::time_point next_frame_{};
  WallClock::time_point next_pump_{};
  WallClock::time_point last_change_{};
  WallClock::time_point last_input_{};
};

SdlHost::~SdlHost() {
  if (options_.figures) ReportFigures();
  speaker_.reset();
  if (canvas_) SDL_FreeSurface(canvas_);
  if (prescaled_) SDL_DestroyTexture(prescaled_);
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
}

bool SdlHost::Open(std::string& error) {
  if (!OpenWindow(error)) {
    error += "; use --headless to run without a window";
    return false;
  }
  OpenSound();
  return true;
}

bool SdlHost::OpenWindow(std::string& error) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // The window's own pixels, sent to the display as they change: no OpenGL stack to load, and
  // nothing sent for what stays the same.
  if (!options_.gpu) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  sdl_.video = true;  // SDL_Quit also undoes a start that failed halfway
  if (std::string why; !InitVideo(why)) {
    error = "no display to open a window on (" + why + ")";
    return false;
  }
  const int scale = FittingScale(options_.scale);
  window_ =
      SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       640 * scale, 480 * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window_ == nullptr) {
    error = std::string("cannot open a window (") + SDL_GetError() + ")";
    return false;
  }
  SDL_SetWindowMinimumSize(window_, 320, 240);
  if (options_.gpu) {
    // No vsync: presenting must never hold the game up.
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (renderer_ == nullptr) {
      error = std::string("cannot draw into the window (") + SDL_GetError() + ")";
      return false;
    }
  } else if (SDL_GetWindowSurface(window_) == nullptr) {
    error = std::string("cannot draw into the window (") + SDL_GetError() + ")";
    return false;
  }
  if (options_.fullscreen) EnterFullscreen();
  focused_ = SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS;
  translator_.SetMouseSpeed(options_.mouse_speed);
  return true;
}

void SdlHost::OpenSound() {
  std::optional<QuietStderr> quiet(std::in_place);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    quiet.reset();
    std::cerr << "kroly: no sound device (" << SDL_GetError() << "); playing without sound\n";
    return;
  }
  sdl_.audio = true;
  speaker_ = std::make_unique<SpeakerOutput>(pacer_, options_.volume, options_.mute);
  quiet.reset();
  if (!speaker_->error().empty()) {
    std::cerr << "kroly: no sound device (" << speaker_->error() << "); playing without sound\n";
  }
}

void SdlHost::SpeakerChanged(VirtualTime at, int freq_hz) {
  if (speaker_) speaker_->Change(at, freq_hz);
}

void SdlHost::Advance(VirtualTime from, VirtualTime to, std::vector<InputEvent>& input) {
  // The picture is the one at `from` either way; drawn before the sleep, its cost comes out of
  // the time slept instead of making the game late, and with it the sound it stamps.
  PresentIfDue(from, WallClock::now());
  if (speaker_) speaker_->Reached(from);
  const auto wall = WallClock::now();
  const bool still = wall - last_change_ > kStillBefore && (!speaker_ || speaker_->quiet());
  const auto slack = still ? kStillSlack : WallClock::duration::zero();
  bool event_came = false;
  const Pacer::Sleep sleep = still ? Pacer::Sleep([&](WallClock::time_point until) {
    event_came = WaitForEventUntil(until);
  })
                                   : Pacer::Sleep(SleepUntil);
  if (const auto deadline = pacer_.WaitUntil(from, to, slack, sleep);
      deadline && options_.on_wake) {
    options_.on_wake(
        std::chrono::duration<double, std::milli>(WallClock::now() - *deadline).count());
  }
  // The player's input is stamped on whole milliseconds, as recordings hold it, so that a
  // replay meets the game at exactly the same moments.
  const VirtualTime stamp = platform::WholeMs(to) * platform::kUnitsPerMs;
  const auto woke = WallClock::now();
  if (stamp > from && (woke >= next_pump_ || event_came)) {
    next_pump_ = woke + kPumpPeriod;
    Pump(stamp, input);
  }
}

void SdlHost::Pump(VirtualTime at, std::vector<InputEvent>& out) {
  const size_t before = out.size();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        // A normal program stop; the recorder notes it.
        throw platform::ProgramStop{0, false};
      case SDL_KEYDOWN:
        OnKeyDown(e.key, at, out);
        break;
      case SDL_KEYUP:
        OnKeyUp(e.key, at, out);
        break;
      case SDL_TEXTINPUT:
        translator_.Text(e.text.text, at, out);
        break;
      case SDL_MOUSEMOTION:
        if (captured_) translator_.Motion(e.motion.xrel, e.motion.yrel);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        OnMouseButton(e.button, at, out);
        break;
      case SDL_WINDOWEVENT:
        OnWindowEvent(e.window, at, out);
        break;
      default:
        gamepad_.Handle(e, at, out);
        break;
    }
  }
  translator_.Flush(at, out);
  UpdateCapture();
  // A key or a click may well bring a sound: the device is ready before the game hears of it.
  if (out.size() > before) {
    if (speaker_) speaker_->Wake();
    last_input_ = WallClock::now();
    next_frame_ = std::min(next_frame_, last_input_ + kFramePeriod);
  }
}

void SdlHost::OnKeyDown(const SDL_KeyboardEvent& key, VirtualTime at,
                        std::vector<InputEvent>& input) {
  const HostKey host_key = HostKeyOf(key.keysym);
  if (host_key == HostKey::None) {
    translator_.KeyDown(key, at, input);
    return;
  }
  // A host key still ends a key waiting for its text, and its repeats are swallowed too.
  translator_.Flush(at, input);
  if (key.repeat) return;
  swallowed_keys_.push_back(key.keysym.scancode);
  switch (host_key) {
    case HostKey::Fullscreen:
      ToggleFullscreen();
      break;
    case HostKey::Screenshot:
      TakeScreenshot();
      break;
    case HostKey::ReleaseMouse:
      released_by_key_ = true;
      UpdateCapture();
      break;
    case HostKey::None:
      break;
  }
}

void SdlHost::OnKeyUp(const SDL_KeyboardEvent& key, VirtualTime at,
                      std::vector<InputEvent>& input) {
  for (auto it = swallowed_keys_.begin(); it != swallowed_keys_.end(); ++it) {
    if (*it == key.keysym.scancode) {
      swallowed_keys_.erase(it);
      return;
    }
  }
  translator_.KeyUp(key, at, input);
}

void SdlHost::OnMouseButton(const SDL_MouseButtonEvent& button, VirtualTime at,
                            std::vector<InputEvent>& input) {
  if (!options_.mouse) return;
  const bool down = button.type == SDL_MOUSEBUTTONDOWN;
  const uint8_t bit = static_cast<uint8_t>(1u << (button.button & 7));
  if (down && !captured_) {
    // The click that takes the mouse back is not the game's; nor is one the game would not hear.
    focused_ = true;
    released_by_key_ = false;
    UpdateCapture();
    swallowed_buttons_ |= bit;
    return;
  }
  if (!down && (swallowed_buttons_ & bit)) {
    swallowed_buttons_ &= ~bit;
    return;
  }
  if (button.button == SDL_BUTTON_LEFT) {
    translator_.Button(platform::MouseButton::Left, down, at, input);
  } else if (button.button == SDL_BUTTON_RIGHT) {
    translator_.Button(platform::MouseButton::Right, down, at, input);
  }
}

void SdlHost::OnWindowEvent(const SDL_WindowEvent& window, VirtualTime at,
                            std::vector<InputEvent>& input) {
  switch (window.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      focused_ = true;
      UpdateCapture();
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      // Keys held when the focus went would otherwise repeat for ever.
      translator_.ReleaseAll(at, input);
      gamepad_.ReleaseAll(at, input);
      swallowed_keys_.clear();
      focused_ = false;
      UpdateCapture();
      break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED:
      redraw_ = true;
      break;
    default:
      break;
  }
}

// The pointer is the game's while the game listens to the mouse and the window has the focus,
// unless the player let it go; otherwise it is the desktop's.
void SdlHost::UpdateCapture() {
  const bool on =
      options_.mouse && focused_ && !released_by_key_ && mouse_ != nullptr && mouse_->claimed();
  if (on == captured_) return;
  captured_ = on;
  SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
}

void SdlHost::ToggleFullscreen() {
  if (fullscreen_) {
    LeaveFullscreen();
  } else {
    EnterFullscreen();
  }
  if (options_.on_fullscreen) options_.on_fullscreen(fullscreen_);
}

// Without a window manager nobody acts on the request for fullscreen, so the window is also
// made as large as the screen and put on it; a window manager takes it over from there.
void SdlHost::EnterFullscreen() {
  SDL_Rect screen{};
  if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &screen) != 0) return;
  SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
  SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
  fullscreen_ = true;
  SDL_SetWindowBordered(window_, SDL_FALSE);
  SDL_SetWindowPosition(window_, screen.x, screen.y);
  SDL_SetWindowSize(window_, screen.w, screen.h);
  SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
  redraw_ = true;
}

void SdlHost::LeaveFullscreen() {
  fullscreen_ = false;
  SDL_SetWindowFullscreen(window_, 0);
  SDL_SetWindowBordered(window_, SDL_TRUE);
  SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
  SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
  redraw_ = true;
}

void SdlHost::TakeScreenshot() {
  for (int n = 1; n < 10000; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "kroly-%03d.png", n);
    const std::filesystem::path path = options_.game_dir / name;
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) continue;
    // The line is in the recording before the picture is on the disk, so that whoever sees the
    // picture finds it.
    if (on_screenshot) on_screenshot(name);
    if (std::string error; !WriteScreenshot(path, error)) {
      if (options_.on_error) {
        options_.on_error(error);
      } else {
        std::cerr << "kroly: " << error << "\n";
      }
    }
    return;
  }
}

bool SdlHost::WriteScreenshot(const std::filesystem::path& path, std::string& error) {
  error = "cannot write the screenshot " + path.lexically_normal().string();
  if (screen_ == nullptr) return false;
  Frame frame;
  RenderFrame(*screen_, true, frame);
  if (!WritePng(path.string(), RgbOf(frame), frame.width, frame.height, &error)) return false;
  std::cerr << "kroly: screenshot " << path.lexically_normal().string() << "\n";
  return true;
}

void SdlHost::PresentIfDue(VirtualTime now, WallClock::time_point wall) {
  if (wall < next_frame_) return;
  const bool still = wall - std::max(last_change_, last_input_) > kStillBefore;
  next_frame_ = wall + (still ? kStillFramePeriod : kFramePeriod);
  Present(now);
}

void SdlHost::Present(VirtualTime now) {
  if (screen_ == nullptr) return;
  const bool cursor_lit = CursorLit(now);
  // In play nearly every frame differs from the one before: comparing the whole screen first
  // would only find that out, so it is left to the frame's own comparison until a frame comes
  // out unchanged.
  if (!redraw_ && !moving_ && !Changed(shown_, *screen_, cursor_lit)) return;
  Remember(shown_, *screen_, cursor_lit);
  RenderIndexFrame(*screen_, cursor_lit, frame_);
  if (renderer_ != nullptr) {
    PresentWithRenderer();
    moving_ = false;
  } else {
    moving_ = PresentOnSurface();
  }
  if (moving_ || renderer_ != nullptr) last_change_ = WallClock::now();
  NoteFirstPicture();
}

// Only what changed is scaled and sent; a new window size (however it came about) draws all.
bool SdlHost::PresentOnSurface() {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return false;
  const bool direct = surface->format->BytesPerPixel == 4;
  if (!direct && (canvas_ == nullptr || canvas_->w != surface->w || canvas_->h != surface->h)) {
    if (canvas_) SDL_FreeSurface(canvas_);
    canvas_ = SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_RGB888);
    if (canvas_ == nullptr) return false;
    redraw_ = true;
  }
  SDL_Surface* target = direct ? surface : canvas_;
  const Rect place = PresentationRect(surface->w, surface->h);
  const bool whole = redraw_ || scaling_.target.w != place.w || scaling_.target.h != place.h ||
                     scaling_.target.x != place.x || scaling_.target.y != place.y ||
                     scaling_.source_width != frame_.width ||
                     scaling_.source_height != frame_.height;
  redraw_ = false;
  if (whole) scaling_ = MakeScaling(frame_.width, frame_.height, place);
  PixelLayout layout;
  layout.red_shift = target->format->Rshift;
  layout.green_shift = target->format->Gshift;
  layout.blue_shift = target->format->Bshift;

  updated_.clear();
  if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return false;
  auto* pixels = static_cast<uint8_t*>(target->pixels);
  if (whole) {
    for (int y = 0; y < target->h; ++y) {
      std::memset(pixels + static_cast<size_t>(y) * target->pitch, 0, size_t(target->w) * 4);
    }
    ScaleArea(frame_, scaling_, place, pixels, target->pitch, layout);
    updated_.push_back({0, 0, target->w, target->h});
  } else {
    for (const Rect& changed : ChangedRects(drawn_, frame_)) {
      const Rect area = TargetOf(scaling_, changed);
      if (area.w <= 0 || area.h <= 0) continue;
      ScaleArea(frame_, scaling_, area, pixels, target->pitch, layout);
      updated_.push_back({area.x, area.y, area.w, area.h});
    }
  }
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  std::swap(drawn_, frame_);
  if (updated_.empty()) return false;
  if (!direct) {
    for (SDL_Rect& r : updated_) SDL_BlitSurface(canvas_, &r, surface, &r);
  }
  SDL_UpdateWindowSurfaceRects(window_, updated_.data(), static_cast<int>(updated_.size()));
  return true;
}

void SdlHost::PresentWithRenderer() {
  redraw_ = false;
  if (texture_ == nullptr || texture_width_ != frame_.width || texture_height_ != frame_.height) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                 frame_.width, frame_.height);
    texture_width_ = frame_.width;
    texture_height_ = frame_.height;
    if (texture_ == nullptr) return;
  }
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return;
  for (int y = 0; y < frame_.height; ++y) {
    auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + size_t(y) * pitch);
    const uint8_t* in = &frame_.index[size_t(y) * frame_.width];
    for (int x = 0; x < frame_.width; ++x) out[x] = frame_.colours[in[x]];
  }
  SDL_UnlockTexture(texture_);
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  const Rect r = PresentationRect(w, h);
  const SDL_Rect target{r.x, r.y, r.w, r.h};
  // Sharp at every size: the picture is scaled nearest-neighbour to the smallest whole multiple
  // that is at least as large as its place, then smoothly down to it, so that every pixel keeps
  // its share and only the window pixel on its edge mixes (exact at whole multiples).
  const int kx = std::max(1, (r.w + frame_.width - 1) / frame_.width);
  const int ky = std::max(1, (r.h + frame_.height - 1) / frame_.height);
  if (prescaled_ == nullptr || prescaled_width_ != frame_.width * kx ||
      prescaled_height_ != frame_.height * ky) {
    if (prescaled_) SDL_DestroyTexture(prescaled_);
    prescaled_width_ = frame_.width * kx;
    prescaled_height_ = frame_.height * ky;
    prescaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                   prescaled_width_, prescaled_height_);
    if (prescaled_) SDL_SetTextureScaleMode(prescaled_, SDL_ScaleModeLinear);
  }
  SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
  SDL_Texture* shown = texture_;  // without render targets: nearest-neighbour alone
  if (prescaled_ != nullptr && SDL_SetRenderTarget(renderer_, prescaled_) == 0) {
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
    shown = prescaled_;
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, shown, nullptr, &target);
  SDL_RenderPresent(renderer_);
}

void SdlHost::NoteFirstPicture() {
  if (shown_once_) return;
  shown_once_ = true;
  if (options_.figures) {
    std::fprintf(stderr, "kroly: first picture %.0f ms after the host began\n",
                 std::chrono::duration<double, std::milli>(WallClock::now() - opened_).count());
  }
}

void SdlHost::ReportFigures() {
  if (!speaker_) return;
  speaker_->Close();
  const SpeakerOutput::Figures& f = speaker_->figures();
  std::vector<double> latency = f.latency_ms;
  std::sort(latency.begin(), latency.end());
  const auto at = [&](double p) {
    return latency.empty() ? 0.0
                           : latency[std::min(latency.size() - 1, size_t(p * latency.size()))];
  };
  std::fprintf(stderr,
               "kroly: speaker latency median %.1f ms, p99 %.1f ms, max %.1f ms over %zu changes; "
               "%d underruns, %d buffers held for the game, %d changes told after their place, %d "
               "callbacks (%s), the device taking %.1f %% of the clock's pace; closed %d times in "
               "silences, reopened in at most %.1f ms\n",
               at(0.5), at(0.99), at(1.0), latency.size(), f.underruns, f.held, f.late, f.callbacks,
               f.realtime ? "real-time" : "ordinary priority",
               f.over_s > 0 ? 100 * f.taken_s / f.over_s : 100.0, f.sleeps, f.longest_wake_ms);
}

// The window inside the recorder that both hosts share.
class RecordedSdlHost : public platform::Host {
 public:
  explicit RecordedSdlHost(const SdlOptions& options)
      : window_(std::make_unique<SdlHost>(options)), recorder_(*window_) {
    window_->on_screenshot = [this](const std::string& name) { recorder_.NoteScreenshot(name); };
    recorder_.output_dir = options.game_dir;
    recorder_.write_screenshot = [this](const std::filesystem::path& path, std::string& error) {
      return window_->WriteScreenshot(path, error);
    };
    recorder_.write_state = options.write_state;
    recorder_.on_error = options.on_error;
    if (options.replay) recorder_.Replay(*options.replay);
  }

  bool Open(const SdlOptions& options, std::string& error) {
    // The recording first: a mistyped path should not cost a window opened and closed again.
    if (!options.record_path.empty() &&
        !recorder_.Record(options.record_path, options.start_centiseconds, error)) {
      return false;
    }
    return window_->Open(error);
  }

  void Advance(VirtualTime from, VirtualTime to, std::vector<InputEvent>& input) override {
    recorder_.Advance(from, to, input);
  }
  void AttachMouse(const platform::MouseDriver& mouse) override { recorder_.AttachMouse(mouse); }
  void SpeakerChanged(VirtualTime at, int freq_hz) override {
    recorder_.SpeakerChanged(at, freq_hz);
  }
  void Attach(const platform::Screen& screen) override { recorder_.Attach(screen); }

 private:
  std::unique_ptr<SdlHost> window_;
  Recorder recorder_;
};

}  // namespace

std::unique_ptr<platform::Host> MakeSdlHost(const SdlOptions& options, std::string& error) {
  auto host = std::make_unique<RecordedSdlHost>(options);
  if (!host->Open(options, error)) return nullptr;
  return host;
}

}  // namespace hosts
