// What the game costs in a real window: it starts the program on a virtual X server of its own,
// replays a session (the title screen, then play), and prints the CPU of the game and of the X
// server at the title and in play, resident memory, the time to the first picture, and the
// speaker's latency and underruns. Where snake4 is installed it is measured in the same run.
//
// The X server stands in for a desktop; the sound goes to SDL's disk device writing to
// /dev/null, which asks for a buffer every buffer's time (a little late, as it sleeps for it) as
// a sound card would.
//
// `--long ROUNDS` replays the recorded eleven-minute game of tests/golden ROUNDS times instead
// (six make an hour of play) and adds up the speaker's figures; `--busy N` keeps N processes
// spinning meanwhile, a busy machine. Beside the game a real-time thread of the benchmark's own
// wakes every 4 ms and counts how often the machine itself kept it waiting longer than that:
// what no program on this machine could avoid.
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/measure.h"

namespace {

using namespace bench;

struct Span {
  double game = 0, server = 0;  // % of one core
};

// CPU of both processes over [from, to] seconds after `start`; reads output meanwhile.
Span Measure(Process& game, pid_t server, Clock::time_point start, double from, double to,
             std::vector<std::pair<double, std::string>>& lines) {
  while (Seconds(start) < from) {
    game.Read(lines, start);
    std::this_thread::sleep_for(20ms);
  }
  const double g0 = CpuOf(game.pid()), s0 = CpuOf(server);
  const auto t0 = Clock::now();
  while (Seconds(start) < to && !game.Ended()) {
    game.Read(lines, start);
    std::this_thread::sleep_for(20ms);
  }
  const double wall = Seconds(t0);
  return {100 * (CpuOf(game.pid()) - g0) / wall, 100 * (CpuOf(server) - s0) / wall};
}

struct Server {
  std::unique_ptr<Process> process;
  std::string display;
};

Server StartServer(const std::string& size) {
  Server s;
  s.process =
      std::make_unique<Process>(std::vector<std::string>{"Xvfb", "-displayfd", "1", "-screen", "0",
                                                         size + "x24", "-br", "-nolisten", "tcp"},
                                std::vector<std::string>{});
  // Its warnings (a display number already taken) come on the same pipe before the number.
  const auto end = Clock::now() + 20s;
  std::vector<std::pair<double, std::string>> lines;
  while (s.display.empty() && Clock::now() < end && !s.process->Ended()) {
    s.process->Read(lines, end);
    for (const auto& [t, line] : lines) {
      if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos)
        s.display = "DISPLAY=:" + line;
    }
    std::this_thread::sleep_for(20ms);
  }
  return s;
}

void RunGame(const char* name, const std::string& screen, const std::vector<std::string>& args,
             const fs::path& dir) {
  Server server = StartServer(screen);
  if (server.display.empty()) {
    std::printf("%-28s Xvfb did not start\n", name);
    return;
  }
  std::vector<std::string> argv = {KROLY_BINARY,   "--replay",   (dir / "session.rec").string(),
                                   "--dir",        dir.string(), "--data",
                                   KROLY_DATA_DIR, "--no-mouse", "--figures"};
  argv.insert(argv.end(), args.begin(), args.end());
  const auto start = Clock::now();
  Process game(argv, {server.display, "SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=/dev/null",
                      "SDL_DISKAUDIODELAY=4", "SDL_VIDEODRIVER=x11"});
  std::vector<std::pair<double, std::string>> lines;
  const Span title = Measure(game, server.process->pid(), start, kTitleFrom, kTitleTo, lines);
  const Span play = Measure(game, server.process->pid(), start, kPlayFrom, kPlayTo, lines);
  const double rss = RssOf(game.pid());
  while (!game.Ended() && Seconds(start) < kStop + 10) {
    game.Read(lines, start);
    std::this_thread::sleep_for(20ms);
  }
  game.Read(lines, start);
  if (title.game < 0 || play.game < 0) {
    std::printf("%-28s the game ended early:\n", name);
    for (const auto& [t, line] : lines) std::printf("  %5.2f s: %s\n", t, line.c_str());
    return;
  }
  double first = -1;
  std::string speaker = "speaker: no figures";
  for (const auto& [t, line] : lines) {
    if (line.find("first picture") != std::string::npos && first < 0) first = t;
    if (line.find("speaker latency") != std::string::npos)
      speaker = line.substr(line.find("speaker"));
  }
  std::printf(
      "%-28s title: game %5.2f %%, X %5.2f %% | play: game %5.2f %%, X %5.2f %% | %5.1f MB | "
      "first picture %.2f s\n%-28s %s\n",
      name, title.game, title.server, play.game, play.server, rss, first, "", speaker.c_str());
  std::fflush(stdout);
}

// snake4 on the same kind of screen: its start screen, then level 1 chosen with the mouse.
void RunSnake4() {
  const char* path = "/usr/games/snake4";
  if (access(path, X_OK) != 0) {
    std::printf("%-28s not installed\n", "snake4");
    return;
  }
  Server server = StartServer("1600x1200");
  if (server.display.empty()) return;
  const auto start = Clock::now();
  Process game({path}, {server.display, "HOME=/nonexistent"});
  double first = -1;
  while (Seconds(start) < 20 && first < 0) {
    Process search({"xdotool", "search", "--onlyvisible", "--class", "snake4"}, {server.display});
    const std::string id = search.Line(5s);
    if (!id.empty()) first = Seconds(start);
  }
  std::vector<std::pair<double, std::string>> lines;
  const Span title = Measure(game, server.process->pid(), start, kTitleFrom, kTitleTo, lines);
  // The "1" button of its level row, laid out in xfonts-base's fonts.
  Process click({"xdotool", "mousemove", "145", "583", "click", "1"}, {server.display});
  const Span play = Measure(game, server.process->pid(), start, kTitleTo + 1, kTitleTo + 21, lines);
  if (game.Ended()) {
    std::printf(
        "%-28s title: game %5.2f %%, X %5.2f %% | ended as its level started (%s) | first "
        "window %.2f s\n",
        "snake4 (X11)", title.game, title.server, game.Status().c_str(), first);
    return;
  }
  const double rss = RssOf(game.pid());
  std::printf(
      "%-28s title: game %5.2f %%, X %5.2f %% | play: game %5.2f %%, X %5.2f %% | %5.1f MB | "
      "first window %.2f s\n",
      "snake4 (X11)", title.game, title.server, play.game, play.server, rss, first);
}

// Processes that only spin, at ordinary priority, for as long as they live.
class Busy {
 public:
  explicit Busy(int count) {
    for (int i = 0; i < count; ++i) {
      const pid_t pid = fork();
      if (pid == 0) {
        volatile unsigned n = 0;
        for (;;) n = n + 1;
      }
      if (pid > 0) pids_.push_back(pid);
    }
  }
  ~Busy() {
    for (pid_t pid : pids_) kill(pid, SIGKILL);
    for (pid_t pid : pids_) waitpid(pid, nullptr, 0);
  }
  Busy(const Busy&) = delete;
  Busy& operator=(const Busy&) = delete;

 private:
  std::vector<pid_t> pids_;
};

// A real-time thread sleeping 4 ms at a time, as a sound device's would: how often the machine
// kept it waiting longer than that, and the longest.
class Floor {
 public:
  Floor() : thread_([this] { Run(); }) {}
  ~Floor() {
    stop_ = true;
    thread_.join();
  }
  Floor(const Floor&) = delete;
  Floor& operator=(const Floor&) = delete;
  std::string Report() const {
    char text[200];
    std::snprintf(text, sizeof text,
                  "%s thread sleeping 4 ms at a time: %ld wakes, %ld of them more than 4 ms late, "
                  "at most %.1f ms",
                  realtime_ ? "a real-time" : "an ordinary (real-time refused)", wakes_.load(),
                  late_.load(), longest_us_.load() / 1000.0);
    return text;
  }

 private:
  void Run() {
    sched_param param{};
    param.sched_priority = 10;
    realtime_ = pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;
    auto next = Clock::now();
    while (!stop_) {
      next += 4ms;
      std::this_thread::sleep_until(next);
      const auto late = Clock::now() - next;
      const long us = std::chrono::duration_cast<std::chrono::microseconds>(late).count();
      ++wakes_;
      if (late > 4ms) ++late_;
      longest_us_ = std::max(longest_us_.load(), us);
      if (late > 100ms) next = Clock::now();  // suspended: start afresh
    }
  }
  std::atomic<bool> stop_{false};
  std::atomic<bool> realtime_{false};
  std::atomic<long> wakes_{0}, late_{0}, longest_us_{0};
  std::thread thread_;
};

// The speaker's figures of one run, as --figures prints them.
struct SpeakerFigures {
  double median_ms = 0, p99_ms = 0, max_ms = 0;
  long changes = 0, underruns = 0;
  bool found = false;
};

SpeakerFigures ParseSpeaker(const std::string& line) {
  SpeakerFigures f;
  const size_t at = line.find("speaker latency median");
  if (at == std::string::npos) return f;
  f.found = std::sscanf(line.c_str() + at,
                        "speaker latency median %lf ms, p99 %lf ms, max %lf ms over %ld changes; "
                        "%ld underruns",
                        &f.median_ms, &f.p99_ms, &f.max_ms, &f.changes, &f.underruns) == 5;
  return f;
}

// The recorded game, replayed `rounds` times in the default-size window, in real time.
int RunLong(int rounds, const fs::path& dir) {
  const fs::path session = fs::path(KROLY_SOURCE_DIR) / "tests/golden/game1.script";
  if (!fs::exists(session)) {
    std::printf("no recorded game at %s\n", session.c_str());
    return 1;
  }
  Floor floor;
  SpeakerFigures all;
  double worst_p99 = 0, median_sum = 0;
  const auto begin = Clock::now();
  for (int round = 1; round <= rounds; ++round) {
    Server server = StartServer("1600x1200");
    if (server.display.empty()) {
      std::printf("Xvfb did not start\n");
      return 1;
    }
    const fs::path out = dir / ("round" + std::to_string(round));
    fs::create_directories(out);
    const auto start = Clock::now();
    Process game({KROLY_BINARY, "--replay", session.string(), "--dir", out.string(), "--data",
                  KROLY_DATA_DIR, "--no-mouse", "--figures"},
                 {server.display, "SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=/dev/null",
                  "SDL_DISKAUDIODELAY=4", "SDL_VIDEODRIVER=x11"});
    std::vector<std::pair<double, std::string>> lines;
    while (!game.Ended()) {
      game.Read(lines, start);
      std::this_thread::sleep_for(200ms);
    }
    game.Read(lines, start);
    SpeakerFigures f;
    for (const auto& [t, line] : lines) {
      if (const SpeakerFigures parsed = ParseSpeaker(line); parsed.found) f = parsed;
    }
    std::printf("round %d: %.0f s, %s\n", round, Seconds(start),
                f.found ? lines.back().second.c_str() : game.Status().c_str());
    std::fflush(stdout);
    all.changes += f.changes;
    all.underruns += f.underruns;
    all.max_ms = std::max(all.max_ms, f.max_ms);
    worst_p99 = std::max(worst_p99, f.p99_ms);
    median_sum += f.median_ms;
  }
  std::printf(
      "%d rounds, %.0f min: %ld speaker changes, %ld underruns, latency median %.1f ms (mean of "
      "the rounds), worst p99 %.1f ms, max %.1f ms\nthe machine itself: %s\n",
      rounds, Seconds(begin) / 60, all.changes, all.underruns, median_sum / rounds, worst_p99,
      all.max_ms, floor.Report().c_str());
  return 0;
}

}  // namespace

// With a name, only the runs whose name contains it; see the top for --long and --busy.
int main(int argc, char** argv) {
  signal(SIGPIPE, SIG_IGN);
  std::string only;
  int rounds = 0, busy = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if ((arg == "--long" || arg == "--busy") && i + 1 < argc) {
      (arg == "--long" ? rounds : busy) = std::max(0, std::atoi(argv[++i]));
    } else {
      only = arg;
    }
  }
  const Busy spinning(busy);
  if (busy > 0) std::printf("%d processes spinning beside the game\n", busy);
  if (rounds > 0) {
    const fs::path dir = fs::temp_directory_path() / ("kroly-bench-" + std::to_string(getpid()));
    const int status = RunLong(rounds, dir);
    fs::remove_all(dir);
    return status;
  }

  const auto chosen = [&](const std::string& name) { return name.find(only) != std::string::npos; };
  const fs::path dir = fs::temp_directory_path() / ("kroly-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "session.rec") << Session();
  std::printf(
      "CPU in %% of one core (title %d-%d s, play %d-%d s), resident memory in play, time to the "
      "first picture from the start of the process\n",
      kTitleFrom, kTitleTo, kPlayFrom, kPlayTo);
  struct Run {
    const char* name;
    const char* screen;
    std::vector<std::string> args;
  };
  const Floor floor;
  const Run runs[] = {{"kroly --scale 1", "1600x1200", {"--scale", "1"}},
                      {"kroly (default size)", "1600x1200", {}},
                      {"kroly --fullscreen 3840x2160", "3840x2160", {"--fullscreen"}}};
  for (const Run& run : runs) {
    if (chosen(run.name)) RunGame(run.name, run.screen, run.args, dir);
  }
  if (chosen("snake4")) RunSnake4();
  std::printf("the machine itself: %s\n", floor.Report().c_str());
  fs::remove_all(dir);
  return 0;
}
