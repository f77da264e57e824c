// The game's state as a small, stable text file that tests read. One "key value" pair a line,
// in this order, then the playfield:
//
//   now 3500                the emulated PC's clock, whole milliseconds since power-on
//   level 1                 GameState: Level, Lives, Tempo, Points, GameMode
//   lives 3
//   tempo 1
//   points 0
//   mode 1
//   body_length 0           BodyLength, BestBodyLength, IdleSteps, ReversalUsed
//   best_length 0
//   idle_steps 0
//   reversal_used 0
//   length 1                the serpent: Length (head included)
//   head 320 240            HeadCell and TargetCell, pixels
//   target 320 240
//   direction 4             2 up, 3 down, 4 left, 5 right
//   last_key 7              LastKeyCode
//   sound 1                 SoundFactor
//   poison_schedule 0       the item schedules
//   poison_skips 0
//   treat_active 0
//   treat_counter 0
//   treat_position 0 0
//   treat_value 20
//   bonus_counter 0
//   bonus_position 0 0
//   mouse_active 0          the roaming mouse: active flag and cell
//   mouse_cell 0 0
//   body 304 240 288 240    the body cells from the neck to the tail, pixels
//   grid                    then 29 rows of 40 characters, row 0 first
//   ....
//
// Grid characters: '.' Free, 'p' Poison, 'f' Food, 'b' Body, 't' Treat, 'g' Goal, '#' Wall,
// 'H' Head, 'B' Bonus, 'm' RoamingMouse, 'o' VacatedHead, and the marker '^' '>' 'v' '<'.
// Unknown codes show as '?'.
#pragma once

#include <string>

namespace kroly {

struct Game;

char CellChar(int code);
std::string DescribeState(const Game& game);

}  // namespace kroly
