#include "graphics/scenery.h"

#include "core/game.h"
#include "data/wall_segments.h"
#include "graphics/status_bar.h"

namespace kroly {
namespace {

// On the 350-line display rows 21 to 28 fall onto the last row.
int MapRow(const Game& game, int row) {
  return row > game.startup.LastRow ? game.startup.LastRow : row;
}

}  // namespace

// Stand-in until the level scenery is built: the screen is papered with the level tile and the
// empty status bar pasted back; no tile slices are cut.
void PrepareLevelBackground(Game& game, int level) {
  platform::Graph& graph = game.pc.graph;
  const SpriteImage& tile = game.images.LevelTiles[level];
  for (int y = 0; y <= game.startup.ScreenBottom - 9; y += kCellSize)
    for (int x = 0; x < 630; x += kCellSize) graph.PutImage(x, y, tile, platform::kCopyPut);
  graph.PutImage(0, StatusBarTop(game), game.images.StatusBarImage, platform::kCopyPut);
  game.scenery.SlicesBuilt = true;
}

// Stand-in until the level scenery is built: the brick walls drawn and marked in the grid.
void DrawLevelWalls(Game& game, int level) {
  platform::Graph& graph = game.pc.graph;
  platform::FillPattern pattern;
  for (int i = 0; i < 8; ++i) pattern[i] = kBrickPattern[i];
  graph.SetFillPattern(pattern, 8);
  for (const WallSegment& w : WallSegmentsOfLevel(level)) {
    const int top = kCellSize * MapRow(game, w.y1);
    const int bottom = kCellSize * MapRow(game, w.y2) + 15;
    graph.Bar(kCellSize * w.x1, top, kCellSize * w.x2 + 15, bottom);
    if (w.x1 < w.x2) {
      for (int c = w.x1; c <= w.x2; ++c) SetCell(game, c * kCellSize, top, Wall);
    } else {
      for (int r = w.y1; r <= w.y2; ++r)
        SetCell(game, w.x1 * kCellSize, kCellSize * MapRow(game, r), Wall);
    }
  }
  graph.SetFillStyle(platform::kSolidFill, 8);
}

}  // namespace kroly
