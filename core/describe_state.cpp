/*
 * Writes the game's state out as plain text. DescribeState reads the parts of a Game through a
 * const reference and appends them to one string stream, first the single values, then the body
 * cells, then the playfield. CellChar turns each grid code into its character for that last part.
 */
#include "core/describe_state.h"

#include <sstream>

#include "core/game.h"

namespace kroly {

// Each code gives exactly one character, even an unknown one, so a character's place in a text row
// is its column in the playfield.
char CellChar(int code) {
  switch (code) {
    case Free:
      return '.';
    case Poison:
      return 'p';
    case Food:
      return 'f';
    case Body:
      return 'b';
    case Treat:
      return 't';
    case Goal:
      return 'g';
    case Wall:
      return '#';
    case Head:
      return 'H';
    case Bonus:
      return 'B';
    case RoamingMouse:
      return 'm';
    case VacatedHead:
      return 'o';
    case MarkerUp:
      return '^';
    case MarkerRight:
      return '>';
    case MarkerDown:
      return 'v';
    case MarkerLeft:
      return '<';
    default:
      return '?';
  }
}

std::string DescribeState(const Game& game) {
  const GameState& g = game.state;
  const SerpentState& s = game.serpent;
  const ItemState& items = game.items;
  std::ostringstream out;
  // The int{} wrappers matter for the uint8_t fields: a stream prints those as characters, so
  // Level 1 would come out as control code 1 instead of the digit.
  out << "now " << platform::WholeMs(game.pc.Now()) << "\n"
      << "level " << int{g.Level} << "\n"
      << "lives " << int{g.Lives} << "\n"
      << "tempo " << g.Tempo << "\n"
      << "points " << g.Points << "\n"
      << "mode " << int{g.GameMode} << "\n"
      << "body_length " << g.BodyLength << "\n"
      << "best_length " << g.BestBodyLength << "\n"
      << "idle_steps " << int{g.IdleSteps} << "\n"
      << "reversal_used " << int{g.ReversalUsed} << "\n"
      << "length " << s.Length << "\n"
      << "head " << s.HeadCell.x << " " << s.HeadCell.y << "\n"
      << "target " << s.TargetCell.x << " " << s.TargetCell.y << "\n"
      << "direction " << int{s.Direction} << "\n"
      << "last_key " << int{game.keyboard.LastKeyCode} << "\n"
      << "sound " << int{game.sound.SoundFactor} << "\n"
      << "poison_schedule " << int{items.PoisonSchedule} << "\n"
      << "poison_skips " << items.PoisonSkips << "\n"
      << "treat_active " << int{items.TreatActive} << "\n"
      << "treat_counter " << int{items.TreatCounter} << "\n"
      << "treat_position " << items.TreatPosition.x << " " << items.TreatPosition.y << "\n"
      << "treat_value " << items.TreatValue << "\n"
      << "bonus_counter " << items.BonusCounter << "\n"
      << "bonus_position " << items.BonusPosition.x << " " << items.BonusPosition.y << "\n"
      << "mouse_active " << int{game.roaming_mouse.active} << "\n"
      << "mouse_cell " << game.roaming_mouse.x << " " << game.roaming_mouse.y << "\n"
      << "body";
  // Length counts the head, so Length 3 prints entries 1 and 2, and Length 1 leaves the bare word
  // "body". The second test caps the index at kBodyStoreSize.
  for (int k = 1; k < s.Length && k <= kBodyStoreSize; ++k)
    out << " " << s.BodyStore[k].x << " " << s.BodyStore[k].y;
  out << "\ngrid\n";
  // The cells are indexed column first, so rows must be the outer loop here or the picture would
  // come out transposed.
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column)
      out << CellChar(game.playfield.cells[column][row]);
    out << "\n";
  }
  return out.str();
}

}  // namespace kroly
