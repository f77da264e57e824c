// What the game costs in a real window: it starts the program on a virtual X server of its own,
// replays a session (the title screen, then play), and prints the CPU of the game and of the X
// server at the title and in play, resident memory, the time to the first picture, and the
// speaker's latency and underruns. Where snake4 is installed it is measured in the same run.
//
// The X server stands in for a desktop; the sound goes to SDL's disk device writing to
// /dev/null, which asks for a buffer every buffer's time (a little late, as it sleeps for it) as
// a sound card would.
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

}  // namespace

// With an argument, only the runs whose name contains it.
int main(int argc, char** argv) {
  signal(SIGPIPE, SIG_IGN);
  const std::string only = argc > 1 ? argv[1] : "";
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
  const Run runs[] = {{"kroly --scale 1", "1600x1200", {"--scale", "1"}},
                      {"kroly (default size)", "1600x1200", {}},
                      {"kroly --fullscreen 3840x2160", "3840x2160", {"--fullscreen"}}};
  for (const Run& run : runs) {
    if (chosen(run.name)) RunGame(run.name, run.screen, run.args, dir);
  }
  if (chosen("snake4")) RunSnake4();
  fs::remove_all(dir);
  return 0;
}
