// The crash message: a short line animation with a rising tone, then a framed German verdict
// that waits for a key. The key that closes it stays in LastKeyCode.
#pragma once

#include <cstdint>

namespace kroly {

struct Game;

void ShowCrashMessage(Game& game, int cause);

}  // namespace kroly
