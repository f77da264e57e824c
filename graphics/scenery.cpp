#include "graphics/scenery.h"

#include <algorithm>

#include "core/game.h"
#include "data/tile_slices.h"
#include "data/wall_segments.h"
#include "graphics/status_bar.h"

namespace kroly {
namespace {

constexpr int kTileSize = 16;
constexpr int kBrickColour = 8;  // the walls; the status bar relies on solid fill in it after them

uint8_t TilePixel(const std::vector<uint8_t>& tile, int column, int row) {
  return tile.at(static_cast<size_t>(row * kTileSize + column));
}

// Each slice is plotted into the screen's top-left corner, which is dark at this point, and
// captured from there.
void CutTileSlice(Game& game, const std::vector<uint8_t>& tile, int d, int i) {
  platform::Graph& graph = game.pc.graph;
  const int band = SliceBand(d, i);
  platform::Image& slice = game.scenery.TileSlices[d][i];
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

void CutTileSlices(Game& game, const std::vector<uint8_t>& tile) {
  for (int i = 1; i <= kSliceSteps; ++i) CutTileSlice(game, tile, 1, i);
  for (int i = 1; i <= kSliceSteps; ++i) CutTileSlice(game, tile, 2, i);
  for (int i = kSliceSteps; i >= 1; --i) CutTileSlice(game, tile, 3, i);
  for (int i = 1; i <= kSliceSteps; ++i) CutTileSlice(game, tile, 4, i);
}

// One row of tiles, then that row copied down the screen.
void PaperScreen(Game& game, int level) {
  platform::Graph& graph = game.pc.graph;
  for (int x = 0; x < 630; x += kTileSize)
    graph.PutImage(x, 0, game.images.LevelTiles[level], platform::kCopyPut);
  platform::Image strip;
  graph.GetImage(0, 0, 639, kTileSize - 1, strip);
  for (int y = kTileSize; y <= game.startup.ScreenBottom - 9; y += kTileSize)
    graph.PutImage(0, y, strip, platform::kCopyPut);
}

// On the 350-line display the rows below the last playfield row fall onto it.
int MapRow(const Game& game, int row) {
  return std::min(row, static_cast<int>(game.startup.LastRow));
}

}  // namespace

void PrepareLevelBackground(Game& game, int level) {
  // Every slice is replaced in place, so the 32 of them are all that is ever held.
  const std::vector<uint8_t> tile = ReadSpriteFile(game, 1);
  CutTileSlices(game, tile);
  PaperScreen(game, level);
  game.pc.graph.PutImage(0, StatusBarTop(game), game.images.StatusBarImage, platform::kCopyPut);
  game.scenery.SlicesBuilt = true;
}

void DrawLevelWalls(Game& game, int level) {
  platform::Graph& graph = game.pc.graph;
  platform::FillPattern bricks;
  std::copy(std::begin(kBrickPattern), std::end(kBrickPattern), bricks.begin());
  graph.SetFillPattern(bricks, kBrickColour);
  for (const WallSegment& w : WallSegmentsOfLevel(level)) {
    const int top = kCellSize * MapRow(game, w.y1);
    const int bottom = kCellSize * MapRow(game, w.y2) + kCellSize - 1;
    graph.Bar(kCellSize * w.x1, top, kCellSize * w.x2 + kCellSize - 1, bottom);
    if (w.x1 < w.x2) {
      for (int c = w.x1; c <= w.x2; ++c) SetCell(game, c * kCellSize, top, Wall);
    } else {
      for (int r = w.y1; r <= w.y2; ++r)
        SetCell(game, w.x1 * kCellSize, kCellSize * MapRow(game, r), Wall);
    }
  }
  graph.SetFillStyle(platform::kSolidFill, kBrickColour);
}

}  // namespace kroly
