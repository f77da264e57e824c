#include "hosts/recorder.h"

#include <algorithm>
#include <iostream>

#include "platform/runtime.h"

namespace hosts {

using platform::InputEvent;
using platform::VirtualTime;

bool Recorder::Record(const std::filesystem::path& path, int start_centiseconds,
                      std::string& error) {
  if (!recording_.Open(path, error)) return false;
  WriteLine("time " + FormatTimeOfDay(start_centiseconds));
  return true;
}

void Recorder::Attach(const platform::Screen& screen) {
  inner_.Attach(screen);
}

void Recorder::SpeakerChanged(VirtualTime at, int freq_hz) {
  inner_.SpeakerChanged(at, freq_hz);
}

void Recorder::Advance(VirtualTime from, VirtualTime to, std::vector<InputEvent>& input) {
  slice_from_ = from;
  // Directives act on the machine as it stood when their time came: before the slice's input.
  if (replay_) {
    while (next_directive_ < replay_->directives.size() &&
           replay_->directives[next_directive_].time <= from) {
      RunDirective(replay_->directives[next_directive_++]);
    }
  }
  own_input_.clear();
  try {
    inner_.Advance(from, to, own_input_);
  } catch (const platform::ProgramStop&) {
    // The window closed, or the run's end came: the program stops before this slice runs, and
    // so does its replay.
    WriteLine(std::to_string(platform::WholeMs(from)) + " stop");
    throw;
  }
  const size_t first = input.size();
  if (replay_) {
    const std::vector<InputEvent>& script = replay_->input;
    while (next_input_ < script.size() && script[next_input_].time <= to) {
      InputEvent e = script[next_input_++];
      if (e.time <= from) e.time = from + 1;  // input the program was too busy to take in time
      input.push_back(e);
    }
  }
  // While a replay runs, the player's keys and mouse are not the game's.
  if (!replay_ || next_input_ >= replay_->input.size()) {
    input.insert(input.end(), own_input_.begin(), own_input_.end());
    std::stable_sort(input.begin() + static_cast<ptrdiff_t>(first), input.end(),
                     [](const InputEvent& a, const InputEvent& b) { return a.time < b.time; });
  }
  for (size_t i = first; i < input.size(); ++i) WriteLine(FormatEvent(input[i]));
}

void Recorder::NoteScreenshot(const std::string& name) {
  WriteLine(std::to_string(platform::WholeMs(slice_from_)) + " screenshot " + name);
}

void Recorder::RunDirective(const Directive& d) {
  const std::string at = std::to_string(platform::WholeMs(d.time));
  switch (d.kind) {
    case DirectiveKind::Screenshot: {
      WriteLine(at + " screenshot " + d.argument);
      const auto path = Output(d);
      if (!path) break;
      std::string why = "cannot write the screenshot " + path->string();
      if (!write_screenshot) {
        Complain("this program writes no screenshot (" + d.argument + ")");
      } else if (!write_screenshot(*path, why)) {
        Complain(why);
      }
      break;
    }
    case DirectiveKind::State: {
      WriteLine(at + " state " + d.argument);
      const auto path = Output(d);
      if (!path) break;
      if (!write_state) {
        Complain("this program writes no state file (" + d.argument + ")");
      } else if (std::string why; !write_state(*path, why)) {
        Complain(why);
      }
      break;
    }
    case DirectiveKind::Stop:
      WriteLine(at + " stop");
      throw platform::ProgramStop{0, false};
  }
}

std::optional<std::filesystem::path> Recorder::Output(const Directive& d) {
  // Checked when the script was loaded; a link made since may still lead out.
  auto path = OutputPath(output_dir, d.argument);
  if (!path) {
    Complain("line " + std::to_string(d.line) + ": " + Quote(d.argument) +
             " leads out of the output directory; not written");
  }
  return path;
}

void Recorder::WriteLine(const std::string& line) {
  if (!recording_.IsOpen() || recording_.Failed()) return;
  // Told once; the game plays on without its recording.
  if (!recording_.Append(line)) Complain(recording_.error() + "; the recording ends here");
}

void Recorder::Complain(const std::string& message) {
  if (on_error) {
    on_error(message);
  } else {
    std::cerr << "kroly: " << message << "\n";
  }
}

}  // namespace hosts
