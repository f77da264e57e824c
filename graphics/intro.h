// The intro: the images are built behind the blanked display, then the title lettering.
#pragma once

#include "graphics/display.h"
#include "graphics/sprites.h"
#include "platform/pc.h"

namespace kroly {

void PlayIntro(platform::Pc& pc, Images& images, const DisplayGeometry& display);

}  // namespace kroly
