// The sprite file loader on arbitrary file contents: start-up builds every image from it, then a
// level's background is papered from its tile record. A file too short for a read stops the
// program with a run-time error, which is an accepted end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/game.h"
#include "fuzz/fuzz_support.h"
#include "graphics/scenery.h"
#include "hosts/headless/headless_host.h"
#include "platform/pc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const kroly_fuzz::ScratchDir dir("sprites");
  kroly_fuzz::WriteBytes(dir.path() / kroly::kSpriteFileName, data, size);
  hosts::HeadlessHost host({}, platform::UnitsFromMs(1000));
  platform::MachineConfig config;
  config.mouse = false;
  config.card = size % 2 ? platform::Card::Ega : platform::Card::Vga;
  config.game_dir = dir.path();
  config.data_dir = dir.path();
  platform::Pc pc(config, host);
  kroly::Game game(pc);
  try {
    kroly::StartGraphics(game.pc);
    kroly::SetDisplayValues(game.pc, game.display);
    kroly::BuildSprites(game.pc, game.images, game.display);
    game.state.Level = static_cast<uint8_t>(size % 10 + 1);
    kroly::PrepareLevelBackground(game.pc, game.scenery, game.images, game.display,
                                  game.state.Level);
  } catch (const platform::ProgramStop& stop) {
    if (!stop.runtime_error || stop.exit_code == 0) std::abort();
  }
  int width = 0, height = 0;
  platform::RenderRgb(pc.screen, width, height);
  return 0;
}
