// Prints what the serpent's drawing costs against the waits it must fit between: the head
// sprite written through display memory, one whole move (16 frames, strips, body update), and
// the set-up of a level attempt, all in CPU time on the headless PC.
#include <time.h>

#include <cstdio>
#include <filesystem>

#include "core/game.h"
#include "data/head_bitmaps.h"
#include "hosts/headless/headless_host.h"

namespace {

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Machine {
  Machine()
      : host(hosts::Script{}, platform::UnitsFromMs(1'000'000'000)), pc(Config(), host), game(pc) {
    kroly::StartGraphics(game.pc);
    kroly::SetDisplayValues(game.pc, game.display);
    kroly::BuildSprites(game.pc, game.images, game.display);
  }
  static platform::MachineConfig Config() {
    platform::MachineConfig config;
    config.game_dir = config.data_dir = KROLY_DATA_DIR;
    return config;
  }
  hosts::HeadlessHost host;
  platform::Pc pc;
  kroly::Game game;
};

}  // namespace

int main() {
  Machine m;
  const auto& bitmap = kroly::HeadBitmaps()[0];
  const int sprites = 20000;
  double start = CpuSeconds();
  for (int i = 0; i < sprites; ++i)
    kroly::DrawHeadSprite(m.game.pc, m.game.display, 16 * (i % 39), 16 * (i % 28), 16, 16,
                          bitmap.data());
  const double sprite_us = (CpuSeconds() - start) / sprites * 1e6;

  const int levels = 20;
  start = CpuSeconds();
  for (int i = 0; i < levels; ++i) {
    m.game.state.Level = static_cast<uint8_t>(1 + i % 10);
    kroly::SetUpLevel(m.game);
  }
  const double setup_ms = (CpuSeconds() - start) / levels * 1e3;

  // Moves up and down column 0 of level 1, cleared of items, without the timer running.
  kroly::ClearPlayfield(m.game);
  auto& s = m.game.serpent;
  s.HeadCell = s.TargetCell = {0, 0};
  s.Direction = kroly::kKeyDown;
  const int moves = 2000;
  start = CpuSeconds();
  for (int i = 0; i < moves; ++i) {
    s.HeadCell = s.TargetCell;
    kroly::NextTarget(m.game);
    kroly::SerpentStep(m.game);
    m.game.state.IdleSteps = 0;
    m.game.state.StepDelay = m.game.state.BaseDelay;
  }
  const double move_us = (CpuSeconds() - start) / moves * 1e6;

  std::printf("head sprite through display memory: %8.2f us (16 per move)\n", sprite_us);
  std::printf("one ordinary move, all drawing:     %8.2f us (its waits: 16 x 6..22 ms)\n", move_us);
  std::printf("level set-up, items and walls:      %8.2f ms (virtual: about 2.9 s of clicks)\n",
              setup_ms);
  return 0;
}
