// The intro and the title screen's own services: the lettering traced by its beam, redrawn
// without it, the menu panels kept and put back, the colour ramp and the display switch.
#pragma once

#include "graphics/display.h"
#include "graphics/sprites.h"
#include "platform/pc.h"

namespace kroly {

// The two panels of the title menu: [1] the item box, [2] the selector box.
using MenuAreas = platform::CheckedArray<SpriteImage, 1, 2>;

constexpr int kBeamX = 320, kBeamY = 110;

// Builds the images behind the blanked display, then traces the lettering.
// Leaves the outlines showing, every other colour black, and the drawing state as the trace
// and the fills set it: colour 4, XOR writes, dotted lines, solid fill in colour 5.
void PlayIntro(platform::Pc& pc, Images& images, const DisplayGeometry& display);
// The lettering at once, on a cleared screen; the display is left blanked.
void DrawTitleLetters(platform::Pc& pc);
void SaveMenuAreas(platform::Pc& pc, int screen_bottom, MenuAreas& areas);
void RestoreMenuAreas(platform::Pc& pc, int screen_bottom, const MenuAreas& areas);
// Form 1 ramps the letters up from dark; any other form takes one step. Both end on the title
// palette.
void FadeInTitle(platform::Pc& pc, int form);

}  // namespace kroly
