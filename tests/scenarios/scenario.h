// Whole-program scenarios: the real binary, headless, driven by input scripts, judged by the
// state files, screenshots and speaker log it writes. The scripts come about in two ways:
// - A Session with its Steering plays the serpent like a player who reads the screen: it
//   watches the state at short intervals and, whenever the serpent enters a new cell, presses
//   the key that its plan calls for; each key found means one more run of the (deterministic)
//   program with the longer script.
// - PlayInProcess lets the automatic player play the program in this process and notes the
//   moments a scenario is about; a Replay turns its keys into a script that the headless
//   program replays, writing its state, screens and speaker log at those moments.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/game.h"
#include "hosts/script.h"
#include "program/program.h"
#include "tests/support/sprite_fixture.h"
#include "tests/support/state_file.h"
#include "tools/autopilot.h"

namespace scenario {

namespace fs = std::filesystem;

// A state file, and the script time that asked for it.
struct State : kroly_test::StateFile {
  int64_t time_ms = 0;
};

inline std::optional<State> ReadState(const fs::path& path) {
  auto file = kroly_test::ReadStateFile(path);
  if (!file) return std::nullopt;
  return State{std::move(*file)};
}

using kroly_test::FixturePixel;
using kroly_tools::Autopilot;

class Session {
 public:
  explicit Session(const std::string& name, int sprite_records = 39)
      : dir_(fs::temp_directory_path() /
             ("kroly_scenario_" + name + "_" + std::to_string(::getpid()))) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    if (sprite_records > 0) kroly_test::WriteFixtureSpriteFile(dir_, sprite_records);
  }
  ~Session() {
    if (!::testing::Test::HasFailure()) fs::remove_all(dir_);
  }

  const fs::path& dir() const { return dir_; }

  // Options of every run, such as "--card ega".
  std::string options;

  // A script line after the start time, e.g. Add(4000, "key Left").
  void Add(int64_t ms, const std::string& what) {
    lines_.push_back(std::to_string(ms) + " " + what);
  }

  // Runs the program over the script plus `extra` lines (directives of this run only) until
  // `stop_ms`; returns the exit code. The end state goes to end.state.
  int Run(int64_t stop_ms, const std::vector<std::string>& extra = {},
          const std::string& more_options = "") {
    std::ofstream script(dir_ / "script.txt");
    script << "time 12:00:00.00\n";
    std::vector<std::pair<int64_t, std::string>> all;
    for (const auto& l : lines_) all.push_back({std::stoll(l), l});
    for (const auto& l : extra) all.push_back({std::stoll(l), l});
    std::stable_sort(all.begin(), all.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [t, l] : all) script << l << "\n";
    script.close();
    const std::string command = std::string("\"") + KROLY_BINARY + "\" --headless --dir \"" +
                                dir_.string() + "\" --script \"" + (dir_ / "script.txt").string() +
                                "\" --state \"" + (dir_ / "end.state").string() + "\" --stop " +
                                std::to_string(stop_ms) + " " + options + " " + more_options +
                                " > \"" + (dir_ / "stdout.txt").string() + "\" 2> \"" +
                                (dir_ / "stderr.txt").string() + "\"";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Runs until `until_ms`, writing the state every `step_ms` from `from_ms` on. A state is
  // written when the program next lets time pass at or after its time (its "now").
  std::vector<State> Sample(int64_t from_ms, int64_t until_ms, int step_ms = 8) {
    std::vector<std::string> extra;
    for (int64_t t = from_ms; t < until_ms; t += step_ms)
      extra.push_back(std::to_string(t) + " state s" + std::to_string(t));  // in the game directory
    Run(until_ms, extra);
    std::vector<State> states;
    for (int64_t t = from_ms; t < until_ms; t += step_ms) {
      const fs::path p = dir_ / ("s" + std::to_string(t));
      if (auto s = ReadState(p)) {
        s->time_ms = t;
        states.push_back(*s);
      }
      fs::remove(p);
    }
    return states;
  }

  std::optional<State> EndState() const { return ReadState(dir_ / "end.state"); }
  std::string Output(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  fs::path dir_;
  std::vector<std::string> lines_;
};

// The title menu answers once the intro has traced the lettering and the title has faded in.
constexpr int64_t kMenuReady = 5000;
constexpr int kMenuKeyGap = 50;

// Chooses `tempo` and `mode` in the title menu by keys from `at` on, as a player would, and
// starts the game; returns the time of the Enter on Run. GAME 2 can only be chosen with a mouse.
inline int64_t StartFromMenu(Session& session, int64_t at, int tempo = 1, int mode = 1) {
  int64_t t = at;
  auto press = [&](const char* key) {
    session.Add(t, std::string("key ") + key);
    t += kMenuKeyGap;
  };
  if (mode == 2) {
    for (const char* key : {"Left", "Down", "Enter", "Right"}) press(key);
  }
  press("Down");  // Speed
  for (int n = 1; n < tempo; ++n) press("Enter");
  press("Down");
  press("Down");  // Run
  session.Add(t, "key Enter");
  return t;
}

// Key names by steering code: 2 up, 3 down, 4 left, 5 right.
inline const char* KeyName(int direction) {
  switch (direction) {
    case 2:
      return "Up";
    case 3:
      return "Down";
    case 4:
      return "Left";
    default:
      return "Right";
  }
}

constexpr int kLastRowY = 28 * 16;

struct Move {
  long x, y;
  bool wrapped;
};

inline Move MoveFrom(long x, long y, int direction) {
  switch (direction) {
    case 2:
      return y == 0 ? Move{x, kLastRowY, true} : Move{x, y - 16, false};
    case 3:
      return y == kLastRowY ? Move{x, 0, true} : Move{x, y + 16, false};
    case 4:
      return x == 0 ? Move{624, y, true} : Move{x - 16, y, false};
    default:
      return x == 624 ? Move{0, y, true} : Move{x + 16, y, false};
  }
}

// Cells the serpent must not enter while it is being steered.
inline bool Blocked(char cell) {
  return cell == 'p' || cell == '#' || cell == 'b' || cell == 'H' || cell == 'o' || cell == 'g' ||
         cell == 'B';
}

// What a plan is looking for: a move from (x, y) in `direction` that lands on `to`.
using Goal = std::function<bool(const State&, long x, long y, int direction, const Move& to)>;

inline bool IsFood(const State& s, long, long, int, const Move& to) {
  return s.Cell(to.x, to.y) == 'f';
}
inline bool CrossesAnEdge(const State&, long, long, int, const Move& to) {
  return to.wrapped;
}

// The first move of a shortest path from the target cell to a goal, or 0 when none is found.
inline int PlanFirstMove(const State& s, const Goal& goal) {
  const long tx = s.Get("target"), ty = s.Get("target", 1);
  std::vector<int> first(40 * 29, 0);
  std::vector<bool> seen(40 * 29, false);
  std::deque<std::pair<long, long>> queue{{tx, ty}};
  seen[(ty / 16) * 40 + tx / 16] = true;
  while (!queue.empty()) {
    auto [x, y] = queue.front();
    queue.pop_front();
    for (int direction = 2; direction <= 5; ++direction) {
      const Move to = MoveFrom(x, y, direction);
      if (Blocked(s.Cell(to.x, to.y))) continue;
      const int via = x == tx && y == ty ? direction : first[(y / 16) * 40 + x / 16];
      if (goal(s, x, y, direction, to)) return via;
      const long index = (to.y / 16) * 40 + to.x / 16;
      if (seen[index]) continue;
      seen[index] = true;
      first[index] = via;
      queue.push_back({to.x, to.y});
    }
  }
  return 0;
}

// Steers the serpent with a Session's script, one planned key at a time.
class Steering {
 public:
  // `now_ms` is after the first key; the serpent still stands on `start` then.
  Steering(Session& session, int64_t now_ms, std::pair<long, long> start)
      : session_(session), now_(now_ms), last_target_(start) {}

  // Plays on, pressing the keys the plan asks for, until `done` holds for a sampled state or
  // `limit_ms` passes. Returns the first state for which `done` held.
  std::optional<State> SteerUntil(const Goal& goal, const std::function<bool(const State&)>& done,
                                  int64_t limit_ms) {
    while (now_ < limit_ms) {
      const auto states = session_.Sample(now_ + 1, now_ + 1500, 4);
      if (states.empty()) return std::nullopt;
      bool pressed = false;
      for (const State& s : states) {
        now_ = s.time_ms;
        if (done(s)) return s;
        const std::pair<long, long> target{s.Get("target"), s.Get("target", 1)};
        if (target == last_target_) continue;
        last_target_ = target;
        const int direction = PlanFirstMove(s, goal);
        if (direction != 0 && direction != s.Get("direction")) {
          // Right after the tick that chose this target, so that the key steers the next one.
          now_ = s.Get("now") + 1;
          session_.Add(now_, std::string("key ") + KeyName(direction));
          pressed = true;
          break;
        }
      }
      if (!pressed) now_ = states.back().time_ms;
    }
    return std::nullopt;
  }

  int64_t now() const { return now_; }
  void set_now(int64_t ms) { now_ = ms; }

 private:
  Session& session_;
  int64_t now_;
  std::pair<long, long> last_target_;
};

// ---- Played in this process, replayed by the program ------------------------------------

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

// A state file that must be there.
inline State RequireState(const std::filesystem::path& path) {
  auto s = ReadState(path);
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
    directives_.push_back({ms, "state " + name});  // in the game directory
  }
  void Screenshot(int64_t ms, const std::string& name) {
    directives_.push_back({ms, "screenshot " + name});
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

}  // namespace scenario
