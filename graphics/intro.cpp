#include "graphics/intro.h"

#include <array>

#include "data/title_outline.h"
#include "data/title_palette.h"

namespace kroly {
namespace {

// Milliseconds waited after each plotted pixel, letters 1 to 5.
constexpr std::array<int, 5> kPixelDelay = {0, 1, 2, 1, 0};
// Letters without a wait of their own were paced by drawing the two beam lines, about half a
// millisecond a pixel on the machines of the time: here one millisecond every second pixel, so
// that the beam is seen sweeping instead of the letter appearing at once.
constexpr int kPixelsPerDrawingMs = 2;

int StepTowards(int from, int to) {
  return to > from ? 1 : -1;
}

// Walks one letter's outline as the tracer does, from each vertex to the pixel after the next,
// and hands every pixel to `plot` in order. A vertex is handed over twice: as the end of one
// segment and the start of the next.
template <typename Plot>
void WalkOutline(const LetterOutline& letter, Plot plot) {
  for (int j = 0; j + 1 < kOutlineEntries && letter[j + 1].mode != kOutlineEnd; ++j) {
    const OutlineVertex& from = letter[j];
    const OutlineVertex& to = letter[j + 1];
    const int dx = from.mode == kOutlineVertical ? 0 : StepTowards(from.x, to.x);
    const int dy = from.mode == kOutlineHorizontal ? 0 : StepTowards(from.y, to.y);
    int x = from.x, y = from.y;
    do {
      plot(x, y);
      x += dx;
      y += dy;
    } while (x != to.x + dx || y != to.y + dy);
  }
}

void SetOutlineColour(platform::Graph& graph) {
  graph.SetRGBPalette(kTitleOutlineColour, 252, 20, 20);
  graph.SetColor(kTitleOutlineColour);
}

void FillLetters(platform::Graph& graph) {
  for (const FillSeed& seed : TitleFillSeeds) {
    graph.SetFillStyle(platform::kSolidFill, seed.colour);
    graph.FloodFill(seed.x, seed.y, kTitleOutlineColour);
  }
}

void TraceLetterWithBeam(platform::Pc& pc, int letter) {
  platform::Graph& graph = pc.graph;
  const int delay = kPixelDelay[letter];
  int pixels = 0;
  WalkOutline(TitleOutline[letter], [&](int x, int y) {
    // The beam's foot sits two pixels below the pixel being plotted.
    graph.Line(x, y + 2, kBeamX, kBeamY);
    graph.PutPixel(x, y, kTitleOutlineColour);
    if (delay > 0)
      pc.Delay(delay);
    else if (++pixels % kPixelsPerDrawingMs == 0)
      pc.Delay(1);
    graph.Line(x, y + 2, kBeamX, kBeamY);  // the second XOR takes the beam away
    // Below the beam's origin the beam can run through the pixel it has just plotted, and the
    // second XOR would punch a hole through which the fill leaks out of the letter.
    graph.PutPixel(x, y, kTitleOutlineColour);
  });
}

}  // namespace

void PlayIntro(platform::Pc& pc, Images& images, const DisplayGeometry& display) {
  platform::Graph& graph = pc.graph;
  BlankDisplay(pc, 1);
  BuildSprites(pc, images, display);
  graph.ClearDevice();
  BlankDisplay(pc, 0);
  SetOutlineColour(graph);
  graph.SetWriteMode(platform::kXorPut);
  graph.SetLineStyle(platform::kDottedLine, 0, platform::kNormalWidth);
  for (int letter = 0; letter < static_cast<int>(TitleOutline.size()); ++letter)
    TraceLetterWithBeam(pc, letter);
  // The fills go down in black; the title menu fades them in.
  for (int colour = 1; colour <= 15; ++colour)
    if (colour != kTitleOutlineColour) graph.SetRGBPalette(colour, 0, 0, 0);
  FillLetters(graph);
}

void DrawTitleLetters(platform::Pc& pc) {
  platform::Graph& graph = pc.graph;
  graph.ClearDevice();
  BlankDisplay(pc, 1);
  SetOutlineColour(graph);
  for (const LetterOutline& letter : TitleOutline)
    WalkOutline(letter, [&](int x, int y) { graph.PutPixel(x, y, kTitleOutlineColour); });
  FillLetters(graph);
}

namespace {

struct MenuAreaRows {
  int top, bottom;
};

MenuAreaRows MenuAreaRowsFor(int screen_bottom) {
  return screen_bottom == 479 ? MenuAreaRows{200, 380} : MenuAreaRows{180, 349};
}

constexpr int kItemBoxLeft = 192, kItemBoxRight = 464;
constexpr int kSelectorBoxLeft = 16, kSelectorBoxRight = 162;

}  // namespace

void SaveMenuAreas(platform::Pc& pc, int screen_bottom, MenuAreas& areas) {
  const MenuAreaRows rows = MenuAreaRowsFor(screen_bottom);
  pc.graph.GetImage(kItemBoxLeft, rows.top, kItemBoxRight, rows.bottom, areas[1]);
  pc.graph.GetImage(kSelectorBoxLeft, rows.top, kSelectorBoxRight, rows.bottom, areas[2]);
}

void RestoreMenuAreas(platform::Pc& pc, int screen_bottom, const MenuAreas& areas) {
  const MenuAreaRows rows = MenuAreaRowsFor(screen_bottom);
  pc.graph.PutImage(kItemBoxLeft, rows.top, areas[1], platform::kCopyPut);
  pc.graph.PutImage(kSelectorBoxLeft, rows.top, areas[2], platform::kCopyPut);
}

void FadeInTitle(platform::Pc& pc, int form) {
  platform::Graph& graph = pc.graph;
  for (int i = form == 1 ? 6 : 60; i <= 60; ++i) {
    pc.Delay(20);
    graph.SetRGBPalette(5, i, i / 4, 0);
    graph.SetRGBPalette(2, 10 * i / 11, 0, 0);
    graph.SetRGBPalette(3, 3 * i / 4, 0, 0);
  }
  for (const PaletteEntry& e : TitlePalette())
    graph.SetRGBPalette(e.colour, e.red, e.green, e.blue);
}

}  // namespace kroly
