#include "core/roaming_mouse.h"

#include "core/game.h"
#include "data/roaming_mouse_tables.h"

namespace kroly {
namespace {

// A field where every free cell is walled in would otherwise make the mouse give up and be
// placed again for ever; after this many placements in one step it waits for the next step.
constexpr int kPlacementsPerStep = 64;

bool InRoamingArea(const Game& game, int x, int y) {
  return x >= 1 && x <= 623 && y >= 1 && y < game.display.LastRow * kCellSize;
}

// Any free cell of the whole grid will do, the outer ring included. Returns false only when
// the field has no free cell at all.
bool PlaceMouse(Game& game) {
  RoamingMouseState& m = game.roaming_mouse;
  platform::Random& random = game.pc.random;
  const int last_row = game.display.LastRow;
  game.pc.Randomize();
  bool found = false;
  for (int i = 0; i < kRandomPlacementTries && !found; ++i) {
    m.x = static_cast<int16_t>(random.Below(kColumns) * kCellSize);
    m.y = static_cast<int16_t>(random.Below(last_row + 1) * kCellSize);
    m.heading = static_cast<uint8_t>(random.Below(kHeadings) + 1);
    found = CellAt(game, m.x, m.y) == Free;
  }
  if (!found) {
    int x = 0, y = 0;
    auto is_free = [&](int cx, int cy) { return CellAt(game, cx, cy) == Free; };
    if (!ScanForCell(m.x / kCellSize, m.y / kCellSize, kColumns, last_row, is_free, x, y))
      return false;
    m.x = static_cast<int16_t>(x);
    m.y = static_cast<int16_t>(y);
  }
  SetCell(game, m.x, m.y, RoamingMouse);
  m.active = true;
  m.phase = 1;
  GuardedPutImage(game.pc, game.gates, m.x, m.y, game.images.MouseFrames[m.heading][1],
                  platform::kCopyPut);
  return true;
}

void AimAt(RoamingMouseState& m, int heading) {
  const StepOffset step = HeadingStep(heading);
  m.target_x = static_cast<int16_t>(m.x + step.dx);
  m.target_y = static_cast<int16_t>(m.y + step.dy);
}

// Food in the way is pushed on in the direction the mouse was heading, if there is room.
bool TargetIsFree(Game& game) {
  RoamingMouseState& m = game.roaming_mouse;
  if (!InRoamingArea(game, m.target_x, m.target_y)) return false;
  const uint8_t code = CellAt(game, m.target_x, m.target_y);
  if (code == Free) return true;
  if (code != Food) return false;
  const StepOffset step = HeadingStep(m.heading);
  const int fx = m.target_x + step.dx, fy = m.target_y + step.dy;
  if (CellAt(game, fx, fy) != Free) return false;
  SetCell(game, m.target_x, m.target_y, Free);
  SetCell(game, fx, fy, Food);
  GuardedPutImage(game.pc, game.gates, m.target_x, m.target_y, LevelTile(game), platform::kCopyPut);
  GuardedPutImage(game.pc, game.gates, fx, fy, game.images.FoodImage, platform::kCopyPut);
  return true;
}

void GiveUp(Game& game) {
  RoamingMouseState& m = game.roaming_mouse;
  m.active = false;
  SetCell(game, m.x, m.y, Free);
  GuardedPutImage(game.pc, game.gates, m.x, m.y, LevelTile(game), platform::kCopyPut);
  m.tries = 1;
}

void StartMove(Game& game) {
  RoamingMouseState& m = game.roaming_mouse;
  m.phase = 1;
  if (m.tries > 1) m.heading = m.turn_to[m.tries - 2];
  const StepOffset trail = MouseTrailOffset(m.heading);
  m.trail_dx = trail.dx;
  m.trail_dy = trail.dy;
  SetCell(game, m.target_x, m.target_y, RoamingMouse);
}

// The move choice. The turn counter lives as long as the mouse: once it has turned three times,
// its next obstacle makes it give up, and a new mouse is placed at once. Returns false when no
// mouse could be placed.
bool ChooseMove(Game& game) {
  RoamingMouseState& m = game.roaming_mouse;
  for (int placements = 0;;) {
    if (!m.active) {
      if (placements++ == kPlacementsPerStep || !PlaceMouse(game)) {
        m.phase = 9;  // nothing walking: the pause must not wait for a move
        return false;
      }
    }
    AimAt(m, m.heading);
    for (;;) {
      if (TargetIsFree(game)) {
        StartMove(game);
        return true;
      }
      const int k = m.tries;
      const int column = k <= 2 ? k : 3;
      m.turn_to[column - 1] = TurnTable(m.heading, column);
      if (k == 4) {
        GiveUp(game);
        break;
      }
      AimAt(m, m.turn_to[k - 1]);
      m.tries = static_cast<uint8_t>(k + 1);
    }
  }
}

}  // namespace

void RoamingMouseStep(Game& game) {
  RoamingMouseState& m = game.roaming_mouse;
  if (!m.MouseMayStep) return;
  if (!m.active) {
    m.tries = 1;
    if (!ChooseMove(game)) return;
  } else if (m.phase == 9) {
    m.x = m.target_x;
    m.y = m.target_y;
    if (!ChooseMove(game)) return;
  }
  const StepOffset offset = MouseStepOffsets(m.heading, m.phase);
  const int sx = m.x + offset.dx, sy = m.y + offset.dy;
  GuardedPutImage(game.pc, game.gates, sx, sy, game.images.MouseFrames[m.heading][m.phase],
                  platform::kCopyPut);
  GuardedPutImage(game.pc, game.gates, sx + m.trail_dx, sy + m.trail_dy,
                  game.scenery.TileSlices[m.heading][m.phase], platform::kCopyPut);
  ++m.phase;
  if (m.phase == 9) SetCell(game, m.x, m.y, Free);
}

}  // namespace kroly
