// Scenarios through the real program: a game is first played here by the automatic player,
// which notes the moments a scenario is about; its keys become a script that the headless
// program replays, writing its state, screens and speaker log at those moments.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "autopilot.h"
#include "core/game.h"
#include "hosts/script.h"
#include "program/program.h"
#include "tests/support/state_file.h"

namespace living_test {

inline std::filesystem::path AssetsDir() {
  return std::filesystem::path(KROLY_SOURCE_DIR) / "assets";
}

inline std::filesystem::path MakeTempDir(const char* name) {
  std::string pattern =
      (std::filesystem::temp_directory_path() / (std::string(name) + "_XXXXXX")).string();
  return ::mkdtemp(pattern.data());
}

// Where the screenshots that a person looks at are kept: beside the tests' build.
inline std::filesystem::path ScreenshotDir() {
  const std::filesystem::path dir = std::filesystem::current_path() / "screenshots" / "living";
  std::filesystem::create_directories(dir);
  return dir;
}

struct PlayOptions {
  platform::Card card = platform::Card::Vga;
  Autopilot::Prey prey = Autopilot::Prey::Food;
  bool avoid_treats = false;
  bool steer = true;
  int64_t stop_ms = 60'000;
};

// The program as the headless binary runs it, with the automatic player at the keys. `watch`
// sees the game each time virtual time moves; it returns true to end the run there.
struct Played {
  std::vector<platform::InputEvent> keys;
  std::vector<std::pair<platform::VirtualTime, int>> speaker;
  int exit_code = 0;
};

template <typename Watch>
Played PlayInProcess(const PlayOptions& o, const std::filesystem::path& game_dir, Watch watch) {
  Autopilot host;
  host.prey = o.prey;
  host.steer = o.steer;
  host.avoid_treats = o.avoid_treats;
  host.stop_at = platform::UnitsFromMs(o.stop_ms);
  platform::MachineConfig config;
  config.card = o.card;
  config.mouse = false;
  config.game_dir = game_dir;
  config.data_dir = AssetsDir();
  platform::Pc pc(config, host);
  kroly::Game game(pc);
  host.game = &game;
  host.on_advance = [&](platform::VirtualTime to) {
    if (watch(game, to)) host.stop_at = to;
  };
  Played played;
  played.exit_code = pc.runtime.Run([&] { kroly::RunGame(game); });
  played.keys = host.pressed;
  played.speaker = host.speaker;
  return played;
}

using State = kroly_test::StateFile;

inline State ReadState(const std::filesystem::path& path) {
  auto s = kroly_test::ReadStateFile(path);
  if (!s) ADD_FAILURE() << "no state file " << path;
  return s.value_or(State{});
}

// The replay: keys of the played game plus directives, run by the headless program.
struct Replay {
  std::filesystem::path dir = MakeTempDir("kroly_scenario");
  std::ostringstream script;
  std::vector<std::pair<int64_t, int>> speaker;  // ms with fractions dropped, Hz

  ~Replay() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  void Keys(const std::vector<platform::InputEvent>& keys) {
    for (const auto& e : keys) script << hosts::FormatEvent(e) << "\n";
  }
  // Directives may come in any order; the script is sorted by time when written.
  void State(int64_t ms, const std::string& name) {
    directives_.push_back({ms, "state " + Path(name)});
  }
  void Screenshot(int64_t ms, const std::string& name) {
    directives_.push_back({ms, "screenshot " + Path(name)});
  }
  std::string Path(const std::string& name) const { return (dir / name).string(); }

  // Runs the program to `stop_ms`; returns its exit status.
  int Run(int64_t stop_ms, const std::string& extra = "") {
    std::vector<std::pair<int64_t, std::string>> lines;
    std::istringstream keys(script.str());
    std::string line;
    while (std::getline(keys, line)) lines.push_back({std::stoll(line), line});
    for (const auto& [ms, text] : directives_)
      lines.push_back({ms, std::to_string(ms) + " " + text});
    std::stable_sort(lines.begin(), lines.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    {
      std::ofstream out(dir / "script.txt");
      for (const auto& [ms, text] : lines) out << text << "\n";
    }
    const std::string command = std::string("\"") + KROLY_BINARY + "\" --headless --no-mouse" +
                                " --dir \"" + dir.string() + "\" --data \"" + AssetsDir().string() +
                                "\" --script \"" + Path("script.txt") + "\" --speaker-log \"" +
                                Path("speaker.txt") + "\" --stop " + std::to_string(stop_ms) + " " +
                                extra;
    const int status = std::system(command.c_str());
    std::ifstream log(dir / "speaker.txt");
    double ms = 0;
    int hz = 0;
    while (log >> ms >> hz) speaker.push_back({static_cast<int64_t>(ms), hz});
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // The tones heard from `from_ms` on, up to `count` of them.
  std::vector<int> TonesFrom(int64_t from_ms, size_t count) const {
    std::vector<int> tones;
    for (const auto& [ms, hz] : speaker)
      if (ms >= from_ms && hz != 0 && tones.size() < count) tones.push_back(hz);
    return tones;
  }

 private:
  std::vector<std::pair<int64_t, std::string>> directives_;
};

}  // namespace living_test
