// Everything the serpent can eat and the schedules that put items on the playfield: food and
// its poison replacements, the treat, the bonus that later bites the tail, the goal, and the
// roaming mouse as prey.
#pragma once

#include <cstdint>

#include "core/serpent.h"

namespace kroly {

struct Game;

struct ItemState {
  uint8_t PoisonSchedule = 0;
  uint16_t PoisonSkips = 0;
  uint8_t TreatActive = 0;
  uint8_t TreatCounter = 0;
  Cell TreatPosition;
  uint16_t TreatValue = 0;
  uint16_t BonusCounter = 0;
  Cell BonusPosition;
  uint8_t BonusBlue = 0;
  uint8_t FadeRed = 47;
  uint8_t FadeGreen = 0;
};

constexpr int kInitialItemsOfEachKind = 56;
constexpr int kGoalLength = 120;  // body length of the first goal
constexpr int kGoalSpacing = 10;  // a further goal every so many segments
constexpr int kTreatLifetime = 30;

// The treat's flag, and with it the spot where the timer draws the sparkle.
void SetTreatActive(Game& game, uint8_t active);
void PlaceInitialItems(Game& game);
void EatFood(Game& game);
void EatTreat(Game& game);
void EatRoamingMouse(Game& game);
void EatBonus(Game& game);
void ReachGoal(Game& game);
void PushPoison(Game& game);
void TreatTick(Game& game);
void BonusStep(Game& game, int n);

// Sets colours 9, 10 and 11 to the eating flash or back to the serpent's colours.
void FlashOn(Game& game);
void FlashOff(Game& game);
// Colours 9, 10 and 11 back to the serpent's own: after a flash, and after a crash by hunger.
void ResetSerpentColours(Game& game);

}  // namespace kroly
