/*
 * Shows the rules text of the current game mode on a text screen and then returns to graphics.
 * HelpViewer builds the file name, ReadHelpText loads the lines, and PageThrough polls keyboard
 * and mouse until Return. ScrolledTop works out the new top line without drawing, so the window is
 * rewritten just when it has moved. If the open fails, a message takes the place of the text, and
 * both paths end in the same return to graphics mode and palette.
 */
#include "menus/help_viewer.h"

#include <algorithm>

#include "core/game.h"

namespace kroly {
namespace {

constexpr std::string_view kFooter =
    ">    Weiter mit BILD AUF/AB | \x18\x19 | rechte Maustaste   ||     RETURN = ENDE     <";
static_assert(kFooter.size() == 80);
constexpr std::string_view kNotFound =
    "Datei nicht gefunden  (Zur\x81"
    "ck mit <Return>)";
// No line break is written between rows: 80 characters fill a row and carry the cursor to the
// next, so a blank row has to be exactly this wide.
constexpr std::string_view kBlankRow =
    "                                                                                ";
static_assert(kBlankRow.size() == 80);

constexpr int kFooterBackground = 4, kFooterText = 14;
constexpr int kPageBackground = 7, kPageText = 4;

// The lines from `top` on, one after another; lines past the end of the text show blank.
void WriteWindow(platform::Pc& pc, const HelpText& text, int top) {
  DrawHelpFooter(pc);
  pc.text.GotoXY(1, 1);
  for (int line = top; line < top + kHelpWindowLines; ++line)
    pc.text.Write(line <= text.count ? std::string_view(text.lines[line]) : kBlankRow);
}

bool IsHelpKey(uint8_t key) {
  return key == kHelpLineDown || key == kHelpLineUp || key == kHelpPageDown || key == kHelpPageUp ||
         key == kHelpLeave;
}

void ShowNotFound(platform::Pc& pc) {
  pc.text.GotoXY(18, 4);
  pc.text.Write(kNotFound);
  pc.text.ReadLn();
}

void PageThrough(Game& game, const HelpText& text) {
  platform::Pc& pc = game.pc;
  MouseState& mouse = game.mouse;
  int top = 1;
  WriteWindow(pc, text, top);
  mouse.MouseCode = 0;
  // 1 is not a help key, so it means that nothing is pending and the loop goes on polling.
  uint8_t key = 1;
  if (mouse.MousePresent) {
    MouseSetCell(game.pc, game.mouse, MenuPointerRow(game.mouse), 10);
    MouseSetSpeed(game.pc, 255, 50);
  }
  for (;;) {
    if (mouse.MousePresent && mouse.MouseCode != 0) {
      key = mouse.MouseCode;
      mouse.MouseCode = 0;
    }
    // A waiting keystroke replaces a mouse code taken in the same round. The zero of an extended
    // key fails IsHelpKey, and its second code is read on a later round.
    if (pc.KeyPressed()) key = pc.ReadKey();
    if (!IsHelpKey(key)) continue;
    if (key != kHelpLeave) {
      const int scrolled = ScrolledTop(top, text.count, key);
      if (scrolled != top) {
        top = scrolled;
        WriteWindow(pc, text, top);
      }
      // The key is forgotten once handled; otherwise the next round would scroll again without a
      // new press.
      key = 1;
    }
    if (mouse.MousePresent) RecentreMouseAtEdge(game.pc, game.mouse, game.display.LastRow);
    if (key == kHelpLeave) return;
  }
}

}  // namespace

int ReadHelpText(platform::FileSystem& fs, std::string_view name, HelpText& text) {
  platform::TextFile file(fs);
  file.Assign(name);
  if (const int error = file.TryReset(); error != 0) return error;
  text.count = 0;
  while (!file.Eof() && text.count < kHelpLinesKept)
    text.lines[++text.count] = file.ReadLn(kHelpLineChars);
  file.Close();
  return 0;
}

int ScrolledTop(int top, int count, uint8_t key) {
  const bool more_below = top + kHelpWindowLines <= count;
  switch (key) {
    case kHelpLineDown:
      return more_below ? top + 1 : top;
    case kHelpLineUp:
      return top > 1 ? top - 1 : top;
    case kHelpPageDown:
      return more_below ? std::min(top + kHelpWindowLines, count - (kHelpWindowLines - 1)) : top;
    case kHelpPageUp:
      return top > 1 ? std::max(top - kHelpWindowLines, 1) : top;
    default:
      return top;
  }
}

// The footer is written on row 24 and pushed down by a line inserted at the top: writing it on
// row 25 directly would reach the last cell of the screen and scroll everything up.
void DrawHelpFooter(platform::Pc& pc) {
  pc.text.GotoXY(1, 24);
  pc.text.TextBackground(kFooterBackground);
  pc.text.TextColor(kFooterText);
  pc.text.Write(kFooter);
  pc.text.GotoXY(1, 1);
  // The page colours are set before the insertion, so that the new line and the text written next
  // have them instead of the footer's.
  pc.text.TextBackground(kPageBackground);
  pc.text.TextColor(kPageText);
  pc.text.InsLine();
}

void HelpViewer(Game& game) {
  platform::Pc& pc = game.pc;
  game.mouse.TextViewMode = game.mouse.MousePresent;
  const std::string name = "howplay" + std::to_string(game.state.GameMode) + ".kry";
  pc.graph.ClearDevice();
  pc.text.TextMode();
  HelpText text;
  if (ReadHelpText(pc.files, name, text) != 0)
    ShowNotFound(pc);
  else
    PageThrough(game, text);
  game.mouse.TextViewMode = false;
  pc.graph.SetGraphMode(game.display.ScreenBottom == 479 ? platform::kModeVgaHigh
                                                         : platform::kModeEgaHigh);
  // This follows the mode change because setting a graphics mode resets the palette.
  for (int colour = 1; colour <= 15; ++colour) pc.graph.SetPalette(colour, colour);
}

}  // namespace kroly
