/*
 * Runs one level attempt from set-up to its end. PlayLevel calls SetUpLevel, then RunTicks, then
 * shuts steering and interrupt drawing down. In each tick TickInput turns the latest code into a
 * direction and a next target, SerpentStep acts on it, and a wait sets the pace. Keyboard, mouse
 * and pause share LastKeyCode; Esc there, or IdleSteps at its limit, ends the loop.
 */
#include "core/game_driver.h"

#include "core/game.h"
#include "data/head_bitmaps.h"
#include "graphics/scenery.h"
#include "graphics/status_bar.h"

namespace kroly {
namespace {

constexpr int kLevels = 10;
constexpr int kTopTempo = 4;

void WriteStatusNumber(Game& game, int x, int value) {
  game.pc.graph.OutTextXY(x, StatusTextRow(game.display), IntToText(static_cast<int16_t>(value)));
}

// Picks up a click or a steering code the mouse handler left behind.
void TakeMouseCode(Game& game) {
  MouseState& m = game.mouse;
  if (m.MousePresent && m.MouseCode != 0) {
    game.keyboard.LastKeyCode = m.MouseCode;
    // Cleared so that one click counts once; left standing, it would overwrite LastKeyCode again
    // on the next tick.
    m.MouseCode = 0;
  }
}

// A pause costs a tenth of the points, rounded down: 57 becomes 52. The pause that opens an
// attempt is free because BodyLength is still 0.
void Pause(Game& game) {
  GameState& g = game.state;
  uint8_t& key = game.keyboard.LastKeyCode;
  if (g.BodyLength > 0 && g.Points >= 10) {
    g.Points -= g.Points / 10;
    UpdateStatusValues(game.pc, game.gates, game.display, game.state.Points, game.state.BodyLength);
  }
  game.roaming_mouse.MouseMayStep = true;
  do {
    RoamingMouseStep(game);
    // The fraction is dropped before doubling: a StepDelay of 22.625 ms waits 44 ms, not 45.
    game.pc.Delay(2 * WholeMilliseconds(g.StepDelay));
    ReadKeyCode(game.pc, game.keyboard, game.sound);
    TakeMouseCode(game);
  } while (key != kKeyEsc && !IsDirection(key));
  while (game.roaming_mouse.phase < 9) RoamingMouseStep(game);
  // Withdrawn only after the loop above has brought phase to 9, so play does not resume in the
  // middle of a mouse step.
  game.roaming_mouse.MouseMayStep = false;
}

}  // namespace

// Tempo 1 on level 1 gives 362 / 16 = 22.625 ms; tempo 4 on level 10 gives 104 / 16 = 6.5 ms. The
// divisor 16.0 keeps the fraction.
double BaseDelayFor(int tempo, int level) {
  const int numerator = 400 - 38 * tempo - 16 * (level - 1);
  return numerator / 16.0;
}

int WholeMilliseconds(double ms) {
  return static_cast<int>(ms);
}

void PlayLevel(Game& game) {
  GameState& g = game.state;
  SetUpLevel(game);
  RunTicks(game);
  game.mouse.SteeringActive = false;
  game.gates.InterruptDrawAllowed = false;
  if (g.GameMode == 2) HideSteeringMarker(game.mouse, game.gates);
  // The record must be taken here, since the next SetUpLevel sets BodyLength to 0.
  if (g.BodyLength > g.BestBodyLength) g.BestBodyLength = g.BodyLength;
}

void SetUpLevel(Game& game) {
  GameState& g = game.state;
  SerpentState& s = game.serpent;
  ItemState& items = game.items;
  // ReachGoal can raise Level to 11. The wrap has to come before the delay, the background and the
  // walls are chosen by level.
  if (g.Level > kLevels) {
    g.Level = 1;
    g.Tempo = kTopTempo;
  }
  PrepareLevelScreen(game.pc, 0);
  g.BaseDelay = BaseDelayFor(g.Tempo, g.Level);
  g.StepDelay = g.BaseDelay;
  g.StepDecrement = g.StepDelay / 50;
  g.TickExtraDelay = g.StepDelay;
  g.ReversalUsed = 0;
  g.IdleSteps = 0;
  s.Length = 1;
  s.TrailAxis = 1;
  s.HeadImageIndex = 1;
  SetTreatActive(game, 0);
  items.TreatCounter = 0;
  items.FadeRed = 47;
  items.FadeGreen = 0;
  items.BonusBlue = 0;
  PrepareLevelBackground(game.pc, game.scenery, game.images, game.display, g.Level);
  PrepareLevelScreen(game.pc, 1);
  s.VacatedImage = &game.images.LevelTiles[g.Level];
  items.PoisonSkips = 0;
  g.BodyLength = 0;
  items.BonusCounter = 0;
  items.PoisonSchedule = 0;
  game.roaming_mouse.active = false;
  WriteStatusNumber(game, 176, g.Lives);
  WriteStatusNumber(game, 72, g.Level);
  WriteStatusNumber(game, 560, g.Tempo);
  UpdateStatusValues(game.pc, game.gates, game.display, game.state.Points, game.state.BodyLength);
  // Clearing comes first, then walls, then items; a later clearing would wipe the cells already
  // entered.
  ClearPlayfield(game);
  if (g.Level > 1) {
    DrawLevelWalls(game.pc, game.display, g.Level);
    SetWallCells(game, g.Level);
  }
  // Level 3 at tempo 2 starts the treat at 50 points.
  items.TreatValue = static_cast<uint16_t>((g.Level + g.Tempo) * 10);
  PlaceInitialItems(game);
  s.HeadCell = s.TargetCell = {kStartX, kStartY};
  Tone(game.pc, game.sound, 1000);
  s.HeadSprite = 1;
  DrawHeadSprite(game.pc, game.display, kStartX, kStartY, 16, 16, HeadBitmaps()[0].data());
  SetCell(game, kStartX, kStartY, Head);
  game.roaming_mouse.MouseMayStep = false;
  game.pc.Delay(25);
  game.pc.NoSound();
  if (g.GameMode == 2) {
    // The attempt before left the mouse in menu mode, which would skip the search for a free
    // start cell and put the marker over whatever lies in the corner.
    game.mouse.MenuMode = false;
    MouseSetCell(game.pc, game.mouse, 0, 0);
    MouseSetSpeed(game.pc, 8, 8);
    ShowSteeringMarker(game.mouse);
    game.mouse.SteeringActive = true;
  }
  game.keyboard.LastKeyCode = kKeyPause;  // every attempt starts paused
  // TickInput takes a mouse code before it looks for kKeyPause, so a leftover click would replace
  // the pause code and skip the opening pause.
  game.mouse.MouseCode = 0;
  game.gates.InterruptDrawAllowed = true;
}

void RunTicks(Game& game) {
  GameState& g = game.state;
  const uint8_t& key = game.keyboard.LastKeyCode;
  do {
    TickInput(game);
    if (key != kKeyEsc) SerpentStep(game);
    if (g.TickExtraDelay > 0) game.pc.Delay(WholeMilliseconds(g.TickExtraDelay));
    // TickExtraDelay holds for one wait only; a value set during a step is replaced by the normal
    // StepDelay here.
    g.TickExtraDelay = g.StepDelay;
  } while (key != kKeyEsc && g.IdleSteps < kIdleLimit);
}

void TickInput(Game& game) {
  GameState& g = game.state;
  SerpentState& s = game.serpent;
  uint8_t& key = game.keyboard.LastKeyCode;
  // The target of the last tick becomes the cell the head now leaves. NextTarget runs at the end,
  // once the direction is settled.
  s.HeadCell = s.TargetCell;
  if (game.pc.KeystrokeWaiting()) {
    ReadKeyCode(game.pc, game.keyboard, game.sound);
    if (g.GameMode == 2 && IsDirection(key)) key = kKeyNone;  // the mouse steers
  }
  TakeMouseCode(game);
  if (key == kKeyEnter && g.BodyLength > 1) ReverseSerpent(game);
  // Pause returns with Esc or a direction in key, and the two lines below act on it in the same
  // tick.
  if (key == kKeyPause) Pause(game);
  if (IsDirection(key)) s.Direction = key;
  if (key != kKeyEsc) NextTarget(game);
}

}  // namespace kroly
