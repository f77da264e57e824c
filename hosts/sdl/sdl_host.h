// The window host: the emulated PC in a real window, with real sound, keyboard and mouse, and
// the wall clock following the virtual clock.
//
// Keys of the host, never seen by the game: Alt+Enter and F11 switch fullscreen on and off,
// F12 writes a screenshot into the game directory, Ctrl+F10 lets go of the mouse pointer (a
// click into the window takes it again). The pointer is captured only while the window has the
// focus and the game listens to its mouse driver, in the menus as in play, as the game steers
// its own marker there.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "hosts/script.h"
#include "platform/host.h"

namespace hosts {

struct SdlOptions {
  int scale = 2;  // window size as a multiple of 640 x 480
  bool fullscreen = false;
  // Draw through the graphics card's renderer (OpenGL) instead of sending the window's pixels.
  bool gpu = false;
  int volume = 50;  // percent
  bool mute = false;
  bool mouse = true;  // false: the PC has no mouse, the pointer stays free
  // Mickeys per 100 counts of pointer motion. The conversion does not depend on the window's
  // size, so a cell of the game takes the same hand movement at every scale.
  int mouse_speed = 100;
  std::filesystem::path game_dir = ".";  // the output directory: screenshots, a replay's files
  std::string title = "kroly";
  // --record: the player's input is written here, in the script format, from this time of day.
  std::string record_path;
  int start_centiseconds = 0;
  // --replay: input comes from this script instead of the player, until it runs out.
  std::optional<Script> replay;
  // Writes the game's state for a replay's state line; unset, such a line is refused.
  std::function<bool(const std::filesystem::path& path, std::string& error)> write_state;
  // Told when the player switches fullscreen on or off (F11, Alt+Enter), so it can be remembered.
  std::function<void(bool fullscreen)> on_fullscreen;
  // Told every file that could not be written, in one line; unset, it goes to stderr.
  std::function<void(const std::string& message)> on_error;
  // For benchmarks: says on stderr when the first picture is shown, and at the end what the
  // speaker's latency was and how often the sound broke off.
  bool figures = false;
  // For benchmarks: told after every sleep how late, in milliseconds, the host woke up.
  std::function<void(double late_ms)> on_wake;
};

// Opens the window (and the sound device, when there is one). Without a display, or when the
// recording cannot be written, it returns nullptr and says why in `error`.
std::unique_ptr<platform::Host> MakeSdlHost(const SdlOptions& options, std::string& error);

}  // namespace hosts
