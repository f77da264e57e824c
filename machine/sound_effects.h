// Short blocking speaker effects played by the main program. Every tone is its frequency times
// SoundFactor, so with the sound off an effect still takes its full time.
#pragma once

namespace kroly {

struct Game;

void SoundRisingSweeps(Game& game);
void SoundPlaceClick(Game& game);
void SoundFallingSlow(Game& game);
void SoundDropThenLow(Game& game);
void SoundFallingSweeps(Game& game);
void SoundFallingShort(Game& game);
void SoundRisingShort(Game& game);
void SoundFallingAccelerating(Game& game);

}  // namespace kroly
