// Level scenery: the screen papered with the level's tile, the brick walls from level 2 on,
// and the 2-pixel tile slices with which the roaming mouse repairs the background.
#pragma once

#include "graphics/display.h"
#include "graphics/sprites.h"
#include "platform/checked_array.h"
#include "platform/graph.h"
#include "platform/pc.h"

namespace kroly {

struct SceneryState {
  platform::CheckedArray<platform::CheckedArray<platform::Image, 1, 8>, 1, 4>
      TileSlices;  // [direction][step]
  bool SlicesBuilt = false;
};

void PrepareLevelBackground(platform::Pc& pc, SceneryState& scenery, const Images& images,
                            const DisplayGeometry& display, int level);
// Only the bricks: the rules enter the wall cells into the playfield.
void DrawLevelWalls(platform::Pc& pc, const DisplayGeometry& display, int level);

}  // namespace kroly
