/*
 * Runs the title menu: five items on one side and two game mode buttons on the other. TitleMenu
 * draws or restores the picture, then loops, taking a code from the keyboard or the mouse and
 * passing it to ActOnCode until MenuResult says play or quit. A selector of 0 means the codes act
 * on the items; 1 or 2 means they act on that mode's button. Highlights are XOR images, so putting
 * one a second time at the same place removes it, and the positions in TitleMenuState must match
 * what is on the screen.
 */
#include "menus/title_menu.h"

#include <array>
#include <string>
#include <string_view>

#include "core/game.h"
#include "graphics/intro.h"
#include "menus/help_viewer.h"
#include "menus/high_score_screen.h"

namespace kroly {
namespace {

struct MenuItem {
  std::string_view label;
  int label_y;
};

constexpr std::array<MenuItem, 5> kMenuItems = {{
    {" How  play ", 216},
    {"   Speed   ", 240},
    {" Highscore ", 264},
    {"    Run    ", 288},
    {"    Quit   ", 312},
}};

constexpr platform::FillPattern kFramePattern = {0xFF, 0xDB, 0xA5, 0xC3, 0xC3, 0xA5, 0xDB, 0xFF};
constexpr std::string_view kGreeting = "Viel Spa\xE1";

constexpr int kItemX = 234, kFirstItemY = 214, kItemStep = 24;
constexpr int kLabelX = 224;
constexpr int kButtonX = 30, kGame1Y = 262, kGame2Y = 286;
constexpr int kModeDigitX = 34;
constexpr int kTempoX = 414, kTempoY = 240;
constexpr int kGreetingX = 519, kGreetingY = 252;

// Items count from 1: item 1 lies at 214 and item 5 at 214 + 4 * 24 = 310.
int ItemY(int item) {
  return kFirstItemY + kItemStep * (item - 1);
}

// Gives one character, so the value must lie between 0 and 9.
std::string Digit(int value) {
  return std::string(1, static_cast<char>('0' + value));
}

void SetSolidFill(platform::Graph& graph, int colour) {
  graph.SetFillStyle(platform::kSolidFill, colour);
}

// The image is solid colour 8, so over a bar of colour 10 it shows 2 and over text of colour 6 it
// shows 14. A second call with the same y restores both.
void PutItemHighlight(Game& game, int y) {
  game.pc.graph.PutImage(kItemX, y, game.images.item_highlight_image, platform::kXorPut);
}

void PutButtonHighlight(Game& game, int y) {
  game.pc.graph.PutImage(kButtonX, y, game.images.button_highlight_image, platform::kXorPut);
}

// Blanks draw nothing, so only the digit of "GAME n" is drawn over again.
void DrawModeDigit(platform::Graph& graph, int y, int mode, int colour) {
  graph.SetColor(colour);
  graph.OutTextXY(kModeDigitX, y, "     " + Digit(mode));
}

// The digit takes the text style in force, so the double size must be set before the call.
void DrawTempoBox(platform::Graph& graph, int tempo) {
  SetSolidFill(graph, 10);
  graph.Bar(410, 238, 434, 257);
  graph.SetColor(6);
  graph.OutTextXY(kTempoX, kTempoY, Digit(tempo));
}

void DrawGreeting(platform::Graph& graph) {
  graph.SetColor(2);
  graph.SetTextStyle(platform::kDefaultFont, platform::kHorizontalDirection, 1);
  graph.OutTextXY(kGreetingX, kGreetingY, kGreeting);
}

// The menu is drawn over the intro's picture, whose write mode is still XOR: the frames'
// rectangles lose their corner pixels, as they did on the original cards.
void DrawFirstMenu(Game& game, TitleMenuState& menu) {
  platform::Pc& pc = game.pc;
  platform::Graph& graph = pc.graph;
  graph.SetLineStyle(platform::kSolidLine, 0, platform::kNormalWidth);
  graph.SetColor(8);
  graph.Rectangle(192, 200, 448, 344);
  graph.Rectangle(16, 200, 144, 344);
  graph.SetFillPattern(kFramePattern, 8);
  graph.Bar(200, 208, 440, 336);
  graph.Bar(24, 208, 136, 336);
  SetSolidFill(graph, 14);
  graph.Bar(30, 214, 132, 236);
  SetSolidFill(graph, 9);
  // Fills the ring between each outer rectangle and its patterned bar. The fill stops at colour 8,
  // so both borders must be drawn before it.
  graph.FloodFill(195, 204, 8);
  graph.FloodFill(19, 204, 8);
  graph.SetTextStyle(platform::kDefaultFont, platform::kHorizontalDirection, 1);
  graph.SetTextJustify(platform::kLeftText, platform::kTopText);
  SetSolidFill(graph, 10);  // the shadows
  graph.Bar(208, 345, 449, 360);
  graph.Bar(449, 216, 464, 360);
  graph.Bar(32, 345, 145, 360);
  graph.Bar(145, 216, 160, 360);
  // Drawing the first menu also sets the tempo back to 1, before its digit is drawn below.
  game.state.Tempo = 1;
  SetSolidFill(graph, 7);
  graph.Bar(408, 236, 436, 259);
  SetSolidFill(graph, 10);
  graph.Bar(410, 238, 434, 257);
  DrawGreeting(graph);
  graph.SetTextStyle(platform::kDefaultFont, platform::kHorizontalDirection, 2);
  graph.SetColor(9);
  graph.OutTextXY(34, 217, "SELECT");
  graph.SetColor(6);
  graph.OutTextXY(kTempoX, kTempoY, Digit(game.state.Tempo));
  SetSolidFill(graph, 8);
  // The bars are drawn just to be captured as highlight images; the bars of colour 10 that follow
  // cover them again.
  graph.Bar(234, 214, 387, 233);
  graph.GetImage(234, 214, 387, 233, game.images.item_highlight_image);
  graph.Bar(30, 262, 130, 282);
  graph.GetImage(30, 262, 130, 282, game.images.button_highlight_image);
  SetSolidFill(graph, 10);
  graph.Bar(30, 262, 134, 284);
  graph.Bar(30, 286, 134, 308);
  graph.OutTextXY(34, 265, "GAME 1");
  graph.OutTextXY(34, 289, "GAME 2");
  for (int item = kItemHelp; item <= kItemQuit; ++item) {
    const int t = ItemY(item);
    graph.Bar(234, t, 391, t + 22);
    graph.OutTextXY(kLabelX, kMenuItems[item - 1].label_y, kMenuItems[item - 1].label);
  }
  // The areas are saved before the mode is marked and an item highlighted. RedrawTitleScreen adds
  // both to the restored picture itself, and a highlight saved with it would be cancelled by the
  // second XOR.
  SaveMenuAreas(pc, game.display.ScreenBottom, game.images.MenuAreaImages);
  MarkGameMode(game, menu);
  FadeInTitle(pc, 1);
  BlankDisplay(pc, 0);
  PutItemHighlight(game, kFirstItemY);
}

void PerformItem(Game& game, TitleMenuState& menu) {
  switch (menu.item) {
    case kItemHelp:
      HelpViewer(game);
      // The help viewer has switched the screen to text mode and back, so the whole title picture
      // has to be rebuilt.
      RedrawTitleScreen(game, menu);
      break;
    case kItemSpeed:
      // The tempo runs 1, 2, 3, 4 and then 1 again.
      game.state.Tempo = static_cast<int16_t>(game.state.Tempo % 4 + 1);
      DrawTempoBox(game.pc.graph, game.state.Tempo);
      break;
    case kItemHighscore:
      // A game end of 0 makes the screen show the lists without asking for a name.
      HighScoreScreen(game, 0, 0, 0);
      RedrawTitleScreen(game, menu);
      break;
    case kItemRun:
      game.state.MenuResult = kMenuPlay;
      break;
    default:
      game.pc.graph.ClearDevice();
      game.state.MenuResult = kMenuQuit;
      break;
  }
}

void ChooseGameMode(Game& game, const TitleMenuState& menu) {
  const int old_mode = game.state.GameMode;
  if (menu.selector == old_mode) return;
  platform::Graph& graph = game.pc.graph;
  // The highlight is lifted while the digit changes colour and then put back. A digit drawn over
  // the highlight would come out in the wrong colour once the highlight was removed.
  PutButtonHighlight(game, menu.selector_y);
  DrawModeDigit(graph, menu.selector_y + 3, menu.selector, 8);
  PutButtonHighlight(game, menu.selector_y);
  // The old mode's button carries no highlight, so its digit can be redrawn directly. For mode 2
  // the row is 262 + 3 + 24 = 289.
  DrawModeDigit(graph, kGame1Y + 3 + kItemStep * (old_mode - 1), old_mode, 6);
  game.state.GameMode = static_cast<uint8_t>(menu.selector);
}

void MoveItemHighlight(Game& game, TitleMenuState& menu, int step) {
  PutItemHighlight(game, menu.highlight_y);
  // Adding 5 keeps the remainder from going negative: from item 1 a step of -1 gives (0 - 1 + 5) %
  // 5 + 1 = 5, and from item 5 a step of +1 gives 1.
  menu.item = (menu.item - 1 + step + 5) % 5 + 1;
  menu.highlight_y = ItemY(menu.item);
  PutItemHighlight(game, menu.highlight_y);
}

// With two buttons, Up and Down both come here and do the same.
void ToggleSelector(Game& game, TitleMenuState& menu) {
  PutButtonHighlight(game, menu.selector_y);
  menu.selector = menu.selector == 1 ? 2 : 1;
  menu.selector_y = menu.selector == 1 ? kGame1Y : kGame2Y;
  PutButtonHighlight(game, menu.selector_y);
}

// Left and Right move between the items and the mode buttons, but just when a mouse is present;
// without one this function leaves a selector of 0 as it is.
void ActOnCode(Game& game, TitleMenuState& menu, uint8_t code) {
  const bool mouse = game.mouse.MousePresent;
  if (menu.selector == 0) {
    switch (code) {
      case kKeyEnter:
        PerformItem(game, menu);
        break;
      case kKeyUp:
        MoveItemHighlight(game, menu, -1);
        break;
      case kKeyDown:
        MoveItemHighlight(game, menu, +1);
        break;
      case kKeyLeft:
        if (!mouse) break;
        PutItemHighlight(game, menu.highlight_y);
        // selector_y has to be the row of GAME 1 here, to agree with the selector set next;
        // leaving the buttons with Right puts it back there.
        PutButtonHighlight(game, menu.selector_y);
        menu.selector = 1;
        break;
      default:
        break;
    }
    return;
  }
  switch (code) {
    case kKeyEnter:
      ChooseGameMode(game, menu);
      break;
    case kKeyUp:
    case kKeyDown:
      ToggleSelector(game, menu);
      break;
    case kKeyRight:
      if (!mouse) break;
      PutButtonHighlight(game, menu.selector_y);
      PutItemHighlight(game, menu.highlight_y);
      menu.selector = 0;
      menu.selector_y = kGame1Y;
      break;
    default:
      break;
  }
}

}  // namespace

// Gives the current mode's digit colour 8 and returns control to the items. The text style must
// already be the double size, as for the tempo digit.
void MarkGameMode(Game& game, TitleMenuState& menu) {
  if (game.mouse.MousePresent) {
    MouseSetCell(game.pc, game.mouse, MenuPointerRow(game.mouse), 10);
    MouseSetSpeed(game.pc, 200, 100);
  }
  menu.selector_y = kGame1Y;
  menu.selector = 0;
  DrawModeDigit(game.pc.graph, kGame1Y + 3 + kItemStep * (game.state.GameMode - 1),
                game.state.GameMode, 8);
  game.pc.graph.SetColor(6);
  game.mouse.MouseCode = 0;
}

void RedrawTitleScreen(Game& game, TitleMenuState& menu) {
  platform::Pc& pc = game.pc;
  platform::Graph& graph = pc.graph;
  DrawTitleLetters(pc);
  RestoreMenuAreas(pc, game.display.ScreenBottom, game.images.MenuAreaImages);
  // Whatever ran before may have left another justification; the menu's texts hang from their
  // top-left corners.
  graph.SetTextJustify(platform::kLeftText, platform::kTopText);
  // The saved picture holds the tempo digit from when it was saved, so the box is cleared before
  // the current one is drawn.
  SetSolidFill(graph, 10);
  graph.Bar(410, 238, 434, 257);
  DrawGreeting(graph);
  // DrawGreeting leaves the single size set, which would make the tempo and mode digits too small.
  graph.SetTextStyle(platform::kDefaultFont, platform::kHorizontalDirection, 2);
  graph.SetColor(6);
  graph.OutTextXY(kTempoX, kTempoY, Digit(game.state.Tempo));
  FadeInTitle(pc, 2);
  PutItemHighlight(game, menu.highlight_y);
  MarkGameMode(game, menu);
  BlankDisplay(pc, 0);
}

void TitleMenu(Game& game, uint8_t first_menu) {
  TitleMenuState menu;
  if (first_menu == 0) DrawFirstMenu(game, menu);
  // DrawFirstMenu leaves the first item highlighted and no button selected, and the fresh state
  // has to agree with that.
  menu = TitleMenuState{};
  game.state.MenuResult = kMenuRunning;
  if (first_menu == 1) RedrawTitleScreen(game, menu);
  for (;;) {
    ReadKeyCode(game.pc, game.keyboard, game.sound);
    // This is a reference, so a mouse code taken below also replaces the stored key code.
    uint8_t& code = game.keyboard.LastKeyCode;
    if (game.mouse.MousePresent && game.mouse.MouseCode != 0) code = game.mouse.MouseCode;
    if (code == kKeyNone) continue;
    ActOnCode(game, menu, code);
    if (game.mouse.MousePresent) RecentreMouseAtEdge(game.pc, game.mouse, game.display.LastRow);
    // Mouse codes that came in while the action ran are dropped, so they do not act on the menu
    // afterwards.
    game.mouse.MouseCode = 0;
    if (game.state.MenuResult == kMenuPlay || game.state.MenuResult == kMenuQuit) return;
  }
}

}  // namespace kroly
