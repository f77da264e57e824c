#include "graphics/status_bar.h"

#include "core/game.h"

namespace kroly {

int StatusBarTop(const Game& game) {
  return game.startup.ScreenBottom - 14 + game.startup.BarOffset;
}

int StatusTextRow(const Game& game) {
  return game.startup.ScreenBottom - 10 + game.startup.TextOffset;
}

std::string IntToText(int16_t value) {
  return std::to_string(value);
}

// Stand-in until the status bar is built: a plain bar with its frame and labels.
void DrawStatusBarFrame(Game& game) {
  platform::Graph& graph = game.pc.graph;
  const int top = StatusBarTop(game), bottom = game.startup.ScreenBottom;
  graph.SetWriteMode(platform::kCopyPut);
  graph.SetFillStyle(platform::kSolidFill, 8);
  graph.SetLineStyle(platform::kSolidLine, 0, platform::kNormalWidth);
  graph.SetTextStyle(platform::kDefaultFont, platform::kHorizontalDirection, 1);
  graph.Bar(0, top, 639, bottom);
  graph.SetColor(14);
  graph.Rectangle(0, top, 639, bottom);
  graph.SetTextJustify(platform::kLeftText, platform::kTopText);
  graph.OutTextXY(8, StatusTextRow(game),
                  "LEVEL :      LEBEN :      L\x8ENGE :      PUNKTE :              TEMPO :");
  graph.GetImage(0, top, 639, bottom, game.images.StatusBarImage);
}

// Stand-in until the status bar is built: the two values in plain text over erased fields.
void UpdateStatusValues(Game& game) {
  platform::Graph& graph = game.pc.graph;
  const int y = StatusTextRow(game), bottom = game.startup.ScreenBottom - 2;
  game.timer.InterruptDrawAllowed = false;
  game.timer.GraphicsFree = false;
  graph.Bar(390, y, 490, bottom);
  graph.Bar(279, y, 305, bottom);
  graph.OutTextXY(392, y, std::to_string(game.state.Points));
  graph.OutTextXY(280, y, IntToText(game.state.BodyLength));
  game.timer.InterruptDrawAllowed = true;
  game.timer.GraphicsFree = true;
}

}  // namespace kroly
