/*
 * Draws the bar with its labels once, keeps it as an image, and later rewrites only the two
 * numbers in it. Labels and values both take their height from StatusTextRow, so a change there
 * moves them together. SetDisplayValues must have run before either is drawn, and
 * UpdateStatusValues expects the captured bar to be back on the screen.
 */
#include "graphics/status_bar.h"

#include "data/status_bar_layout.h"

namespace kroly {

int StatusBarTop(const DisplayGeometry& display) {
  // Gives 465 on the 480-line screen and 337 on the 350-line one, a bar of 15 or 13 lines.
  return display.ScreenBottom - 14 + display.BarOffset;
}

int StatusTextRow(const DisplayGeometry& display) {
  return display.ScreenBottom - 10 + display.TextOffset;
}

std::string IntToText(int16_t value) {
  return std::to_string(value);
}

// Drawn once while the display is dark; every level start pastes the captured bar back.
void DrawStatusBarFrame(platform::Pc& pc, const DisplayGeometry& display, Images& images) {
  platform::Graph& graph = pc.graph;
  const int top = StatusBarTop(display), bottom = display.ScreenBottom;
  graph.SetWriteMode(platform::kCopyPut);
  graph.SetFillStyle(platform::kSolidFill, kStatusBarColour);
  graph.SetLineStyle(platform::kSolidLine, 0, platform::kNormalWidth);
  graph.SetTextStyle(platform::kDefaultFont, platform::kHorizontalDirection, 1);
  graph.Bar(0, top, 639, bottom);
  graph.SetColor(kStatusTextColour);
  graph.Rectangle(0, top, 639, bottom);
  graph.SetTextJustify(platform::kLeftText, platform::kTopText);
  graph.OutTextXY(kStatusLabelX, StatusTextRow(display), kStatusLabels);
  graph.GetImage(0, top, 639, bottom, images.StatusBarImage);
}

// Relies on the drawing state that the level set-up leaves: colour 14, solid fill in colour 8,
// text at size 1.
void UpdateStatusValues(platform::Pc& pc, DrawingGates& gates, const DisplayGeometry& display,
                        int32_t points, int16_t body_length) {
  platform::Graph& graph = pc.graph;
  const int y = StatusTextRow(display), bottom = display.ScreenBottom - 2;
  // Both gates stay closed over erasing and writing, then reopen in reverse order.
  const ClosedGate held(gates.InterruptDrawAllowed);
  const ClosedGate closed(gates.GraphicsFree);
  // Text leaves the pixels between its strokes alone, so without these bars 95 written over 100
  // would still show the old digits.
  graph.Bar(kPointsEraseLeft, y, kPointsEraseRight, bottom);
  graph.Bar(kLengthEraseLeft, y, kLengthEraseRight, bottom);
  graph.OutTextXY(kPointsValueX, y, std::to_string(points));
  graph.OutTextXY(kLengthValueX, y, IntToText(body_length));
}

}  // namespace kroly
