#include "core/steering_marker.h"

#include <algorithm>

#include "core/game.h"

namespace kroly {

static_assert(kMarkerUp == MarkerUp && kMarkerRight == MarkerRight && kMarkerDown == MarkerDown &&
              kMarkerLeft == MarkerLeft);

void HandOverPlayfield(Game& game) {
  MousePlayfield& p = game.mouse.playfield;
  p.steering_game = [&game] { return game.state.GameMode == 2; };
  p.cell_free = [&game](int column, int row) {
    return CellAt(game, column * kCellSize, row * kCellSize) == Free;
  };
  p.draw_marker = [&game](int column, int row, int grid_update, uint8_t code) {
    DrawCellObject(game, column, row, platform::kXorPut, grid_update, code);
  };
  // After the goal of the last level the level number already points past the ten tiles; the
  // marker's cell still shows the level just played.
  p.paint_level_tile = [&game](int column, int row) {
    const int level = std::min<int>(game.state.Level, 10);
    game.pc.graph.PutImage(column * kCellSize, row * kCellSize, game.images.LevelTiles[level],
                           platform::kCopyPut);
  };
  p.head_cell = [&game] { return PixelCell{game.serpent.HeadCell.x, game.serpent.HeadCell.y}; };
}

}  // namespace kroly
