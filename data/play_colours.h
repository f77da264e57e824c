// The play screen's sixteen colours by name. Start-up ties colour i to colour register i and the
// level palette loads registers 1 to 15, so a name means the same colour wherever the level
// screen uses it. Some change during play: the serpent's three reds (hunger, meals, crashes),
// the bonus colour's blue (every try to place the bonus) and the background's three shades
// (the flash at a level's goal).
#pragma once

#include <cstdint>

namespace kroly {

enum PlayColour : uint8_t {
  kBlack = 0,  // never loaded
  kBackgroundLight = 1,
  kBackgroundMid = 2,
  kBackgroundDark = 3,
  kSlate = 4,
  kBlue = 5,
  kSilver = 6,
  kPewter = 7,
  kDarkRed = 8,  // status bar and bricks
  kSerpentLight = 9,
  kSerpentMid = 10,
  kSerpentDark = 11,
  kBonusOchre = 12,
  kAmber = 13,
  kYellow = 14,
  kLightGrey = 15,
};

}  // namespace kroly
