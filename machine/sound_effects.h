// Short blocking speaker effects played by the main program. Every tone is under the sound
// switch, so with the sound off an effect still takes its full time.
#pragma once

#include "machine/sound_switch.h"
#include "platform/pc.h"

namespace kroly {

void SoundRisingSweeps(platform::Pc& pc, const SoundSwitch& sound);
void SoundPlaceClick(platform::Pc& pc, const SoundSwitch& sound);
void SoundFallingSlow(platform::Pc& pc, const SoundSwitch& sound);
void SoundDropThenLow(platform::Pc& pc, const SoundSwitch& sound);
void SoundFallingSweeps(platform::Pc& pc, const SoundSwitch& sound);
void SoundFallingShort(platform::Pc& pc, const SoundSwitch& sound);
void SoundRisingShort(platform::Pc& pc, const SoundSwitch& sound);
void SoundFallingAccelerating(platform::Pc& pc, const SoundSwitch& sound);

}  // namespace kroly
