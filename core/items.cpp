/*
 * Carries out what happens when the serpent's head meets an item, and runs the schedules by which
 * items appear and vanish. In the eating functions HeadCell is the cell being left and TargetCell
 * the one being entered. EatFood is the clock of the schedules: each meal advances the poison,
 * treat and bonus counters, so treats and bonuses age in meals, not in time. Grid and screen are
 * changed separately, so a cell that changes needs both SetCell and a picture.
 */
#include "core/items.h"

#include "core/game.h"
#include "core/playfield.h"
#include "data/play_colours.h"
#include "graphics/status_bar.h"
#include "machine/sound_effects.h"

namespace kroly {
namespace {

// These are values of BonusCounter: the bonus appears at 20, jumps to a random cell up to 29 and
// takes the tail from 30 to 32; the meal after 32 goes back to 29.
constexpr int kBonusCycleStart = 20;
constexpr int kBonusTakesTail = 30;
constexpr int kBonusCycleEnd = 32;
constexpr int kBonusCycleRestart = 29;

void PutImageAt(Game& game, Cell c, const SpriteImage& image, int mode = platform::kCopyPut) {
  GuardedPutImage(game.pc, game.gates, c.x, c.y, image, mode);
}

// Placements during play keep the timer's sparkle off the screen while they draw.
bool PlaceItemInPlay(Game& game, CellCode kind) {
  const ClosedGate closed(game.gates.GraphicsFree);
  return PlaceItem(game, kind);
}

void DrawEatingHead(Game& game) {
  PutImageAt(game, game.serpent.TargetCell,
             game.images.EatingHeadImages[game.serpent.HeadImageIndex]);
}

void DrawHead(Game& game) {
  PutImageAt(game, game.serpent.TargetCell, game.images.HeadImages[game.serpent.HeadImageIndex]);
}

// With a body, the cell the head leaves is filled by the first body part; a lone head leaves bare
// background.
const SpriteImage& VacatedImageNow(const Game& game) {
  return game.serpent.Length > 1 ? game.images.BodyImage : LevelTile(game);
}

void ResetHunger(Game& game) {
  game.state.IdleSteps = 0;
  game.state.StepDelay = game.state.BaseDelay;
  // 47 and 0 are the red and green that ResetSerpentColours gives the light serpent colour. Only
  // the numbers are reset here; the callers write the palette themselves.
  game.items.FadeRed = 47;
  game.items.FadeGreen = 0;
}

void EnterTarget(Game& game) {
  SetCell(game, game.serpent.TargetCell.x, game.serpent.TargetCell.y, Head);
}

// The bonus takes the serpent's tail cell.
void TakeTail(Game& game) {
  SerpentState& s = game.serpent;
  // Decrementing first makes Length the index of the old tail: with Length 5 the body is in
  // entries 1 to 4, and entry 4 is taken. The grid cell is not freed because BonusStep overwrites
  // it with Bonus.
  --s.Length;
  game.items.BonusPosition = s.BodyStore[s.Length];
  PlaySequence(game.pc, game.timer, "sswnzweg");
  --game.state.BodyLength;
}

// Random cells for the bonus until one is free or part of the body; false when the playfield
// holds neither.
bool PickBonusCell(Game& game, uint8_t& code) {
  ItemState& items = game.items;
  const int last_row = game.display.LastRow;
  // The position is stored before the test, so after a failed search BonusPosition holds a
  // rejected cell until TakeTail replaces it.
  auto take = [&](int x, int y) {
    items.BonusPosition = {static_cast<int16_t>(x), static_cast<int16_t>(y)};
    code = CellAt(game, x, y);
    return code == Free || code == Body;
  };
  for (int i = 0; i < kRandomPlacementTries; ++i) {
    const int x = kCellSize * game.pc.random.Below(kColumns - 1);
    const int y = kCellSize * game.pc.random.Below(last_row);
    // The colour shifts with each try: starting from 0, the third try sets blue to 16.
    items.BonusBlue += 2;
    GuardedSetRGBPalette(game.pc, game.gates, kBonusOchre, 42, 40, items.BonusBlue + 10);
    if (take(x, y)) return true;
  }
  // Random tries can miss the last usable cells, so a scan follows. Its x and y results are not
  // needed, as take has already stored the position.
  int x = 0, y = 0;
  return ScanForCell(0, 0, kColumns - 1, last_row - 1, take, x, y);
}

}  // namespace

// Changing palette entries recolours the whole serpent at once without redrawing a cell.
void FlashOn(Game& game) {
  GuardedSetRGBPalette(game.pc, game.gates, kSerpentLight, 60, 0, 0);
  GuardedSetRGBPalette(game.pc, game.gates, kSerpentMid, 125, 0, 0);
  GuardedSetRGBPalette(game.pc, game.gates, kSerpentDark, 125, 0, 0);
  game.pc.Delay(10);
}

void FlashOff(Game& game) {
  ResetSerpentColours(game);
}

void ResetSerpentColours(Game& game) {
  GuardedSetRGBPalette(game.pc, game.gates, kSerpentLight, 47, 0, 0);
  GuardedSetRGBPalette(game.pc, game.gates, kSerpentMid, 38, 0, 0);
  GuardedSetRGBPalette(game.pc, game.gates, kSerpentDark, 32, 0, 0);
}

// The timer gets a copy of the position, so this must be called after TreatPosition has changed,
// or the sparkle would stay at the old cell.
void SetTreatActive(Game& game, uint8_t active) {
  game.items.TreatActive = active;
  const Cell at = game.items.TreatPosition;
  game.timer.sparkle_spot = {active == 1, at.x, at.y};
}

// SetUpLevel has switched the sparkle off by now, so the items are placed without the closed gate.
void PlaceInitialItems(Game& game) {
  for (CellCode kind : {Poison, Food}) {
    for (int i = 0; i < kInitialItemsOfEachKind; ++i) {
      PlaceItem(game, kind);
      SoundPlaceClick(game.pc, game.sound);
    }
  }
}

void EatFood(Game& game) {
  SerpentState& s = game.serpent;
  GameState& g = game.state;
  ItemState& items = game.items;
  // Food is the one item that passes true and lengthens the serpent; the other eating functions
  // pass false and leave Length alone.
  AdvanceBody(game, true);
  ++s.Length;
  EnterTarget(game);
  DrawEatingHead(game);
  PutImageAt(game, s.HeadCell, game.images.BodyImage);
  ++g.Points;
  ++g.BodyLength;
  ResetHunger(game);
  GuardedSetRGBPalette(game.pc, game.gates, kSerpentLight, 47, 0, 0);
  GuardedSetRGBPalette(game.pc, game.gates, kSerpentDark, 32, 0, 0);

  CellCode replacement = Food;
  // Three meals are replaced by food and the fourth by poison. The count moves on even when the
  // placement below is skipped.
  if (++items.PoisonSchedule == 4) {
    replacement = Poison;
    items.PoisonSchedule = 0;
  }
  if (items.PoisonSkips == 0) {
    PlaceItemInPlay(game, replacement);
  } else {
    --items.PoisonSkips;
  }

  // While no treat is out, TreatCounter counts meals toward the next one: from 0, fifteen meals
  // bring it to 15 and the sixteenth places the treat. While one is out, the same counter measures
  // its age in TreatTick.
  if (items.TreatActive == 0) {
    if (items.TreatCounter == 15) {
      // With no cell left for it the treat waits for the next meal.
      if (PlaceItemInPlay(game, Treat)) {
        // Frame and counter are set before SetTreatActive turns the sparkle on.
        game.timer.sparkle_frame = 1;
        items.TreatCounter = 0;
        SetTreatActive(game, 1);
      }
    } else {
      ++items.TreatCounter;
    }
  } else {
    TreatTick(game);
  }

  // An active treat with counter 0 has just been placed, so its sound plays once. The ordinary
  // meal sound gives way while the timer is busy.
  if (items.TreatCounter == 0 && items.TreatActive == 1) {
    PlaySequence(game.pc, game.timer, "sleck_ok");
  } else if (!game.timer.busy) {
    PlaySequence(game.pc, game.timer, "sfuttgfr");
  }

  game.pc.Delay(15);
  UpdateStatusValues(game.pc, game.gates, game.display, game.state.Points, game.state.BodyLength);
  DrawHead(game);

  // From kGoalLength on, a goal is placed at once and again after each further kGoalSpacing parts,
  // and the bonus cycle stands still.
  if (g.BodyLength >= kGoalLength) {
    if ((g.BodyLength - kGoalLength) % kGoalSpacing == 0) {
      PlaceItemInPlay(game, Goal);
      PlaySequence(game.pc, game.timer, "sziel_ok");
    }
    // The bonus stays in the grid unseen and can still be eaten.
    if (items.BonusCounter >= kBonusCycleStart)
      PutImageAt(game, items.BonusPosition, LevelTile(game));
  } else {
    // After 32 the counter runs 29, 30, 31, 32 and round again: one random jump, then three tails.
    if (++items.BonusCounter == kBonusCycleEnd + 1) items.BonusCounter = kBonusCycleRestart;
    BonusStep(game, items.BonusCounter);
  }
}

void EatTreat(Game& game) {
  GameState& g = game.state;
  ItemState& items = game.items;
  // The sparkle is switched off before the head is drawn on the treat's cell.
  SetTreatActive(game, 0);
  EnterTarget(game);
  DrawEatingHead(game);
  PutImageAt(game, game.serpent.HeadCell, VacatedImageNow(game));
  ResetHunger(game);
  // Starting from 10 instead of 0 brings the next treat at the sixth meal.
  items.TreatCounter = 10;
  AdvanceBody(game, false);
  FlashOn(game);
  PlaySequence(game.pc, game.timer, "sleckgfr");
  FlashOff(game);
  g.Points += items.TreatValue;
  // Raised after the points are paid, so it counts for the next treat: on level 2 at tempo 1 the
  // first pays 30, the second 50.
  items.TreatValue += 10 * g.Level;
  DrawHead(game);
  UpdateStatusValues(game.pc, game.gates, game.display, game.state.Points, game.state.BodyLength);
  PlaceItemInPlay(game, Food);
  PlaceItemInPlay(game, Food);
}

void EatRoamingMouse(Game& game) {
  RoamingMouseState& mouse = game.roaming_mouse;
  const Cell target = game.serpent.TargetCell;
  EnterTarget(game);
  DrawEatingHead(game);
  ResetHunger(game);
  // A walking mouse holds two cells; the one the head does not enter would otherwise stay
  // blocked (and edible) for the rest of the level.
  if (mouse.active) {
    for (Cell c : {Cell{mouse.x, mouse.y}, Cell{mouse.target_x, mouse.target_y}}) {
      // The entered cell already holds Head. The grid test leaves a cell alone if it no longer
      // holds the mouse.
      if (!(c == target) && CellAt(game, c.x, c.y) == RoamingMouse) {
        SetCell(game, c.x, c.y, Free);
        PutImageAt(game, c, LevelTile(game));
      }
    }
  }
  mouse.active = false;
  PutImageAt(game, game.serpent.HeadCell, VacatedImageNow(game));
  AdvanceBody(game, false);
  PlaySequence(game.pc, game.timer, "srmanweg");
  FlashOn(game);
  FlashOff(game);
  game.state.Points += 50;
  DrawHead(game);
  UpdateStatusValues(game.pc, game.gates, game.display, game.state.Points, game.state.BodyLength);
  PlaceItemInPlay(game, Food);
}

void EatBonus(Game& game) {
  ItemState& items = game.items;
  // Back at 0, the bonus needs twenty more meals to appear again.
  items.BonusCounter = 0;
  EnterTarget(game);
  DrawEatingHead(game);
  PutImageAt(game, game.serpent.HeadCell, VacatedImageNow(game));
  ResetHunger(game);
  AdvanceBody(game, false);
  Tone(game.pc, game.sound, 1000);
  FlashOff(game);
  game.pc.Delay(25);
  Tone(game.pc, game.sound, 500);
  game.pc.Delay(25);
  items.BonusBlue = 0;
  game.pc.NoSound();
  GuardedSetRGBPalette(game.pc, game.gates, kBonusOchre, 42, 40, 10);
  DrawHead(game);
  game.state.Points += 40;
  UpdateStatusValues(game.pc, game.gates, game.display, game.state.Points, game.state.BodyLength);
  PlaceItemInPlay(game, Food);
}

void ReachGoal(Game& game) {
  SerpentState& s = game.serpent;
  GameState& g = game.state;
  PutImageAt(game, s.HeadCell, game.images.BodyImage);
  PutImageAt(game, s.TargetCell, game.images.HeadImages[s.HeadImageIndex], platform::kXorPut);
  ++g.Level;
  ++g.Lives;
  // This is what ends the level: RunTicks leaves its loop when IdleSteps has reached the limit.
  g.IdleSteps = kIdleLimit;
  SetTreatActive(game, 0);
  g.Points += 10;
  int green = 72, blue = 70;
  // The loop variable goes into the green component. Each of the eleven passes brightens the
  // background for 60 ms and then sets it back for 60 ms, so the normal colours remain at the end.
  for (int red = 74; red <= 84; ++red) {
    Tone(game.pc, game.sound, 1000);
    GuardedSetRGBPalette(game.pc, game.gates, kBackgroundLight, 0, red, 0);
    GuardedSetRGBPalette(game.pc, game.gates, kBackgroundMid, 0, green, 0);
    GuardedSetRGBPalette(game.pc, game.gates, kBackgroundDark, 0, blue, 0);
    Tone(game.pc, game.sound, 1250);
    green += 2;
    blue += 1;
    game.pc.Delay(60);
    Tone(game.pc, game.sound, 1500);
    GuardedSetRGBPalette(game.pc, game.gates, kBackgroundLight, 0, 72, 0);
    GuardedSetRGBPalette(game.pc, game.gates, kBackgroundMid, 0, 70, 0);
    GuardedSetRGBPalette(game.pc, game.gates, kBackgroundDark, 0, 68, 0);
    game.pc.Delay(60);
    game.pc.NoSound();
  }
}

void PushPoison(Game& game) {
  SerpentState& s = game.serpent;
  PutImageAt(game, s.TargetCell, LevelTile(game));
  SetCell(game, s.TargetCell.x, s.TargetCell.y, Free);
  // The poison only moves elsewhere, but one later meal gets no replacement, which leaves the
  // playfield an item short.
  ++game.items.PoisonSkips;
  PlaceItemInPlay(game, Poison);
  s.TargetCode = Free;
}

void TreatTick(Game& game) {
  ItemState& items = game.items;
  if (items.TreatActive != 1) return;
  // The treat outlasts kTreatLifetime meals and goes at the next one. The counter then restarts at
  // 0 for the full wait.
  if (items.TreatCounter == kTreatLifetime) {
    SetTreatActive(game, 0);
    PutImageAt(game, items.TreatPosition, LevelTile(game));
    SetCell(game, items.TreatPosition.x, items.TreatPosition.y, Free);
    PlaySequence(game.pc, game.timer, "sleckweg");
    items.TreatCounter = 0;
  } else {
    ++items.TreatCounter;
  }
}

void BonusStep(Game& game, int n) {
  ItemState& items = game.items;
  if (n < kBonusCycleStart) return;
  if (n == kBonusCycleStart) PlaySequence(game.pc, game.timer, "sfressok");
  // At 20 there is no earlier bonus to remove; after that the old cell must be freed before a new
  // one is chosen.
  if (n > kBonusCycleStart) {
    PutImageAt(game, items.BonusPosition, LevelTile(game));
    SetCell(game, items.BonusPosition.x, items.BonusPosition.y, Free);
  }
  if (n >= kBonusTakesTail) {
    TakeTail(game);
  } else {
    // A random hit on the body costs the tail, not the part that was hit: TakeTail moves
    // BonusPosition to the tail cell.
    uint8_t code = Free;
    // With neither a free nor a body cell in reach, the bonus takes the tail as well.
    if (!PickBonusCell(game, code) || code == Body) TakeTail(game);
  }
  PutImageAt(game, items.BonusPosition, game.images.BonusImage);
  SetCell(game, items.BonusPosition.x, items.BonusPosition.y, Bonus);
}

}  // namespace kroly
