// Level scenery: the screen papered with the level's tile, the brick walls from level 2 on,
// and the 2-pixel tile slices with which the roaming mouse repairs the background.
#pragma once

#include "core/checked_array.h"
#include "platform/graph.h"

namespace kroly {

struct Game;

struct SceneryState {
  CheckedArray<CheckedArray<platform::Image, 1, 8>, 1, 4> TileSlices;  // [direction][step]
  bool SlicesBuilt = false;
};

void PrepareLevelBackground(Game& game, int level);
void DrawLevelWalls(Game& game, int level);

}  // namespace kroly
