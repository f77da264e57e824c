// What the mouse interface is handed of the rules for the steering marker of GAME 2: the game
// mode, the playfield's free cells, the marker's drawing, the level's tile and the head cell.
#pragma once

namespace kroly {

struct Game;

// Done once, as the game is made: the callbacks keep a reference to the game.
void HandOverPlayfield(Game& game);

}  // namespace kroly
