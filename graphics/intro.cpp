#include "graphics/intro.h"

namespace kroly {

// Stand-in until the intro is built: the images are made behind the blanked display, without
// the title lettering.
void PlayIntro(platform::Pc& pc, Images& images, const DisplayGeometry& display) {
  BlankDisplay(pc, 1);
  BuildSprites(pc, images, display);
  pc.graph.ClearDevice();
  BlankDisplay(pc, 0);
}

}  // namespace kroly
