// Prints the CPU time that one virtual second of play costs headless, level by level, with the
// timer interrupt, the sound sequences, the sparkle and the roaming mouse all running, and the
// share of it spent in the timer interrupt handler. A careful automatic player steers.
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/game.h"
#include "graphics/intro.h"
#include "tools/autopilot.h"

namespace {

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Figures {
  double cpu = 0;      // seconds
  double handler = 0;  // seconds inside the timer interrupt handler
  double player = 0;   // seconds the automatic player spent choosing keys
  long ticks = 0;
  int points = 0;
};

// The start-up of the program without its title menu, then levels from `level` on.
Figures PlayLevel(int level, int virtual_seconds, const std::filesystem::path& data) {
  kroly_tools::Autopilot host;
  host.stop_at = platform::UnitsFromMs(int64_t{virtual_seconds} * 1000);
  platform::MachineConfig config;
  config.mouse = false;
  config.game_dir = data;
  config.data_dir = data;
  platform::Pc pc(config, host);
  kroly::Game game(pc);
  Figures f;
  const double start = CpuSeconds();
  pc.runtime.Run([&] {
    kroly::StartGraphics(game.pc);
    kroly::SetDisplayValues(game.pc, game.display);
    kroly::PlayIntro(game.pc, game.images, game.display);
    kroly::InstallTimer(game.pc, game.timer, game.gates, game.sound);
    game.gates.InterruptDrawAllowed = true;
    const platform::InterruptHandler tick = pc.GetIntVec(8);
    pc.SetIntVec(8, [&] {
      const auto t0 = std::chrono::steady_clock::now();
      tick();
      f.handler += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      ++f.ticks;
    });
    host.game = &game;
    game.state.MenuResult = kroly::kMenuPlay;
    game.state.Level = static_cast<uint8_t>(level);
    game.state.Tempo = 2;
    for (;;) {
      game.state.Lives = 3;
      kroly::PlayLevel(game);
    }
  });
  f.cpu = CpuSeconds() - start;
  f.player = host.thinking_seconds;
  f.points = game.state.Points;
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 120;
  const std::filesystem::path data = KROLY_DATA_DIR;
  std::printf("virtual seconds of play per level: %d (tempo 2, automatic player)\n", seconds);
  std::printf(
      "level  CPU ms per virtual s  of it: game  timer handler share  interrupts  points\n");
  Figures all;
  for (int level = 1; level <= 10; ++level) {
    const Figures f = PlayLevel(level, seconds, data);
    std::printf("%5d  %20.3f  %12.3f  %18.1f%%  %10ld  %6d\n", level, 1000 * f.cpu / seconds,
                1000 * (f.cpu - f.player) / seconds, 100 * f.handler / (f.cpu - f.player), f.ticks,
                f.points);
    all.cpu += f.cpu;
    all.handler += f.handler;
    all.player += f.player;
    all.ticks += f.ticks;
  }
  std::printf("  all  %20.3f  %12.3f  %18.1f%%  %10ld\n", 1000 * all.cpu / (10.0 * seconds),
              1000 * (all.cpu - all.player) / (10.0 * seconds),
              100 * all.handler / (all.cpu - all.player), all.ticks);
  std::printf(
      "\"of it: game\" leaves out the automatic player's planning; the handler share is of\n"
      "the game's time and includes the cost of reading the clock around each call.\n");
  return 0;
}
