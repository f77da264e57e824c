// The serpent: its head, target, direction, length and body store; the step into the next cell
// with its 16-frame move animation, growth, reversal and collisions.
#pragma once

#include <cstdint>

#include "core/playfield.h"
#include "platform/checked_array.h"

namespace platform {
struct Image;
}

namespace kroly {

struct Game;

struct Cell {
  int16_t x = 0, y = 0;
  bool operator==(const Cell&) const = default;
};

struct Offset8 {
  int8_t dx = 0, dy = 0;
};

// Enough entries for a serpent that fills the whole grid.
constexpr int kBodyStoreSize = kColumns * kRows;

enum CrashCause : uint8_t {
  kCrashPoison = 1,
  kCrashStarvation = 2,
  kCrashWall = 3,
  kCrashOwnBody = 4,
  kCrashMarker = 5,
};

struct SerpentState {
  Cell HeadCell;
  Cell TargetCell;
  uint8_t TargetCode = Free;
  uint8_t Direction = 4;       // KeyCode values: 2 up, 3 down, 4 left, 5 right
  uint8_t HeadImageIndex = 1;  // 1 left, 2 right, 3 up, 4 down
  uint8_t FrameTable = 1;      // 1..5
  Offset8 TrailOffset{16, 0};
  uint8_t TrailAxis = 1;   // 1 horizontal move, 2 vertical move
  uint8_t HeadSprite = 1;  // which of HeadBitmaps [1..4]
  // Cells of the serpent, head included. Wider than a byte so that the serpent can fill the
  // playfield.
  uint16_t Length = 1;
  platform::CheckedArray<Cell, 1, kBodyStoreSize> BodyStore;
  const platform::Image* VacatedImage = nullptr;
};

void NextTarget(Game& game);
void SerpentStep(Game& game);
void MoveSerpent(Game& game);
void AdvanceBody(Game& game, bool grow);
void ReverseSerpent(Game& game);
void Crash(Game& game, CrashCause cause);

// The frame offset table of the move animation: row 1..5, frame 1..16.
Offset8 FrameOffset(int frame_table, int frame);

}  // namespace kroly
