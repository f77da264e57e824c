#include "machine/timer.h"

#include "core/game.h"

namespace kroly {

// Stand-in until the timer interrupt and sound sequencer are built: no handler is installed and
// sequences stay silent; only the drawing gate is opened as installation does.
void InstallTimer(Game& game) {
  game.timer.GraphicsFree = true;
  game.timer.installed = true;
}

// Stand-in until the timer interrupt and sound sequencer are built.
void RestoreTimer(Game& game) {
  game.timer.installed = false;
}

// Stand-in until the timer interrupt and sound sequencer are built.
void TimerTick(Game&) {}

// Stand-in until the timer interrupt and sound sequencer are built.
void DrawSparkle(Game&) {}

// Stand-in until the timer interrupt and sound sequencer are built.
void PlaySequence(Game&, std::string_view) {}

void GuardedPutImage(Game& game, int x, int y, const platform::Image& image, int mode) {
  game.timer.GraphicsFree = false;
  game.pc.graph.PutImage(x, y, image, mode);
  game.timer.GraphicsFree = true;
}

void GuardedSetRGBPalette(Game& game, int colour, int red, int green, int blue) {
  game.timer.GraphicsFree = false;
  game.pc.graph.SetRGBPalette(colour, red, green, blue);
  game.timer.GraphicsFree = true;
}

}  // namespace kroly
