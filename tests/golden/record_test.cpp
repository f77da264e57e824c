// Records the GAME 1 session of the golden replays. The automatic player plays from the title
// menu through the first level into the second, then stops steering and crashes until no life
// is left; the name entry, the table and the way out are added as a player would type them.
// Run on purpose only, when the session itself is to change:
//   build/golden_tests --gtest_also_run_disabled_tests --gtest_filter='Record.*'
// then bless (HACKING.md).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/game.h"
#include "hosts/script.h"
#include "program/program.h"
#include "tools/autopilot.h"

namespace {

namespace fs = std::filesystem;
using platform::UnitsFromMs;
using platform::WholeMs;

// The moments of one game that the session shows.
struct Session {
  int start_centiseconds = 0;
  std::vector<platform::InputEvent> keys;
  int64_t first_step = 0, second_level = 0, first_crash = 0, name_entry = 0;
};

// One game from power-on at the given time of day; nullopt when the player did not finish the
// first level in it (the time of day seeds the game's chance).
std::optional<Session> PlayGame(int start_centiseconds) {
  const fs::path dir = fs::temp_directory_path() / ("kroly_record_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  kroly_tools::Autopilot host;
  host.stop_at = UnitsFromMs(20 * 60 * 1000);
  platform::MachineConfig config;
  config.game_dir = dir;
  config.data_dir = fs::path(KROLY_SOURCE_DIR) / "assets";
  config.start_centiseconds = start_centiseconds;
  platform::Pc pc(config, host);
  kroly::Game game(pc);
  host.game = &game;

  Session session;
  session.start_centiseconds = start_centiseconds;
  int lives = -1;
  enum { kPlaying, kLastLifeLost, kLastMessageShown } ending = kPlaying;
  host.on_advance = [&](platform::VirtualTime t) {
    const kroly::GameState& s = game.state;
    const int64_t ms = WholeMs(t);
    if (!session.first_step && s.Level == 1 && s.Points > 0) session.first_step = ms;
    if (s.Level >= 2 && host.steer) {
      host.steer = false;  // from here on the serpent runs into what lies ahead
      session.second_level = ms;
    }
    if (lives > 0 && s.Lives < lives && !session.first_crash) session.first_crash = ms;
    const bool last_life_lost = lives > 0 && s.Lives == 0;
    lives = s.Lives;
    const bool message = s.IdleSteps >= kroly::kIdleLimit && !game.gates.GraphicsFree;
    // The last life's crash message is shown and closed: the high-score screen comes.
    if (last_life_lost) ending = kLastLifeLost;
    if (ending == kLastLifeLost && message) ending = kLastMessageShown;
    if (ending == kLastMessageShown && !message && !session.name_entry) {
      session.name_entry = ms;
      host.stop_at = t;
    }
  };
  const int code = pc.runtime.Run([&] { kroly::RunGame(game); });
  fs::remove_all(dir);
  if (code != 0 || !session.second_level || !session.name_entry) return std::nullopt;
  session.keys = host.pressed;
  return session;
}

TEST(Record, DISABLED_Game1) {
  std::optional<Session> played;
  for (int minute = 0; minute < 30 && !played; ++minute)
    played = PlayGame(12 * 360000 + minute * 6000);
  ASSERT_TRUE(played) << "the automatic player finished no first level";
  const Session& session = *played;

  std::vector<std::pair<int64_t, std::string>> lines;
  for (const platform::InputEvent& e : session.keys) {
    const std::string line = hosts::FormatEvent(e);
    lines.push_back({std::stoll(line), line});
  }
  auto add = [&](int64_t ms, const std::string& what) {
    lines.push_back({ms, std::to_string(ms) + " " + what});
  };
  add(4500, "screenshot title.png");
  add(session.first_step + 3000, "screenshot level1.png");
  add(session.second_level + 1500, "screenshot level2.png");
  add(session.first_crash + 1000, "screenshot crash.png");
  const int64_t t = session.name_entry;
  add(t + 3000, "type Golden");
  add(t + 3500, "screenshot name.png");
  add(t + 4000, "key Enter");
  add(t + 7000, "screenshot table.png");
  add(t + 7500, "key Enter");
  add(t + 9500, "key Up");  // from the first item up to Quit
  add(t + 9550, "key Enter");
  std::stable_sort(lines.begin(), lines.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::ofstream out(fs::path(KROLY_SOURCE_DIR) / "tests/golden/game1.script");
  out << "# GAME 1 from the title menu through the first level into the second, crashes until no\n"
         "# life is left, a name typed into the high-score list, then Quit. Recorded by the\n"
         "# automatic player (record_test.cpp).\n"
         "time "
      << hosts::FormatTimeOfDay(session.start_centiseconds) << "\n";
  for (const auto& [ms, line] : lines) out << line << "\n";
}

}  // namespace
