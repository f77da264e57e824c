#include "core/game_driver.h"

#include "core/game.h"
#include "data/head_bitmaps.h"
#include "graphics/scenery.h"
#include "graphics/status_bar.h"
#include "menus/high_score_screen.h"
#include "menus/title_menu.h"

namespace kroly {
namespace {

constexpr int kLevels = 10;
constexpr int kTopTempo = 4;

void WriteStatusNumber(Game& game, int x, int value) {
  game.pc.graph.OutTextXY(x, StatusTextRow(game), IntToText(static_cast<int16_t>(value)));
}

// Picks up a click or a steering code the mouse handler left behind.
void TakeMouseCode(Game& game) {
  MouseState& m = game.mouse;
  if (m.MousePresent && m.MouseCode != 0) {
    game.keyboard.LastKeyCode = m.MouseCode;
    m.MouseCode = 0;
  }
}

void Pause(Game& game) {
  GameState& g = game.state;
  uint8_t& key = game.keyboard.LastKeyCode;
  if (g.BodyLength > 0 && g.Points >= 10) {
    g.Points -= g.Points / 10;
    UpdateStatusValues(game);
  }
  game.roaming_mouse.MouseMayStep = true;
  do {
    RoamingMouseStep(game);
    game.pc.Delay(2 * WholeMilliseconds(g.StepDelay));
    ReadKeyCode(game);
    TakeMouseCode(game);
  } while (key != kKeyEsc && !IsDirection(key));
  while (game.roaming_mouse.phase < 9) RoamingMouseStep(game);
  game.roaming_mouse.MouseMayStep = false;
}

}  // namespace

double BaseDelayFor(int tempo, int level) {
  const int numerator = 400 - 38 * tempo - 16 * (level - 1);
  return numerator / 16.0;
}

int WholeMilliseconds(double ms) {
  return static_cast<int>(ms);
}

void GameLoop(Game& game) {
  GameState& g = game.state;
  for (;;) {
    g.Level = 1;
    g.Lives = 3;
    g.Points = 0;
    g.BestBodyLength = 0;
    game.mouse.MenuMode = true;
    TitleMenu(game, g.FirstMenu);
    game.mouse.MenuMode = false;
    g.FirstMenu = 1;
    game.keyboard.LastKeyCode = kKeyNone;
    while (g.Lives > 0 && game.keyboard.LastKeyCode != kKeyEsc && g.MenuResult < kMenuQuit)
      PlayLevel(game);
    if (game.keyboard.LastKeyCode != kKeyEsc)
      HighScoreScreen(game, g.Points, static_cast<uint16_t>(g.BestBodyLength), 1);
    if (g.MenuResult == kMenuQuit) game.pc.runtime.Halt(0);
  }
}

void PlayLevel(Game& game) {
  GameState& g = game.state;
  SetUpLevel(game);
  RunTicks(game);
  game.mouse.SteeringActive = false;
  game.timer.InterruptDrawAllowed = false;
  if (g.GameMode == 2) HideSteeringMarker(game);
  if (g.BodyLength > g.BestBodyLength) g.BestBodyLength = g.BodyLength;
}

void SetUpLevel(Game& game) {
  GameState& g = game.state;
  SerpentState& s = game.serpent;
  ItemState& items = game.items;
  if (g.Level > kLevels) {
    g.Level = 1;
    g.Tempo = kTopTempo;
  }
  PrepareLevelScreen(game, 0);
  g.BaseDelay = BaseDelayFor(g.Tempo, g.Level);
  g.StepDelay = g.BaseDelay;
  g.StepDecrement = g.StepDelay / 50;
  g.TickExtraDelay = g.StepDelay;
  g.ReversalUsed = 0;
  g.IdleSteps = 0;
  s.Length = 1;
  s.TrailAxis = 1;
  s.HeadImageIndex = 1;
  items.TreatActive = 0;
  items.TreatCounter = 0;
  items.FadeRed = 47;
  items.FadeGreen = 0;
  items.BonusBlue = 0;
  PrepareLevelBackground(game, g.Level);
  PrepareLevelScreen(game, 1);
  s.VacatedImage = &game.images.LevelTiles[g.Level];
  items.PoisonSkips = 0;
  g.BodyLength = 0;
  items.BonusCounter = 0;
  items.PoisonSchedule = 0;
  game.roaming_mouse.active = false;
  WriteStatusNumber(game, 176, g.Lives);
  WriteStatusNumber(game, 72, g.Level);
  WriteStatusNumber(game, 560, g.Tempo);
  UpdateStatusValues(game);
  ClearPlayfield(game);
  if (g.Level > 1) DrawLevelWalls(game, g.Level);
  items.TreatValue = static_cast<uint16_t>((g.Level + g.Tempo) * 10);
  PlaceInitialItems(game);
  s.HeadCell = s.TargetCell = {kStartX, kStartY};
  game.pc.Sound(game.timer.SoundFactor * 1000);
  s.HeadSprite = 1;
  DrawHeadSprite(game, kStartX, kStartY, 16, 16, HeadBitmaps()[0].data());
  SetCell(game, kStartX, kStartY, Head);
  game.roaming_mouse.MouseMayStep = false;
  game.pc.Delay(25);
  game.pc.NoSound();
  if (g.GameMode == 2) {
    MouseSetCell(game, 0, 0);
    MouseSetSpeed(game, 8, 8);
    ShowSteeringMarker(game);
    game.mouse.SteeringActive = true;
  }
  game.keyboard.LastKeyCode = kKeyPause;  // every attempt starts paused
  game.mouse.MouseCode = 0;
  game.timer.InterruptDrawAllowed = true;
}

void RunTicks(Game& game) {
  GameState& g = game.state;
  const uint8_t& key = game.keyboard.LastKeyCode;
  do {
    TickInput(game);
    if (key != kKeyEsc) SerpentStep(game);
    if (g.TickExtraDelay > 0) game.pc.Delay(WholeMilliseconds(g.TickExtraDelay));
    g.TickExtraDelay = g.StepDelay;
  } while (key != kKeyEsc && g.IdleSteps < kIdleLimit);
}

void TickInput(Game& game) {
  GameState& g = game.state;
  SerpentState& s = game.serpent;
  uint8_t& key = game.keyboard.LastKeyCode;
  s.HeadCell = s.TargetCell;
  if (game.pc.KeystrokeWaiting()) {
    ReadKeyCode(game);
    if (g.GameMode == 2 && IsDirection(key)) key = kKeyNone;  // the mouse steers
  }
  TakeMouseCode(game);
  if (key == kKeyEnter && g.BodyLength > 1) ReverseSerpent(game);
  if (key == kKeyPause) Pause(game);
  if (IsDirection(key)) s.Direction = key;
  if (key != kKeyEsc) NextTarget(game);
}

}  // namespace kroly
