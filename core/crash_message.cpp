#include "core/crash_message.h"

#include "core/game.h"
#include "data/crash_texts.h"
#include "data/play_colours.h"

namespace kroly {
namespace {

constexpr int kLineColour = kYellow;
constexpr int kBoxColour = kSerpentMid;
constexpr int kLegendColour = kLightGrey;
constexpr int kTextX = 188;
constexpr int kTextRows[3] = {192, 224, 256};

// In GAME 2 the marker goes; if the head ran into it, the crash picture it covered comes back.
void TakeDownMarker(Game& game) {
  HideSteeringMarker(game.mouse, game.gates);
  const MouseState& m = game.mouse;
  const Cell target = game.serpent.TargetCell;
  if (target.x == m.marker_column * kCellSize && target.y == m.marker_row * kCellSize)
    GuardedPutImage(game.pc, game.gates, target.x, target.y,
                    game.images.EatingHeadImages[game.serpent.HeadImageIndex], platform::kXorPut);
}

void DrawCorner(platform::Graph& graph, int x, int y, int x2, int y_step) {
  graph.Line(x, y, x2, y);
  graph.Line(x, y + y_step, x, y);
}

// A corner shape runs from the cause's corner of the screen toward the middle to a rising tone.
void AnimateCorner(Game& game, int cause) {
  platform::Graph& graph = game.pc.graph;
  const CrashAnimation& a = CrashAnimationOf(cause);
  int x = a.x, x2 = a.x2;
  int y = a.y == kFromPlayfieldBottom ? kCellSize * game.display.LastRow + 12 : a.y;
  for (int h = 1; h <= 9; ++h) {
    DrawCorner(graph, x, y, x2, a.y_step);
    Tone(game.pc, game.sound, 70 * h);
    game.pc.Delay(50);
    game.pc.NoSound();
    DrawCorner(graph, x, y, x2, a.y_step);  // XOR: takes it away again
    x += a.x_step;
    x2 += a.x2_step;
    y += a.y_step;
  }
}

void DrawVerdictBox(Game& game, int cause) {
  platform::Graph& graph = game.pc.graph;
  graph.Bar(160, 180, 479, 308);
  graph.SetWriteMode(platform::kCopyPut);
  graph.Rectangle(164, 184, 475, 304);
  for (int line = 0; line < 3; ++line) {
    const std::string_view text = CrashText(3 * cause - 2 + line);
    if (!text.empty()) graph.OutTextXY(kTextX, kTextRows[line], text);
  }
  graph.SetTextStyle(platform::kDefaultFont, platform::kHorizontalDirection, 1);
  graph.SetColor(kLegendColour);
  graph.OutTextXY(kCrashLegendX, kCrashLegendY, kCrashLegend);
  graph.OutTextXY(kCrashEnterCornerX, kCrashEnterCornerY, kCrashEnterCorner);
}

void WaitForClosingCode(Game& game) {
  uint8_t& key = game.keyboard.LastKeyCode;
  // Keys pressed while the message built up must not close it unread.
  while (game.pc.KeystrokeWaiting()) ReadKeyCode(game.pc, game.keyboard, game.sound);
  game.mouse.MouseCode = 0;
  do {
    ReadKeyCode(game.pc, game.keyboard, game.sound);
    if (game.mouse.MousePresent && game.mouse.MouseCode == 1) key = kKeyEnter;
  } while (key == kKeyNone);
}

}  // namespace

void ShowCrashMessage(Game& game, int cause) {
  platform::Graph& graph = game.pc.graph;
  if (game.state.GameMode == 2) TakeDownMarker(game);
  game.gates.GraphicsFree = false;  // stays closed for the whole message
  game.pc.Delay(500);
  graph.SetWriteMode(platform::kXorPut);
  graph.SetLineStyle(platform::kSolidLine, 0, platform::kNormalWidth);
  graph.SetColor(kLineColour);
  graph.SetFillStyle(platform::kSolidFill, kBoxColour);
  graph.SetTextStyle(platform::kDefaultFont, platform::kHorizontalDirection, 2);
  AnimateCorner(game, cause);
  DrawVerdictBox(game, cause);
  Tone(game.pc, game.sound, 1000);
  game.pc.Delay(100);
  game.pc.NoSound();
  WaitForClosingCode(game);
}

}  // namespace kroly
