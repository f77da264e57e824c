// The headless host: no window and no audio. Input comes from a script, screens are written as
// PNG files on the script's request, every speaker change goes to a log, and virtual time
// jumps ahead as fast as the machine can compute.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "hosts/script.h"
#include "platform/host.h"

namespace hosts {

class HeadlessHost : public platform::Host {
 public:
  // `stop_at` ends the run (a normal program stop) when virtual time reaches it.
  HeadlessHost(Script script, platform::VirtualTime stop_at);
  ~HeadlessHost() override;

  void Advance(platform::VirtualTime from, platform::VirtualTime to,
               std::vector<platform::InputEvent>& input) override;
  void SpeakerChanged(platform::VirtualTime at, int freq_hz) override;
  void Attach(const platform::Screen& screen) override { screen_ = &screen; }

  // Each speaker change as a line "<ms with 3 decimals> <hz>" (0 for silence).
  bool OpenSpeakerLog(const std::string& path);
  // The game's state for the "state FILE" directive; unset, the directive is refused.
  std::function<void(const std::string& path)> on_state;
  // Directives that wrote files, for the caller's report; failures are errors.
  std::vector<std::string> errors;

 private:
  void RunDirective(const Directive& d);

  Script script_;
  platform::VirtualTime stop_at_;
  size_t next_input_ = 0;
  size_t next_directive_ = 0;
  const platform::Screen* screen_ = nullptr;
  std::FILE* speaker_log_ = nullptr;
};

}  // namespace hosts
