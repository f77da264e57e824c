// Input scripts, recordings and replays share one plain-text format:
//
//   # comment
//   time 12:00:00.00          start time of day (optional, first)
//   <ms> key down <Key>       key pressed (names: see keymap.h)
//   <ms> key up <Key>
//   <ms> key <Key>            pressed, released 1 ms later
//   <ms> type <text>          each character pressed and released, 2 ms apart
//   <ms> mouse move <dx> <dy> motion in mickeys
//   <ms> mouse down left|right / mouse up left|right
//   <ms> screenshot <file.png>
//   <ms> state <file.txt>     the game writes its state (when the game supports it)
//   <ms> stop                 ends the run (normal program stop, exit code 0)
//
// Times are virtual milliseconds since the start, non-decreasing. A time of day is HH:MM:SS with
// two-digit minutes and seconds and optional two-digit hundredths. File names are names inside
// the output directory (see OutputPath). A script is at most kMaxScriptBytes long, a line at most
// kMaxLineBytes.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"

namespace hosts {

enum class DirectiveKind { Screenshot, State, Stop };

struct Directive {
  platform::VirtualTime time = 0;
  DirectiveKind kind = DirectiveKind::Stop;
  std::string argument;  // the output name of a screenshot or state line
  int line = 0;          // where the script has it
};

struct Script {
  std::optional<int> start_centiseconds;  // time of day
  std::vector<platform::InputEvent> input;
  std::vector<Directive> directives;
};

struct ScriptError {
  int line = 0;
  std::string message;  // "line N: ..."
};

constexpr size_t kMaxScriptBytes = size_t{64} << 20;
constexpr size_t kMaxLineBytes = 4096;

// Parses a script; on failure returns nullopt and fills `error` naming the line.
std::optional<Script> ParseScript(std::string_view text, ScriptError& error);
std::optional<Script> LoadScript(const std::string& path, ScriptError& error);

// The file an output name stands for inside `dir` (the names are checked by ParseScript: not
// absolute, no ".." part), or nullopt when it would lie outside it through a symbolic link.
std::optional<std::filesystem::path> OutputPath(const std::filesystem::path& dir,
                                                const std::string& name);
// Every output name of the script, checked against `dir` as it stands now.
bool CheckOutputs(const Script& script, const std::filesystem::path& dir, ScriptError& error);

// Writes events in the same format (for --record).
std::string FormatEvent(const platform::InputEvent& event);
std::string FormatTimeOfDay(int centiseconds);
// "12:00:00.00" or "12:00:00" -> hundredths since midnight; nullopt for anything else.
std::optional<int> ParseTimeOfDay(std::string_view text);
// A piece of untrusted text for an error message: at most a few dozen characters of it.
std::string Quote(std::string_view text);

}  // namespace hosts
