// Recording and replay, the same for every host: a host wrapped around the real one.
//
// Replaying, it feeds the script's input to the PC and runs its directives (screenshot, state,
// stop) at their times; the wrapped host's own input is set aside until the script's input is
// over, then counts again (the player's keys in the window; nothing more headless). Recording,
// it writes every input event that passes through it, every screenshot taken and the stop, in
// the script format, each line as it happens.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "hosts/script.h"
#include "platform/files.h"
#include "platform/host.h"

namespace hosts {

class Recorder : public platform::Host {
 public:
  explicit Recorder(platform::Host& inner) : inner_(inner) {}

  void Replay(Script script) { replay_ = std::move(script); }
  // Starts a recording from the time of day `start_centiseconds`; false with the reason in
  // `error`.
  bool Record(const std::filesystem::path& path, int start_centiseconds, std::string& error);

  void Advance(platform::VirtualTime from, platform::VirtualTime to,
               std::vector<platform::InputEvent>& input) override;
  void SpeakerChanged(platform::VirtualTime at, int freq_hz) override;
  void Attach(const platform::Screen& screen) override;
  void AttachMouse(const platform::MouseDriver& mouse) override { inner_.AttachMouse(mouse); }

  // A screenshot the wrapped host took of its own accord (the window's F12): its line goes into
  // the recording at the start of the slice, the moment whose picture it shows.
  void NoteScreenshot(const std::string& name);

  // Where a replay's screenshots and state files go; nothing is written outside it.
  std::filesystem::path output_dir = ".";
  // Writes the picture of the screen, or says why not; unset, a screenshot line is refused.
  std::function<bool(const std::filesystem::path& path, std::string& error)> write_screenshot;
  // Writes the game's state, or says why not; unset, a state line is refused.
  std::function<bool(const std::filesystem::path& path, std::string& error)> write_state;
  // Told once for every file that could not be written, in one line.
  std::function<void(const std::string& message)> on_error;

 private:
  void RunDirective(const Directive& d);
  std::optional<std::filesystem::path> Output(const Directive& d);
  void WriteLine(const std::string& line);
  void Complain(const std::string& message);

  platform::Host& inner_;
  std::optional<Script> replay_;
  size_t next_input_ = 0;
  size_t next_directive_ = 0;
  platform::VirtualTime slice_from_ = 0;
  platform::LineLog recording_;
  std::vector<platform::InputEvent> own_input_;
};

}  // namespace hosts
