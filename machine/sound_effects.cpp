/*
 * Plays speaker effects by stepping a frequency and waiting after each tone, so the caller is held
 * until the effect ends. Each effect calls NoSound after its last tone, because a tone goes on
 * until it is changed or stopped.
 */
#include "machine/sound_effects.h"

namespace kroly {

// Four sweeps of 40 tones, each faster than the one before: the waits add up to 40 * (4 + 3 + 2 +
// 1) = 400.
void SoundRisingSweeps(platform::Pc& pc, const SoundSwitch& sound) {
  for (int wait = 4; wait >= 1; --wait)
    for (int f = 100; f <= 880; f += 20) {
      Tone(pc, sound, f);
      pc.Delay(wait);
    }
  pc.NoSound();
}

void SoundPlaceClick(platform::Pc& pc, const SoundSwitch& sound) {
  Tone(pc, sound, 80);
  pc.Delay(4);
  Tone(pc, sound, 1000);
  pc.Delay(2);
  pc.NoSound();
  pc.Delay(20);
}

// The tones fall from 900 to 140 while the waits grow from 25 to 82.
void SoundFallingSlow(platform::Pc& pc, const SoundSwitch& sound) {
  int f = 900, wait = 25;
  for (int i = 0; i < 20; ++i) {
    Tone(pc, sound, f);
    f -= 40;
    pc.Delay(wait);
    wait += 3;
  }
  pc.NoSound();
}

void SoundDropThenLow(platform::Pc& pc, const SoundSwitch& sound) {
  int f = 800;
  for (int i = 0; i < 7; ++i) {
    Tone(pc, sound, f);
    f -= 100;
    pc.Delay(10);
  }
  Tone(pc, sound, 100);
  pc.Delay(100);
  pc.NoSound();
}

void SoundFallingSweeps(platform::Pc& pc, const SoundSwitch& sound) {
  // Each pass starts again at 400 and ends at 20; f reaches 0 only after the last tone.
  for (int wait : {20, 10}) {
    int f = 400;
    for (int i = 0; i < 20; ++i) {
      Tone(pc, sound, f);
      pc.Delay(wait);
      f -= 20;
    }
  }
  pc.NoSound();
}

void SoundFallingShort(platform::Pc& pc, const SoundSwitch& sound) {
  int f = 2000;
  for (int i = 0; i < 20; ++i) {
    Tone(pc, sound, f);
    pc.Delay(10);
    f -= 50;
  }
  pc.NoSound();
}

void SoundRisingShort(platform::Pc& pc, const SoundSwitch& sound) {
  int f = 1000;
  for (int i = 0; i < 20; ++i) {
    Tone(pc, sound, f);
    pc.Delay(10);
    f += 50;
  }
  pc.NoSound();
}

void SoundFallingAccelerating(platform::Pc& pc, const SoundSwitch& sound) {
  int f = 4000;
  for (int i = 1; i <= 10; ++i) {
    Tone(pc, sound, f);
    pc.Delay(10);
    // The drop grows by 20 a step: 4000, 3980, 3940, down to 3100 as the tenth tone.
    f -= 20 * i;
  }
  pc.NoSound();
}

}  // namespace kroly
