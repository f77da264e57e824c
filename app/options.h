// The command line of the kroly binary.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/window_settings.h"
#include "platform/pc.h"

namespace app {

struct Options {
  bool headless = false;
  std::string script;  // headless input, or --replay in the window
  std::string record;  // window: write the player's input here
  std::string speaker_log;
  std::string state_file;            // the game's state at the end of the run
  std::filesystem::path output_dir;  // a script's screenshots and state files; empty: --dir
  std::optional<int64_t> stop_ms;
  std::optional<int> start_centiseconds;
  platform::MachineConfig machine;
  bool dir_given = false;  // --dir: the game directory is the player's choice
  // Window: what the options chose; the rest is remembered from earlier starts.
  WindowChoices window;
  bool test_pattern = false;
  bool gpu = false;      // the window drawn through the graphics card's renderer
  bool figures = false;  // the window's figures on stderr, for benchmarks
  bool help = false;
  bool version = false;
};

// Parses argv; on failure returns nullopt with a one-line message in `error`.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
std::string UsageText();

}  // namespace app
