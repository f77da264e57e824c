/*
 * Keeps the grid of cell codes that decides what occupies each cell, and draws items and markers
 * to match it. Positions come in as pixels; CellAt and SetCell check them and divide them down to
 * a column and row. ClearPlayfield has to run before SetWallCells, and both before PlaceItem,
 * because an item goes only to a cell that is still Free.
 */
#include "core/playfield.h"

#include "core/game.h"
#include "data/wall_segments.h"

namespace kroly {
namespace {

bool InsideGrid(int column, int row) {
  return column >= 0 && column < kColumns && row >= 0 && row < kRows;
}

void CheckPosition(int x, int y) {
  // Negative pixels would divide toward zero into column 0: reject them outright.
  if (x < 0 || y < 0 || !InsideGrid(x / kCellSize, y / kCellSize)) platform::StopOnRangeError();
}

const SpriteImage& ImageOfItem(const Game& game, CellCode kind) {
  switch (kind) {
    case Poison:
      return game.images.PoisonImage;
    case Food:
      return game.images.FoodImage;
    case Treat:
      return game.images.TreatImage;
    case Goal:
      return game.images.GoalImage;
    default:
      // PlaceItem looks up the picture first, so a kind without one stops here before the grid is
      // touched.
      platform::StopOnRangeError();
  }
}

}  // namespace

const platform::Image& LevelTile(const Game& game) {
  return game.images.LevelTiles[game.state.Level];
}

// Any pixel of a cell will do, not just its corner: (330, 250) reads column 20, row 15.
uint8_t CellAt(const Game& game, int x, int y) {
  CheckPosition(x, y);
  return game.playfield.cells[x / kCellSize][y / kCellSize];
}

void SetCell(Game& game, int x, int y, int code) {
  CheckPosition(x, y);
  // Checked before the cast, which would turn 256 into 0 and so into Free.
  if (code < 0 || code > 255) platform::StopOnRangeError();
  game.playfield.cells[x / kCellSize][y / kCellSize] = static_cast<uint8_t>(code);
}

void ClearPlayfield(Game& game) {
  for (auto& column : game.playfield.cells) column.fill(Free);
}

void SetWallCells(Game& game, int level) {
  const int last_row = game.display.LastRow;
  for (const WallSegment& w : WallSegmentsOfLevel(level)) {
    // A segment one cell long has x1 equal to x2 and takes the vertical branch, where the loop
    // runs once.
    if (w.x1 < w.x2) {
      const int top = kCellSize * WallRow(w.y1, last_row);
      for (int c = w.x1; c <= w.x2; ++c) SetCell(game, c * kCellSize, top, Wall);
    } else {
      for (int r = w.y1; r <= w.y2; ++r)
        SetCell(game, w.x1 * kCellSize, kCellSize * WallRow(r, last_row), Wall);
    }
  }
}

bool PlaceItem(Game& game, CellCode kind) {
  const SpriteImage& image = ImageOfItem(game, kind);
  game.pc.Randomize();
  const int last_row = game.display.LastRow;
  auto eligible = [&](int x, int y) {
    return CellAt(game, x, y) == Free && !(x == kStartX && y == kStartY);
  };
  int x = 0, y = 0;
  bool found = false;
  for (int i = 0; i < kRandomPlacementTries && !found; ++i) {
    x = kCellSize * game.pc.random.Below(kColumns);
    // Rows stop at the display's last row, as the grid may have more rows than the screen shows.
    y = kCellSize * game.pc.random.Below(last_row + 1);
    found = eligible(x, y);
  }
  // A nearly full playfield: look at every cell once instead of drawing lots forever.
  if (!found && !ScanForCell(x / kCellSize, y / kCellSize, kColumns, last_row, eligible, x, y))
    return false;
  SetCell(game, x, y, kind);
  game.pc.graph.PutImage(x, y, image, platform::kCopyPut);
  if (kind == Treat) game.items.TreatPosition = {static_cast<int16_t>(x), static_cast<int16_t>(y)};
  return true;
}

void DrawCellObject(Game& game, int column, int row, int put_mode, int grid_update, int code) {
  if (!InsideGrid(column, row)) platform::StopOnRangeError();
  const int x = column * kCellSize, y = row * kCellSize;
  game.pc.graph.PutImage(x, y, game.images.MarkerImages[code - 15], put_mode);
  // Any value other than 0 and 1 draws without touching the grid.
  if (grid_update == 0) {
    SetCell(game, x, y, Free);
  } else if (grid_update == 1) {
    SetCell(game, x, y, code);
  }
}

}  // namespace kroly
