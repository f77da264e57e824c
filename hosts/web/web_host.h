// The web page's host: the PC's picture on a canvas, its speaker through WebAudio, the page's
// keys and mouse as the PC's, and the virtual clock paced by the page's clock. The game's loops
// wait in Advance, which yields to the browser (the program is built with Asyncify) until the
// page's clock reaches the virtual time.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "hosts/script.h"
#include "platform/host.h"

namespace hosts {

struct WebOptions {
  // Off for a test's replay: virtual time runs as fast as the machine allows, silently, and
  // yields to the page only now and then.
  bool paced = true;
  // The run ends the normal way when virtual time reaches it, as headless.
  std::optional<platform::VirtualTime> stop_at;
  int mouse_speed = 100;  // mickeys per 100 pixels of pointer motion
  std::optional<Script> replay;
  std::string record_path;  // empty: no recording
  int start_centiseconds = 0;
  std::string output_dir = "/";
  // Writes the game's state for a script's "state FILE" line.
  std::function<bool(const std::filesystem::path& path, std::string& error)> write_state;
  // A file that could not be written, in one line.
  std::function<void(const std::string& message)> on_error;
};

// The page's host with the recorder around it, as the window has; nullptr with the reason in
// `error` when the recording cannot be started.
std::unique_ptr<platform::Host> MakeWebHost(const WebOptions& options, std::string& error);

}  // namespace hosts
