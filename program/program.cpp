/*
 * Brings the game up, runs its rounds and puts the machine back at the end. RunGame hooks
 * ExitHandler into the exit chain and then enters GameLoop, which has no normal return: it is left
 * by a stop such as Halt, thrown as an exception. The chain runs after that unwinding, so the Game
 * must outlive RunGame.
 */
#include "program/program.h"

#include "core/game.h"
#include "graphics/intro.h"
#include "menus/high_score_screen.h"
#include "menus/title_menu.h"

namespace kroly {
namespace {

constexpr uint8_t kAtModelByte = 0xFC;

}  // namespace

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
    // Clears the key left from the menu, since an Esc still held here would end the round before
    // its first level.
    game.keyboard.LastKeyCode = kKeyNone;
    while (g.Lives > 0 && game.keyboard.LastKeyCode != kKeyEsc && g.MenuResult < kMenuQuit)
      PlayLevel(game);
    if (game.keyboard.LastKeyCode != kKeyEsc)
      HighScoreScreen(game, g.Points, static_cast<uint16_t>(g.BestBodyLength), 1);
    if (g.MenuResult == kMenuQuit) game.pc.runtime.Halt(0);
  }
}

void ExitHandler(Game& game) {
  platform::Pc& pc = game.pc;
  // Run empties ExitProc before calling this, so without the restore the procedures installed
  // earlier would not run.
  pc.runtime.ExitProc = game.startup.saved_exit_procedure;
  if (game.startup.MachineIsAT) SetTypematic(pc, kTypematicNormal);
  // The program may stop before start-up is complete, so the timer and mouse are reset only if
  // they were set up.
  if (game.timer.installed) RestoreTimer(pc, game.timer);
  if (game.mouse.MousePresent) MouseReset(pc);
  pc.graph.GraphDefaults();
  pc.graph.CloseGraph();
  if (pc.runtime.ExitCode == kSpriteFileMissing) pc.text.Write(kSpriteFileMessage);
}

void RunGame(Game& game) {
  platform::Pc& pc = game.pc;
  game.state.FirstMenu = 0;
  game.state.GameMode = 1;
  game.startup.MachineIsAT = pc.ModelByte() == kAtModelByte;
  StartGraphics(pc);
  game.startup.saved_exit_procedure = pc.runtime.ExitProc;
  // Installed before the intro, so a stop during it still closes graphics.
  pc.runtime.ExitProc = [&game] { ExitHandler(game); };
  SetDisplayValues(pc, game.display);
  PlayIntro(pc, game.images, game.display);
  game.sound.SoundFactor = 1;
  game.mouse.MenuMode = false;
  game.mouse.SteeringActive = false;
  InstallTimer(pc, game.timer, game.gates, game.sound);
  if (game.startup.MachineIsAT) SetTypematic(pc, kTypematicSlow);
  game.gates.InterruptDrawAllowed = true;
  game.mouse.MousePresent = MouseInit(pc, game.mouse, game.gates, kColumns, game.display.LastRow);
  game.scenery.SlicesBuilt = false;
  GameLoop(game);
}

}  // namespace kroly
