#include "machine/sound_effects.h"

#include "core/game.h"

namespace kroly {
namespace {

void Tone(Game& game, int hz) {
  game.pc.Sound(hz * game.timer.SoundFactor);
}

void Wait(Game& game, int ms) {
  game.pc.Delay(ms);
}

void Silence(Game& game) {
  game.pc.NoSound();
}

}  // namespace

void SoundRisingSweeps(Game& game) {
  for (int wait = 4; wait >= 1; --wait)
    for (int f = 100; f <= 880; f += 20) {
      Tone(game, f);
      Wait(game, wait);
    }
  Silence(game);
}

void SoundPlaceClick(Game& game) {
  Tone(game, 80);
  Wait(game, 4);
  Tone(game, 1000);
  Wait(game, 2);
  Silence(game);
  Wait(game, 20);
}

void SoundFallingSlow(Game& game) {
  int f = 900, wait = 25;
  for (int i = 0; i < 20; ++i) {
    Tone(game, f);
    f -= 40;
    Wait(game, wait);
    wait += 3;
  }
  Silence(game);
}

void SoundDropThenLow(Game& game) {
  int f = 800;
  for (int i = 0; i < 7; ++i) {
    Tone(game, f);
    f -= 100;
    Wait(game, 10);
  }
  Tone(game, 100);
  Wait(game, 100);
  Silence(game);
}

void SoundFallingSweeps(Game& game) {
  for (int wait : {20, 10}) {
    int f = 400;
    for (int i = 0; i < 20; ++i) {
      Tone(game, f);
      Wait(game, wait);
      f -= 20;
    }
  }
  Silence(game);
}

void SoundFallingShort(Game& game) {
  int f = 2000;
  for (int i = 0; i < 20; ++i) {
    Tone(game, f);
    Wait(game, 10);
    f -= 50;
  }
  Silence(game);
}

void SoundRisingShort(Game& game) {
  int f = 1000;
  for (int i = 0; i < 20; ++i) {
    Tone(game, f);
    Wait(game, 10);
    f += 50;
  }
  Silence(game);
}

void SoundFallingAccelerating(Game& game) {
  int f = 4000;
  for (int i = 1; i <= 10; ++i) {
    Tone(game, f);
    Wait(game, 10);
    f -= 20 * i;
  }
  Silence(game);
}

}  // namespace kroly
