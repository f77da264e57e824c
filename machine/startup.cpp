/*
 * Takes the machine over for the game and gives it back at the end. RunGame picks the graphics
 * mode, hooks ExitHandler, installs the timer and the mouse and enters the game loop. What it
 * records in the Game on the way, such as the machine type, the mouse's presence and the old exit
 * procedure, tells ExitHandler what to undo.
 */
#include "machine/startup.h"

#include "core/game.h"
#include "data/level_palette.h"
#include "graphics/intro.h"
#include "platform/video.h"

namespace kroly {
namespace {

constexpr uint8_t kAtModelByte = 0xFC;
constexpr int kVgaBottom = 479;

constexpr const char* kRefusal[] = {
    "Das Programm kann aus einem der folgenden Gruende nicht gestartet werden :",
    "1.Ihr Computer verfuegt nicht ueber eine VGA - o. EGA - Karte .",
    "2.Die VGA - o. EGA - Karte ist nicht aktiv .",
    "3.Die VGA - o. EGA - Karte simuliert zur Zeit eine andere Grafikkarte ->",
    "4.Wechseln Sie in den VGA - o. EGA - Mode !",
};

constexpr const char* kSpriteFileMessage =
    "Kann die Datei \"Kroly_fg.ld\" nicht laden --> Programm abgebrochen !";

platform::Registers AskEgaInformation(Game& game) {
  platform::Registers regs;
  regs.ax = 0x1200;
  regs.bx = 0x0010;
  game.pc.Int10(regs);
  return regs;
}

void SetVideoRefresh(Game& game, bool on) {
  platform::Registers regs;
  // The BIOS call counts the other way round: AL 0 switches the refresh on, AL 1 off.
  regs.ax = on ? 0x1200 : 0x1201;
  regs.bx = 0x0036;
  game.pc.Int10(regs);
}

void RefuseToStart(Game& game) {
  game.pc.text.ClrScr();
  for (const char* line : kRefusal) game.pc.text.WriteLn(line);
  game.pc.runtime.Halt(0);
}

}  // namespace

void StartGraphics(Game& game) {
  platform::Graph& graph = game.pc.graph;
  platform::Registers combination;
  combination.ax = 0x1A00;
  game.pc.Int10(combination);
  // Only a BIOS that knows this VGA call answers with 0x1A in AL, which went in as 0; otherwise an
  // EGA is looked for.
  if (combination.al() == 0x1A) {
    graph.InitGraph(platform::kDriverVga, platform::kModeVgaHigh);
    const bool colour_display = AskEgaInformation(game).bh() == 0;
    platform::Registers summing;
    summing.ax = colour_display ? 0x1201 : 0x1200;  // AL 1 switches grey-scale summing off
    summing.bx = 0x0033;
    game.pc.Int10(summing);
  } else {
    // An EGA BIOS replaces BL with its memory size, 0 to 3. The 0x10 that went in coming back
    // means that none answered.
    if (AskEgaInformation(game).bl() == 0x10) RefuseToStart(game);
    graph.InitGraph(platform::kDriverEga, platform::kModeEgaHigh);
  }
  // Colour n selects palette value n, in place of the adapter's default, which maps 8 to 56, for
  // example.
  for (int i = 0; i < 16; ++i) graph.SetPalette(i, i);
}

void SetDisplayValues(Game& game) {
  StartupValues& v = game.startup;
  v.ScreenBottom = static_cast<int16_t>(game.pc.graph.GetMaxY());
  const bool vga = v.ScreenBottom == kVgaBottom;
  v.BarOffset = vga ? 0 : 2;
  v.TextOffset = vga ? 0 : 1;
  // Rows are 16 pixels high: rows 0 to 28 take 464 of 480 lines, rows 0 to 20 take 336 of 350.
  v.LastRow = vga ? 28 : 20;
}

// Phase 0 leaves the screen dark, so a call with another phase must follow. That one loads the
// palette before the refresh returns, so the level never shows in the wrong colours.
void PrepareLevelScreen(Game& game, int phase) {
  platform::Graph& graph = game.pc.graph;
  if (phase == 0) {
    graph.SetTextStyle(platform::kDefaultFont, platform::kHorizontalDirection, 1);
    graph.ClearDevice();
    SetVideoRefresh(game, false);  // the level is drawn in the dark
    return;
  }
  for (const PaletteEntry& e : LevelPalette())
    graph.SetRGBPalette(e.colour, e.red, e.green, e.blue);
  SetVideoRefresh(game, true);
  graph.SetColor(14);
  graph.SetFillStyle(platform::kSolidFill, 8);
}

// The program can stop at any point once this is hooked, even during the intro, so the typematic
// rate, timer and mouse are each restored only under their own flag.
void ExitHandler(Game& game) {
  platform::Pc& pc = game.pc;
  pc.runtime.ExitProc = game.startup.saved_exit_procedure;
  if (game.startup.MachineIsAT) SetTypematic(game, kTypematicNormal);
  if (game.timer.installed) RestoreTimer(game);
  if (game.mouse.MousePresent) MouseReset(game);
  pc.graph.GraphDefaults();
  pc.graph.CloseGraph();
  // Written after CloseGraph, when the text screen is back to show it.
  if (pc.runtime.ExitCode == kSpriteFileMissing) pc.text.Write(kSpriteFileMessage);
}

void RunGame(Game& game) {
  platform::Pc& pc = game.pc;
  game.state.FirstMenu = 0;
  game.state.GameMode = 1;
  game.startup.MachineIsAT = pc.ModelByte() == kAtModelByte;
  StartGraphics(game);
  // Hooked only after StartGraphics, so a refused start ends without ExitHandler closing graphics
  // that were never opened.
  game.startup.saved_exit_procedure = pc.runtime.ExitProc;
  pc.runtime.ExitProc = [&game] { ExitHandler(game); };
  SetDisplayValues(game);
  PlayIntro(game);
  game.timer.SoundFactor = 1;
  game.mouse.MenuMode = false;
  game.mouse.SteeringActive = false;
  InstallTimer(game);
  if (game.startup.MachineIsAT) SetTypematic(game, kTypematicSlow);
  game.timer.InterruptDrawAllowed = true;
  // LastRow bounds the pointer's range, so SetDisplayValues must have run before.
  game.mouse.MousePresent = MouseInit(game, kColumns, game.startup.LastRow);
  game.scenery.SlicesBuilt = false;
  GameLoop(game);
}

}  // namespace kroly
