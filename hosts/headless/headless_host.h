// The headless host: no window and no audio. Input comes from a script, played by the recorder
// that both hosts share; screens are written as PNG files on the script's request, every speaker
// change goes to a log, and virtual time jumps ahead as fast as the machine can compute.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "hosts/recorder.h"
#include "hosts/script.h"
#include "platform/files.h"
#include "platform/host.h"

namespace hosts {

// From now on SIGTERM and SIGINT end a headless run as its stop time does (the exit chain runs,
// the final state is written), with the exit code 128 + the signal's number.
void StopOnTerminationSignals();

class HeadlessHost : public platform::Host {
 public:
  // `stop_at` ends the run (a normal program stop) when virtual time reaches it.
  HeadlessHost(Script script, platform::VirtualTime stop_at);

  void Advance(platform::VirtualTime from, platform::VirtualTime to,
               std::vector<platform::InputEvent>& input) override {
    recorder_.Advance(from, to, input);
  }
  void SpeakerChanged(platform::VirtualTime at, int freq_hz) override {
    recorder_.SpeakerChanged(at, freq_hz);
  }
  void Attach(const platform::Screen& screen) override {
    screen_ = &screen;
    recorder_.Attach(screen);
  }

  // Each speaker change as a line "<ms with 3 decimals> <hz>" (0 for silence).
  bool OpenSpeakerLog(const std::string& path, std::string& error);
  // Writes what the script feeds to the PC, and the stop, as a recording.
  bool Record(const std::string& path, int start_centiseconds, std::string& error) {
    return recorder_.Record(path, start_centiseconds, error);
  }
  // Where the script's screenshots and state files go.
  void SetOutputDir(const std::filesystem::path& dir) { recorder_.output_dir = dir; }
  // The game's state for the "state FILE" directive; unset, the directive is refused.
  void OnState(std::function<bool(const std::filesystem::path& path, std::string& error)> write) {
    recorder_.write_state = std::move(write);
  }
  // Files that could not be written, for the caller's report.
  std::vector<std::string> errors;

 private:
  // The host below the recorder: the clock's end and the speaker log.
  class Core : public platform::Host {
   public:
    Core(platform::VirtualTime stop_at, std::vector<std::string>& errors)
        : stop_at_(stop_at), errors_(errors) {}
    void Advance(platform::VirtualTime from, platform::VirtualTime to,
                 std::vector<platform::InputEvent>& input) override;
    void SpeakerChanged(platform::VirtualTime at, int freq_hz) override;
    void Attach(const platform::Screen&) override {}

    platform::LineLog speaker_log;

   private:
    platform::VirtualTime stop_at_;
    std::vector<std::string>& errors_;
  };

  Core core_;
  Recorder recorder_;
  const platform::Screen* screen_ = nullptr;
};

}  // namespace hosts
