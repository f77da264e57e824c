#include "hosts/headless/headless_host.h"

#include "hosts/png.h"
#include "platform/runtime.h"

namespace hosts {

HeadlessHost::HeadlessHost(Script script, platform::VirtualTime stop_at)
    : script_(std::move(script)), stop_at_(stop_at) {}

HeadlessHost::~HeadlessHost() {
  if (speaker_log_) std::fclose(speaker_log_);
}

bool HeadlessHost::OpenSpeakerLog(const std::string& path) {
  speaker_log_ = std::fopen(path.c_str(), "w");
  return speaker_log_ != nullptr;
}

void HeadlessHost::Advance(platform::VirtualTime from, platform::VirtualTime to,
                           std::vector<platform::InputEvent>& input) {
  // Directives act on the machine as it stood when their time came: before the slice's input.
  while (next_directive_ < script_.directives.size() &&
         script_.directives[next_directive_].time <= from) {
    RunDirective(script_.directives[next_directive_++]);
  }
  if (from >= stop_at_) throw platform::ProgramStop{0, false};
  while (next_input_ < script_.input.size() && script_.input[next_input_].time <= to) {
    platform::InputEvent e = script_.input[next_input_++];
    if (e.time <= from) e.time = from + 1;  // input the program was too busy to take in time
    input.push_back(e);
  }
}

void HeadlessHost::RunDirective(const Directive& d) {
  switch (d.kind) {
    case DirectiveKind::Screenshot:
      if (!screen_ || !WriteScreenPng(d.argument, *screen_))
        errors.push_back("cannot write the screenshot " + d.argument);
      break;
    case DirectiveKind::State:
      if (on_state)
        on_state(d.argument);
      else
        errors.push_back("this program writes no state file (" + d.argument + ")");
      break;
    case DirectiveKind::Stop:
      throw platform::ProgramStop{0, false};
  }
}

void HeadlessHost::SpeakerChanged(platform::VirtualTime at, int freq_hz) {
  if (speaker_log_) std::fprintf(speaker_log_, "%.3f %d\n", platform::MsFromUnits(at), freq_hz);
}

}  // namespace hosts
