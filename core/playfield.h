// The playfield grid: one cell code for every 16 x 16 cell of the game area, the single source
// of truth for what occupies a cell. Positions are pixel coordinates of cell corners.
#pragma once

#include <array>
#include <cstdint>

#include "graphics/display.h"
#include "platform/graph.h"

namespace kroly {

struct Game;

enum CellCode : uint8_t {
  Free = 0,
  Poison = 1,
  Food = 2,
  Body = 3,
  Treat = 4,
  Goal = 5,
  Wall = 6,
  Head = 8,
  Bonus = 9,
  RoamingMouse = 10,
  VacatedHead = 11,
  MarkerUp = 16,
  MarkerRight = 17,
  MarkerDown = 18,
  MarkerLeft = 19,
};

constexpr int kRows = 29;     // always dimensioned for the 480-line display
constexpr int kStartX = 320;  // the serpent's start cell, never chosen for an item
constexpr int kStartY = 240;

struct Playfield {
  // Indexed by column, then row.
  std::array<std::array<uint8_t, kRows>, kColumns> cells{};
};

// The current level's background tile, which an emptied cell is painted with.
const platform::Image& LevelTile(const Game& game);
uint8_t CellAt(const Game& game, int x, int y);
void SetCell(Game& game, int x, int y, int code);
void ClearPlayfield(Game& game);
// Enters the walls of `level` as Wall cells, as its bricks are drawn.
void SetWallCells(Game& game, int level);
// Places `kind` (Poison, Food, Treat or Goal) on a random free cell and draws it. Returns false
// when no eligible cell is left, in which case nothing is placed.
bool PlaceItem(Game& game, CellCode kind);
void DrawCellObject(Game& game, int column, int row, int put_mode, int grid_update, int code);

// A free cell found by scanning from a random start: the fallback of the random placement loops
// once their tries are used up. Scans columns [0, columns) and rows [0, rows]; returns false
// when `accept` takes no cell.
template <typename Accept>
bool ScanForCell(int start_column, int start_row, int columns, int rows, Accept accept, int& x,
                 int& y) {
  const int count = columns * (rows + 1);
  const int start = start_row * columns + start_column;
  for (int i = 0; i < count; ++i) {
    const int n = (start + i) % count;
    const int cx = (n % columns) * kCellSize, cy = (n / columns) * kCellSize;
    if (accept(cx, cy)) {
      x = cx;
      y = cy;
      return true;
    }
  }
  return false;
}

// Random picks tried before a placement loop falls back to scanning the grid.
constexpr int kRandomPlacementTries = 4000;

}  // namespace kroly
