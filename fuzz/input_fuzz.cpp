// The player's input path: a fuzzed script fed through the headless host into the PC, while a
// small program waits, polls and reads the keyboard the ways the game does, with the timer
// running and a mouse handler installed, for a bounded stretch of virtual time.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "hosts/headless/headless_host.h"
#include "hosts/script.h"
#include "platform/pc.h"

namespace {

constexpr int64_t kRunMs = 3000;

// A few keyboard readers taking turns, as the menus and the play loop do.
void ReadInput(platform::Pc& pc, int turn) {
  switch (turn % 4) {
    case 0:
      pc.Delay(7);
      break;
    case 1:
      while (pc.KeyPressed()) pc.ReadKey();
      break;
    case 2:
      if (pc.KeystrokeWaiting()) pc.TakeKeystroke();
      break;
    default:
      pc.ReadKey();  // waits
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  hosts::ScriptError error;
  auto script =
      hosts::ParseScript(std::string_view(reinterpret_cast<const char*>(data), size), error);
  if (!script) return 0;
  // Screenshots and state files would write wherever the input names: only stops stay.
  std::erase_if(script->directives,
                [](const hosts::Directive& d) { return d.kind != hosts::DirectiveKind::Stop; });
  hosts::HeadlessHost host(std::move(*script), platform::UnitsFromMs(kRunMs));
  platform::MachineConfig config;
  config.at_class = size % 2 == 0;
  config.keyboard_answers = size % 3 != 0;
  platform::Pc pc(config, host);

  int ticks = 0;
  const platform::InterruptHandler bios = pc.GetIntVec(8);
  pc.SetIntVec(8, [&] {
    if (++ticks % 55 == 0 && bios) bios();
  });
  pc.OutPortB(0x43, 0x36);
  pc.OutPortB(0x40, 0xA3);
  pc.OutPortB(0x40, 0x04);
  // The typematic command: slow repeats, as the game programs them.
  pc.OutPortB(0x60, 0xF3);
  pc.InPortB(0x60);
  pc.OutPortB(0x60, 0x7F);
  pc.InPortB(0x60);

  pc.mouse.Reset();
  pc.mouse.SetHorizontalRange(0, 639);
  pc.mouse.SetVerticalRange(0, 479);
  pc.mouse.SetMickeyRatio(static_cast<int>(size % 17), 16);
  int x = 0, y = 0;
  pc.mouse.SetEventHandler(0x1F, [&](uint16_t, uint16_t, int mx, int my) {
    x = mx;
    y = my;
  });
  try {
    for (int turn = 0;; ++turn) {
      ReadInput(pc, turn);
      if (x < 0 || x > 639 || y < 0 || y > 479) std::abort();
    }
  } catch (const platform::ProgramStop& stop) {
    if (stop.runtime_error) std::abort();
  }
  return 0;
}
