#include "machine/sound_effects.h"

#include "core/game.h"

namespace kroly {
namespace {

// Stand-in until the sound effects are built: each effect is silent but takes its full time,
// so that the pace of play is already right.
void WaitSilently(Game& game, int ms) {
  game.pc.Delay(ms);
  game.pc.NoSound();
}

}  // namespace

// Stand-in until the sound effects are built.
void SoundRisingSweeps(Game& game) {
  WaitSilently(game, 400);
}
// Stand-in until the sound effects are built.
void SoundPlaceClick(Game& game) {
  WaitSilently(game, 26);
}
// Stand-in until the sound effects are built.
void SoundFallingSlow(Game& game) {
  WaitSilently(game, 1070);
}
// Stand-in until the sound effects are built.
void SoundDropThenLow(Game& game) {
  WaitSilently(game, 170);
}
// Stand-in until the sound effects are built.
void SoundFallingSweeps(Game& game) {
  WaitSilently(game, 600);
}
// Stand-in until the sound effects are built.
void SoundFallingShort(Game& game) {
  WaitSilently(game, 200);
}
// Stand-in until the sound effects are built.
void SoundRisingShort(Game& game) {
  WaitSilently(game, 200);
}
// Stand-in until the sound effects are built.
void SoundFallingAccelerating(Game& game) {
  WaitSilently(game, 100);
}

}  // namespace kroly
