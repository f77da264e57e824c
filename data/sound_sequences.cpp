/*
 * Stores each sound as a flat list of tick and frequency pairs closed by a 0 word, and ties the
 * lists to their names in kSequences. Callers either take the whole table as a span or look up one
 * entry by name. The same names stand in kSoundSequenceNames, and a compile-time check keeps both
 * lists equal in content and order.
 */
#include "data/sound_sequences.h"

#include <array>

namespace kroly {
namespace {

// clang-format off
// Each pair: ticks, Hz.
constexpr int16_t kMove[] = {
    4, 130,
    0};

// Sixteen one-tick notes climb from 500 to 800 Hz in steps of 20.
constexpr int16_t kFood[] = {
    1, 500,  1, 520,  1, 540,  1, 560,  1, 580,  1, 600,  1, 620,  1, 640,
    1, 660,  1, 680,  1, 700,  1, 720,  1, 740,  1, 760,  1, 780,  1, 800,
    0};

constexpr int16_t kTreatEaten[] = {
    100, 2000,  75, 1500,  50, 1000,
    0};

constexpr int16_t kTreatPlaced[] = {
    24, 50,   23, 100,  22, 150,  21, 200,  20, 250,  19, 300,  18, 350,  17, 400,
    16, 450,  15, 500,  14, 550,  13, 600,  12, 650,  11, 700,  10, 750,  9, 800,
    8, 850,   7, 900,   6, 950,   5, 1000,  4, 1050,  3, 1100,
    0};

constexpr int16_t kMouseEaten[] = {
    10, 2000,  10, 1700,  10, 1400,  10, 1100,  10, 800,
    0};

constexpr int16_t kBonusBegins[] = {
    25, 500,  25, 1000,  20, 600,  20, 1200,  15, 700,  15, 1400,
    0};

constexpr int16_t kTailTaken[] = {
    100, 200,
    0};

// Plays kTreatPlaced's pitches in reverse, each note two ticks shorter: 50 Hz lasts 22 ticks here
// and 24 there.
constexpr int16_t kTreatVanished[] = {
    1, 1100,  2, 1050,  3, 1000,  4, 950,   5, 900,   6, 850,   7, 800,   8, 750,
    9, 700,   10, 650,  11, 600,  12, 550,  13, 500,  14, 450,  15, 400,  16, 350,
    17, 300,  18, 250,  19, 200,  20, 150,  21, 100,  22, 50,
    0};

// Two climbs with lengthening notes: 500 to 900 Hz in steps of 40, then 600 to 1960 Hz in steps of
// 80.
constexpr int16_t kGoalPlaced[] = {
    2, 500,   4, 540,   6, 580,   8, 620,   10, 660,  12, 700,  14, 740,  16, 780,
    18, 820,  20, 860,  22, 900,
    1, 600,   2, 680,   3, 760,   4, 840,   5, 920,   6, 1000,  7, 1080,  8, 1160,
    9, 1240,  10, 1320, 11, 1400, 12, 1480, 13, 1560, 14, 1640, 15, 1720, 16, 1800,
    17, 1880, 18, 1960,
    0};

// clang-format on

constexpr std::array<SoundSequence, 9> kSequences = {{
    {"s_bewegg", false, kMove},
    {"sfuttgfr", false, kFood},
    {"sleckgfr", true, kTreatEaten},
    {"sleck_ok", true, kTreatPlaced},
    {"srmanweg", true, kMouseEaten},
    {"sfressok", true, kBonusBegins},
    {"sswnzweg", true, kTailTaken},
    {"sleckweg", true, kTreatVanished},
    {"sziel_ok", true, kGoalPlaced},
}};

// The names the code may ask for are the table's own.
constexpr bool NamesMatchTable() {
  // The table's size bounds the loop. A shorter name list would be read past its end, which also
  // fails the build; a longer one is caught by the size comparison after the loop.
  for (size_t i = 0; i < kSequences.size(); ++i)
    if (kSequences[i].name != kSoundSequenceNames[i]) return false;
  return std::size(kSoundSequenceNames) == kSequences.size();
}
static_assert(NamesMatchTable());

}  // namespace

std::span<const SoundSequence> SoundSequences() {
  return kSequences;
}

// The match is exact, including case. The pointer leads into the constant table, so it stays valid
// and the caller must not free it.
const SoundSequence* FindSoundSequence(std::string_view name) {
  for (const SoundSequence& s : kSequences)
    if (s.name == name) return &s;
  return nullptr;
}

}  // namespace kroly
