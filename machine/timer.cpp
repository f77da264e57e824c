/*
 * Runs the game's timer interrupt. PlaySequence fills a note list that TimerTick then plays step
 * by step in the background; the same tick animates the sparkle and passes one tick in 55 to the
 * previous handler. Both sides share TimerState, so PlaySequence changes the list with interrupts
 * off.
 */
#include "machine/timer.h"

#include "data/sound_sequences.h"
#include "data/sparkle_frames.h"

namespace kroly {
namespace {

constexpr uint8_t kPitModeChannel0RateGenerator = 0x34;
constexpr uint8_t kEndOfInterrupt = 0x20;
constexpr uint16_t kChainEvery = 55;     // ticks per call of the previous handler
constexpr uint16_t kSparkleEvery = 110;  // ticks per sparkle frame

void ProgramTimer(platform::Pc& pc, uint16_t divisor) {
  // The mode byte announces two writes to the channel, low byte first, so this order is fixed.
  pc.OutPortB(0x43, kPitModeChannel0RateGenerator);
  pc.OutPortB(0x40, divisor & 0xFF);
  pc.OutPortB(0x40, divisor >> 8);
}

void StepSequencer(platform::Pc& pc, TimerState& t, const SoundSwitch& sound) {
  // With the sound off the sequence stands still and later goes on from the same place.
  if (sound.SoundFactor != 1 || !t.playing) return;
  if (t.note_countdown != 0) {
    --t.note_countdown;
    return;
  }
  const uint16_t word = t.note_list[t.play_position];
  if (word == 0) {
    pc.NoSound();
    t.busy = false;
    t.playing = false;
    return;
  }
  // The list holds pairs of length and frequency. A length of 3 is counted down on the next three
  // ticks and the fourth reads the next pair, so the note lasts four ticks.
  t.note_countdown = word & 0xFF;
  ++t.play_position;
  pc.Sound(t.note_list[t.play_position]);
  ++t.play_position;
}

// Copies a list up to its terminator; a word of 0 or below ends the copy.
void CopySequence(TimerState& t, const SoundSequence& s, int& n) {
  for (int16_t word : s.words) {
    if (word <= 0) break;
    t.note_list[n++] = static_cast<uint16_t>(word);
  }
}

}  // namespace

void InstallTimer(platform::Pc& pc, TimerState& timer, DrawingGates& gates,
                  const SoundSwitch& sound) {
  TimerState& t = timer;
  t.chain_counter = 0;
  t.sparkle_counter = 0;
  t.playing = false;
  t.busy = false;
  gates.GraphicsFree = true;
  t.previous_handler = pc.GetIntVec(8);
  // The handler keeps references, so all four objects must outlive it, until RestoreTimer.
  pc.SetIntVec(8, [&pc, &timer, &gates, &sound] { TimerTick(pc, timer, gates, sound); });
  // The rate changes last; otherwise the previous handler would get the fast ticks directly.
  ProgramTimer(pc, kTimerDivisor);
  t.installed = true;
}

void RestoreTimer(platform::Pc& pc, TimerState& timer) {
  if (!timer.installed) return;
  pc.SetIntVec(8, timer.previous_handler);
  ProgramTimer(pc, 0);  // 65,536: the standard 18.2 ticks a second
  timer.installed = false;
}

void TimerTick(platform::Pc& pc, TimerState& timer, const DrawingGates& gates,
               const SoundSwitch& sound) {
  TimerState& t = timer;
  StepSequencer(pc, t, sound);
  ++t.chain_counter;
  if (t.sparkle_spot.shown) {
    ++t.sparkle_counter;
    // While a gate is closed the counter runs on past 110, so a delayed frame is drawn on the
    // first tick that finds both open.
    if (t.sparkle_counter >= kSparkleEvery && gates.GraphicsFree && gates.InterruptDrawAllowed) {
      DrawSparkle(pc, t);
      t.sparkle_counter = 0;
    }
  }
  if (t.chain_counter >= kChainEvery) {
    t.chain_counter = 0;
    if (t.previous_handler) {
      t.previous_handler();  // it acknowledges the interrupt itself
      // Going on would acknowledge the same interrupt twice.
      return;
    }
  }
  pc.OutPortB(0x20, kEndOfInterrupt);
}

void DrawSparkle(platform::Pc& pc, TimerState& timer) {
  TimerState& t = timer;
  if (!t.sparkle_spot.shown) return;
  if (t.sparkle_frame >= kSparkleFrames + 1) t.sparkle_frame = 1;
  const SparkleFrame& frame = SparkleFrames()[t.sparkle_frame - 1];
  const SparkleSpot& at = t.sparkle_spot;
  // The star's four pixels come last, so they win where they meet the trail.
  for (int i = 0; i < 8; ++i)
    pc.graph.PutPixel(at.x + frame[i].dx, at.y + frame[i].dy,
                      i < 4 ? kSparkleTrailColour : kSparkleStarColour);
  ++t.sparkle_frame;
}

void PlaySequence(platform::Pc& pc, TimerState& timer, SequenceName sequence) {
  TimerState& t = timer;
  const std::string_view name = sequence.Text().substr(0, 8);
  pc.DisableInterrupts();
  int n = 1;
  const SoundSequence* s = FindSoundSequence(name);
  // A plain sequence is copied only while busy is clear and leaves it clear, so the next request
  // can replace it. A priority one is copied in either case and holds busy until StepSequencer
  // reaches the list's end.
  if (!t.busy) {
    if (s && !s->priority)
      CopySequence(t, *s, n);
    else
      t.busy = true;  // also for an unknown name, which then plays an empty list
  }
  if (s && s->priority) CopySequence(t, *s, n);
  // Ends the new list before any leftovers of a longer one. One pair fills slots 1 and 2, so the 0
  // goes into slot 3; slot 0 is not used.
  t.note_list[n] = 0;
  t.note_countdown = 0;
  t.play_position = 1;
  t.playing = true;
  pc.EnableInterrupts();
}

}  // namespace kroly
