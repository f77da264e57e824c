#include "hosts/headless/headless_host.h"

#include <csignal>
#include <cstdio>

#include "hosts/png.h"
#include "platform/runtime.h"

namespace hosts {

namespace {

// The signal that asked the run to end; a signal handler can do no more than note it.
volatile std::sig_atomic_t stop_signal = 0;

void NoteStopSignal(int signal_number) {
  stop_signal = signal_number;
}

}  // namespace

void StopOnTerminationSignals() {
  std::signal(SIGTERM, NoteStopSignal);
  std::signal(SIGINT, NoteStopSignal);
}

HeadlessHost::HeadlessHost(Script script, platform::VirtualTime stop_at)
    : core_(stop_at, errors), recorder_(core_) {
  recorder_.Replay(std::move(script));
  recorder_.on_error = [this](const std::string& message) { errors.push_back(message); };
  recorder_.write_screenshot = [this](const std::filesystem::path& path, std::string& error) {
    return screen_ && WriteScreenPng(path.string(), *screen_, &error);
  };
}

bool HeadlessHost::OpenSpeakerLog(const std::string& path, std::string& error) {
  return core_.speaker_log.Open(path, error);
}

void HeadlessHost::Core::Advance(platform::VirtualTime from, platform::VirtualTime,
                                 std::vector<platform::InputEvent>&) {
  if (from >= stop_at_) throw platform::ProgramStop{0, false};
  // Ended from outside: the program stops the normal way, and says how it was ended.
  if (stop_signal != 0) throw platform::ProgramStop{128 + stop_signal, false};
}

void HeadlessHost::Core::SpeakerChanged(platform::VirtualTime at, int freq_hz) {
  if (!speaker_log.IsOpen() || speaker_log.Failed()) return;
  char line[48];
  std::snprintf(line, sizeof line, "%.3f %d", platform::MsFromUnits(at), freq_hz);
  if (!speaker_log.Append(line)) errors_.push_back(speaker_log.error());
}

}  // namespace hosts
