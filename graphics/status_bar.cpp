#include "graphics/status_bar.h"

#include "core/game.h"
#include "data/status_bar_layout.h"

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

// Drawn once while the display is dark; every level start pastes the captured bar back.
void DrawStatusBarFrame(Game& game) {
  platform::Graph& graph = game.pc.graph;
  const int top = StatusBarTop(game), bottom = game.startup.ScreenBottom;
  graph.SetWriteMode(platform::kCopyPut);
  graph.SetFillStyle(platform::kSolidFill, kStatusBarColour);
  graph.SetLineStyle(platform::kSolidLine, 0, platform::kNormalWidth);
  graph.SetTextStyle(platform::kDefaultFont, platform::kHorizontalDirection, 1);
  graph.Bar(0, top, 639, bottom);
  graph.SetColor(kStatusTextColour);
  graph.Rectangle(0, top, 639, bottom);
  graph.SetTextJustify(platform::kLeftText, platform::kTopText);
  graph.OutTextXY(kStatusLabelX, StatusTextRow(game), kStatusLabels);
  graph.GetImage(0, top, 639, bottom, game.images.StatusBarImage);
}

// Relies on the drawing state that the level set-up leaves: colour 14, solid fill in colour 8,
// text at size 1.
void UpdateStatusValues(Game& game) {
  platform::Graph& graph = game.pc.graph;
  const int y = StatusTextRow(game), bottom = game.startup.ScreenBottom - 2;
  game.timer.InterruptDrawAllowed = false;
  game.timer.GraphicsFree = false;
  graph.Bar(kPointsEraseLeft, y, kPointsEraseRight, bottom);
  graph.Bar(kLengthEraseLeft, y, kLengthEraseRight, bottom);
  graph.OutTextXY(kPointsValueX, y, std::to_string(game.state.Points));
  graph.OutTextXY(kLengthValueX, y, IntToText(game.state.BodyLength));
  game.timer.InterruptDrawAllowed = true;
  game.timer.GraphicsFree = true;
}

}  // namespace kroly
