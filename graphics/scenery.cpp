#include "graphics/scenery.h"

#include <algorithm>

#include "data/play_colours.h"
#include "data/tile_slices.h"
#include "data/wall_segments.h"
#include "graphics/status_bar.h"

namespace kroly {
namespace {

constexpr int kTileSize = 16;
constexpr int kBrickColour =
    kDarkRed;  // the walls; the status bar relies on solid fill in it after them

uint8_t TilePixel(const std::vector<uint8_t>& tile, int column, int row) {
  return tile.at(static_cast<size_t>(row * kTileSize + column));
}

// Each slice is plotted into the screen's top-left corner, which is dark at this point, and
// captured from there.
void CutTileSlice(platform::Pc& pc, SceneryState& scenery, const std::vector<uint8_t>& tile, int d,
                  int i) {
  platform::Graph& graph = pc.graph;
  const int band = SliceBand(d, i);
  platform::Image& slice = scenery.TileSlices[d][i];
  const bool vertical_band = d == 1 || d == 2;
  const int x0 = d == 1 ? 14 : 0;
  for (int k = 0; k < 2; ++k)
    for (int n = 0; n < kTileSize; ++n) {
      if (vertical_band)
        graph.PutPixel(x0 + k, n, TilePixel(tile, band + k, n));
      else
        graph.PutPixel(n, k, TilePixel(tile, n, band + k));
    }
  if (vertical_band)
    graph.GetImage(x0, 0, x0 + 1, kTileSize - 1, slice);
  else
    graph.GetImage(0, 0, kTileSize - 1, 1, slice);
}

void CutTileSlices(platform::Pc& pc, SceneryState& scenery, const std::vector<uint8_t>& tile) {
  for (int i = 1; i <= kSliceSteps; ++i) CutTileSlice(pc, scenery, tile, 1, i);
  for (int i = 1; i <= kSliceSteps; ++i) CutTileSlice(pc, scenery, tile, 2, i);
  for (int i = kSliceSteps; i >= 1; --i) CutTileSlice(pc, scenery, tile, 3, i);
  for (int i = 1; i <= kSliceSteps; ++i) CutTileSlice(pc, scenery, tile, 4, i);
}

// One row of tiles, then that row copied down the screen.
void PaperScreen(platform::Pc& pc, const Images& images, const DisplayGeometry& display,
                 int level) {
  platform::Graph& graph = pc.graph;
  for (int x = 0; x < 630; x += kTileSize)
    graph.PutImage(x, 0, images.LevelTiles[level], platform::kCopyPut);
  platform::Image strip;
  graph.GetImage(0, 0, 639, kTileSize - 1, strip);
  for (int y = kTileSize; y <= display.ScreenBottom - 9; y += kTileSize)
    graph.PutImage(0, y, strip, platform::kCopyPut);
}

}  // namespace

void PrepareLevelBackground(platform::Pc& pc, SceneryState& scenery, const Images& images,
                            const DisplayGeometry& display, int level) {
  // Every slice is replaced in place, so the 32 of them are all that is ever held.
  const std::vector<uint8_t> tile = ReadSpriteFile(pc, 1, level);
  CutTileSlices(pc, scenery, tile);
  PaperScreen(pc, images, display, level);
  pc.graph.PutImage(0, StatusBarTop(display), images.StatusBarImage, platform::kCopyPut);
  scenery.SlicesBuilt = true;
}

void DrawLevelWalls(platform::Pc& pc, const DisplayGeometry& display, int level) {
  platform::Graph& graph = pc.graph;
  platform::FillPattern bricks;
  std::copy(std::begin(kBrickPattern), std::end(kBrickPattern), bricks.begin());
  graph.SetFillPattern(bricks, kBrickColour);
  for (const WallSegment& w : WallSegmentsOfLevel(level)) {
    const int top = kCellSize * WallRow(w.y1, display.LastRow);
    const int bottom = kCellSize * WallRow(w.y2, display.LastRow) + kCellSize - 1;
    graph.Bar(kCellSize * w.x1, top, kCellSize * w.x2 + kCellSize - 1, bottom);
  }
  graph.SetFillStyle(platform::kSolidFill, kBrickColour);
}

}  // namespace kroly
