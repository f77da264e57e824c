// The command line of the kroly binary.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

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
  // Window.
  int scale = 2;
  int mouse_speed = 100;  // mickeys per 100 counts of pointer motion
  bool fullscreen = false;
  int volume = 50;  // percent
  bool mute = false;
  bool test_pattern = false;
  bool gpu = false;      // the window drawn through the graphics card's renderer
  bool figures = false;  // the window's figures on stderr, for benchmarks  // a picture of the
                         // host's own instead of the game
  bool help = false;
};

// Parses argv; on failure returns nullopt with a one-line message in `error`.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
std::string UsageText();

}  // namespace app
