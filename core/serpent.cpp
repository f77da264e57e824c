/*
 * Carries the serpent from one cell to the next and settles what happens there. NextTarget turns
 * the direction into a target cell and the settings of the animation, so it must run before
 * SerpentStep, which reads the target's code and moves, eats or crashes. MoveSerpent slides the
 * head over in 16 frames and then has AdvanceBody shift the body. BodyStore holds the cells behind
 * the head, entry 1 next to it and entry Length - 1 the tail; HeadCell still names the old cell
 * while the move is drawn and the body shifted.
 */
#include "core/serpent.h"

#include <utility>

#include "core/crash_message.h"
#include "core/game.h"
#include "core/items.h"
#include "core/roaming_mouse.h"
#include "data/head_bitmaps.h"
#include "data/play_colours.h"
#include "graphics/status_bar.h"
#include "machine/sound_effects.h"

namespace kroly {
namespace {

constexpr int kRightmostX = (kColumns - 1) * kCellSize;  // 624
constexpr int kFrames = 16;

int BottomRowY(const Game& game) {
  return kCellSize * game.display.LastRow;
}

// The neighbour of `c` in a picture direction (1 left, 2 right, 3 up, 4 down), across the edges.
Cell Neighbour(const Game& game, Cell c, int direction) {
  switch (direction) {
    case 1:
      c.x = c.x == 0 ? kRightmostX : c.x - kCellSize;
      break;
    case 2:
      c.x = c.x >= kRightmostX ? 0 : c.x + kCellSize;
      break;
    case 3:
      c.y = c.y == 0 ? BottomRowY(game) : c.y - kCellSize;
      break;
    default:
      c.y = c.y >= BottomRowY(game) ? 0 : c.y + kCellSize;
      break;
  }
  return c;
}

void DrawCrashHead(Game& game) {
  const SerpentState& s = game.serpent;
  GuardedPutImage(game.pc, game.gates, s.TargetCell.x, s.TargetCell.y,
                  game.images.EatingHeadImages[s.HeadImageIndex], platform::kXorPut);
}

// Covers the old head with a body segment, so that together with DrawCrashHead the serpent seems
// to have run into the target cell.
void DrawCrashBody(Game& game) {
  const SerpentState& s = game.serpent;
  GuardedPutImage(game.pc, game.gates, s.HeadCell.x, s.HeadCell.y, game.images.BodyImage,
                  platform::kCopyPut);
}

void RefreshMarker(Game& game) {
  MouseState& m = game.mouse;
  const ClosedGate held(game.gates.InterruptDrawAllowed);
  PointerDirection(game.mouse);
  if (m.wanted_marker != m.drawn_marker) {
    // A second XOR put of the same picture erases it, so the old marker must be drawn again before
    // the new one. The later call also leaves its code in the grid.
    DrawCellObject(game, m.marker_column, m.marker_row, platform::kXorPut, 1, m.drawn_marker);
    DrawCellObject(game, m.marker_column, m.marker_row, platform::kXorPut, 1, m.wanted_marker);
    m.drawn_marker = m.wanted_marker;
  }
}

}  // namespace

Offset8 FrameOffset(int frame_table, int frame) {
  // Pixels still to go before the target: 15 in frame 1, 0 in frame 16. A move to the left
  // therefore starts 15 pixels right of the target cell and ends on it.
  const int8_t back = static_cast<int8_t>(kFrames - frame);
  switch (frame_table) {
    case 1:
      return {back, 0};
    case 2:
      return {static_cast<int8_t>(-back), 0};
    case 3:
      return {0, back};
    case 4:
      return {0, static_cast<int8_t>(-back)};
    case 5:
      return {0, 0};
    default:
      platform::StopOnRangeError();
  }
}

void NextTarget(Game& game) {
  SerpentState& s = game.serpent;
  s.TargetCell = s.HeadCell;
  Cell& t = s.TargetCell;
  switch (s.Direction) {
    case kKeyLeft:
      t.x = t.x <= 15 ? kRightmostX : t.x - kCellSize;
      s.FrameTable = 1;
      // The trail strip lies just outside the 16-pixel head on the side it comes from: 16 pixels
      // on for left and up, 1 pixel back for right and down.
      s.TrailOffset = {16, 0};
      s.TrailAxis = 1;
      s.HeadImageIndex = 1;
      break;
    case kKeyRight:
      t.x = t.x >= kRightmostX ? 0 : t.x + kCellSize;
      s.FrameTable = 2;
      s.TrailOffset = {-1, 0};
      s.TrailAxis = 1;
      s.HeadImageIndex = 2;
      break;
    case kKeyUp:
      if (t.y <= 15) {
        t.y = static_cast<int16_t>(BottomRowY(game));
        s.FrameTable = 5;  // keeps the head off the status bar
      } else {
        t.y -= kCellSize;
        s.FrameTable = 3;
      }
      s.TrailOffset = {0, 16};
      s.TrailAxis = 2;
      s.HeadImageIndex = 3;
      break;
    case kKeyDown:
      t.y = t.y >= BottomRowY(game) ? 0 : t.y + kCellSize;
      s.FrameTable = 4;
      s.TrailOffset = {0, -1};
      s.TrailAxis = 2;
      s.HeadImageIndex = 4;
      break;
    default:
      // With any other direction the target stays on the head's own cell and the animation
      // settings keep their last values.
      return;
  }
  s.HeadSprite = s.HeadImageIndex;
}

void SerpentStep(Game& game) {
  SerpentState& s = game.serpent;
  GameState& g = game.state;
  // The checks after the switch rely on this copy, because a move overwrites the target cell with
  // Head.
  s.TargetCode = CellAt(game, s.TargetCell.x, s.TargetCell.y);
  if (s.TargetCode == Poison) {
    if (g.GameMode == 2) {
      PushPoison(game);
    } else {
      DrawCrashBody(game);
      DrawCrashHead(game);
      SoundRisingSweeps(game.pc, game.sound);
      Crash(game, kCrashPoison);
    }
  }
  switch (s.TargetCode) {
    case Free:
      MoveSerpent(game);
      break;
    case Food:
      EatFood(game);
      break;
    case Treat:
      EatTreat(game);
      break;
    case RoamingMouse:
      EatRoamingMouse(game);
      break;
    default:
      break;
  }
  // Tested after the switch so that the move which brings the count to the limit starves the
  // serpent in the same step.
  if (g.IdleSteps == kIdleLimit) {
    Crash(game, kCrashStarvation);
  } else if (s.TargetCode == Body) {
    // The tail's cell counts as Body too: it is freed only by AdvanceBody at the end of a move, so
    // stepping onto it is a crash.
    DrawCrashBody(game);
    DrawCrashHead(game);
    SoundFallingSweeps(game.pc, game.sound);
    Crash(game, kCrashOwnBody);
  } else if (s.TargetCode == Wall) {
    SoundDropThenLow(game.pc, game.sound);
    DrawCrashBody(game);
    DrawCrashHead(game);
    Crash(game, kCrashWall);
  } else if (s.TargetCode == Bonus) {
    EatBonus(game);
  } else if (s.TargetCode == Goal) {
    ReachGoal(game);
  } else if (g.GameMode == 2 && s.TargetCode >= MarkerUp && s.TargetCode <= MarkerLeft) {
    DrawCrashBody(game);
    SoundFallingAccelerating(game.pc, game.sound);
    DrawCrashHead(game);
    Crash(game, kCrashMarker);
  }
  if (g.GameMode == 2) RefreshMarker(game);
}

void MoveSerpent(Game& game) {
  SerpentState& s = game.serpent;
  GameState& g = game.state;
  ItemState& items = game.items;
  // Claimed before the first frame, since the roaming mouse walks during the animation and could
  // otherwise enter the cell.
  SetCell(game, s.TargetCell.x, s.TargetCell.y, Head);
  if (s.Length > 1) {
    s.VacatedImage = &game.images.BodyImage;
  } else {
    s.VacatedImage = &LevelTile(game);
    // Keeps the roaming mouse out of the cell while the head slides off it.
    SetCell(game, s.HeadCell.x, s.HeadCell.y, VacatedHead);
  }
  const auto& bitmap = HeadBitmaps()[s.HeadSprite - 1];
  for (int frame = 1; frame <= kFrames; ++frame) {
    // The mouse steps in the odd frames only, 8 of 16, which matches its eight phases per cell: it
    // covers one cell while the serpent covers one.
    game.roaming_mouse.MouseMayStep = frame % 2 == 1;
    const Offset8 off = FrameOffset(s.FrameTable, frame);
    const int fx = s.TargetCell.x + off.dx, fy = s.TargetCell.y + off.dy;
    {
      const ClosedGate closed(game.gates.GraphicsFree);
      DrawHeadSprite(game.pc, game.display, fx, fy, 16, 16, bitmap.data());
    }
    RoamingMouseStep(game);
    game.pc.Delay(WholeMilliseconds(g.StepDelay));
    const SpriteImage& strip =
        s.TrailAxis == 1 ? game.images.TrailStripsV[frame] : game.images.TrailStripsH[frame];
    // Each strip covers the pixel line the head has just left. From x 320 to 304, frame 1 puts the
    // head at 319 and the strip at 335; frame 16 puts the strip at 320, and the old cell is
    // covered.
    GuardedPutImage(game.pc, game.gates, fx + s.TrailOffset.dx, fy + s.TrailOffset.dy, strip,
                    platform::kCopyPut);
  }
  // Needed above all when the serpent crosses an edge: the strips then run beside the target at
  // the far side and never reach the old head cell.
  GuardedPutImage(game.pc, game.gates, s.HeadCell.x, s.HeadCell.y, *s.VacatedImage,
                  platform::kCopyPut);
  AdvanceBody(game, false);
  ++g.IdleSteps;
  // Each move over a free cell shifts the light colour from red to green, so hunger shows: from 47
  // and 0, ten moves give 37 and 10.
  --items.FadeRed;
  ++items.FadeGreen;
  GuardedSetRGBPalette(game.pc, game.gates, kSerpentLight, items.FadeRed, items.FadeGreen, 0);
  GuardedSetRGBPalette(game.pc, game.gates, kSerpentDark, 32, items.FadeGreen, 0);
  g.StepDelay -= g.StepDecrement;
  PlaySequence(game.pc, game.timer, "s_bewegg");
  TreatTick(game);
  g.TickExtraDelay = 0;
}

// Expects HeadCell to be the cell being left. Length is not changed here: growing at Length 3
// fills entries 1 to 3, which belong to a Length of 4.
void AdvanceBody(Game& game, bool grow) {
  SerpentState& s = game.serpent;
  const ClosedGate held(game.gates.InterruptDrawAllowed);
  if (!grow) {
    if (s.Length > 1) {
      // Read before the shift below, which moves other cells into the entries.
      const Cell tail = s.BodyStore[s.Length - 1];
      GuardedPutImage(game.pc, game.gates, tail.x, tail.y, LevelTile(game), platform::kCopyPut);
      SetCell(game, tail.x, tail.y, Free);
    } else {
      SetCell(game, s.HeadCell.x, s.HeadCell.y, Free);
    }
  }
  if (grow || s.Length > 1) {
    // Runs from the tail end down so that no entry is overwritten before it has been copied.
    for (int k = s.Length; k >= 2; --k) s.BodyStore[k] = s.BodyStore[k - 1];
    s.BodyStore[1] = s.HeadCell;
    SetCell(game, s.HeadCell.x, s.HeadCell.y, Body);
  }
}

// Puts the head at the tail's end and turns the body order round. It needs at least one body
// segment, as the entry of the tail is read. The first reversal is free; each later one costs an
// eighth of the points, so 1000 become 875.
void ReverseSerpent(Game& game) {
  SerpentState& s = game.serpent;
  GameState& g = game.state;
  if (g.ReversalUsed) {
    g.Points -= g.Points / 8;
    UpdateStatusValues(game.pc, game.gates, game.display, game.state.Points, game.state.BodyLength);
  } else {
    g.ReversalUsed = 1;
  }
  GuardedPutImage(game.pc, game.gates, s.HeadCell.x, s.HeadCell.y, LevelTile(game),
                  platform::kCopyPut);
  // Freed before the search for a new head cell, so a serpent of length 2 may choose the old
  // head's cell.
  SetCell(game, s.HeadCell.x, s.HeadCell.y, Free);
  SoundFallingShort(game.pc, game.sound);
  // Leaves out the head for now, so that Length is the index of the tail; it is put back at the
  // end.
  --s.Length;
  const Cell tail = s.BodyStore[s.Length];
  int chosen = 3;  // above the tail when nothing else is free, whatever is there
  for (int direction : {2, 1, 4}) {
    const Cell c = Neighbour(game, tail, direction);
    if (CellAt(game, c.x, c.y) == Free) {
      chosen = direction;
      break;
    }
  }
  s.HeadCell = Neighbour(game, tail, chosen);
  s.HeadImageIndex = static_cast<uint8_t>(chosen);
  GuardedPutImage(game.pc, game.gates, s.HeadCell.x, s.HeadCell.y, game.images.HeadImages[chosen],
                  platform::kCopyPut);
  SoundRisingShort(game.pc, game.sound);
  SetCell(game, s.HeadCell.x, s.HeadCell.y, Head);
  // Swaps from both ends inward: A B C D becomes D C B A, and entry 1 is again the segment next to
  // the head.
  for (int i = 1, j = s.Length; i <= j; ++i, --j) std::swap(s.BodyStore[i], s.BodyStore[j]);
  s.TargetCell = s.HeadCell;
  game.keyboard.LastKeyCode = kKeyPause;
  ++s.Length;
}

void Crash(Game& game, CrashCause cause) {
  GameState& g = game.state;
  // Poison is handled early in SerpentStep, before the hunger test. One above the limit keeps that
  // test for equality from adding a starvation crash and taking a second life.
  g.IdleSteps = cause == kCrashPoison ? kIdleLimit + 1 : kIdleLimit;
  if (g.Lives > 0) --g.Lives;
  if (cause != kCrashStarvation) {
    ShowCrashMessage(game, cause);
    return;
  }
  game.items.FadeRed = 47;
  game.items.FadeGreen = 0;
  // The serpent withers in two stages, light colour before the sound and dark colour after it; its
  // own colours return only after the message.
  GuardedSetRGBPalette(game.pc, game.gates, kSerpentLight, 10, 15, 0);
  SoundFallingSlow(game.pc, game.sound);
  GuardedSetRGBPalette(game.pc, game.gates, kSerpentDark, 5, 10, 0);
  ShowCrashMessage(game, cause);
  ResetSerpentColours(game);
}

}  // namespace kroly
