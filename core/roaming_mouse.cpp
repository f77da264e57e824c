#include "core/roaming_mouse.h"

#include "core/game.h"

namespace kroly {

// Stand-in until the roaming mouse is built: no mouse appears. Its phase stays at 9, so the
// pause never waits for an unfinished move.
void RoamingMouseStep(Game&) {}

}  // namespace kroly
