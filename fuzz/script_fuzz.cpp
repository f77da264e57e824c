// The script reader on arbitrary text: it either returns a script whose input is in time order,
// or a short error naming a line of the text; the files it asks for lie inside the output
// directory.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "hosts/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  hosts::ScriptError error;
  const auto script = hosts::ParseScript(text, error);
  if (!script) {
    // The message quotes at most a short piece of the line at fault.
    if (error.line < 1 || error.message.empty() || error.message.size() > 200) std::abort();
    return 0;
  }
  // A script from anyone names no file outside the output directory.
  for (const hosts::Directive& d : script->directives) {
    const std::filesystem::path name(d.argument);
    if (name.is_absolute() || std::find(name.begin(), name.end(), "..") != name.end()) std::abort();
  }
  for (size_t i = 1; i < script->input.size(); ++i)
    if (script->input[i].time < script->input[i - 1].time) std::abort();
  // Every event read back must survive the way out: a recording replays what it recorded.
  for (const platform::InputEvent& e : script->input) {
    hosts::ScriptError again;
    const auto round = hosts::ParseScript(hosts::FormatEvent(e), again);
    if (!round || round->input.empty()) std::abort();
  }
  return 0;
}
