// The sprite file and every image built from it: 39 pictures of 16 x 16 pixels, turned into
// ready-to-draw images once at start-up.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/display.h"
#include "platform/checked_array.h"
#include "platform/graph.h"
#include "platform/pc.h"

namespace kroly {

using SpriteImage = platform::Image;

struct Images {
  platform::CheckedArray<SpriteImage, 1, 4> MarkerImages;
  platform::CheckedArray<SpriteImage, 1, 4>
      HeadImages;  // by direction: 1 left, 2 right, 3 up, 4 down
  platform::CheckedArray<SpriteImage, 1, 4> EatingHeadImages;
  SpriteImage BodyImage;
  SpriteImage PoisonImage;
  SpriteImage FoodImage;
  SpriteImage TreatImage;
  SpriteImage BonusImage;
  SpriteImage GoalImage;
  platform::CheckedArray<SpriteImage, 1, 10> LevelTiles;
  platform::CheckedArray<platform::CheckedArray<SpriteImage, 1, 8>, 1, 4>
      MouseFrames;                                          // [heading][phase]
  platform::CheckedArray<SpriteImage, 1, 16> TrailStripsV;  // 1 x 16 each
  platform::CheckedArray<SpriteImage, 1, 16> TrailStripsH;  // 16 x 1 each
  SpriteImage StatusBarImage;
  platform::CheckedArray<SpriteImage, 1, 2> MenuAreaImages;  // the title menu's two panels
  SpriteImage item_highlight_image;                          // both put with XOR only
  SpriteImage button_highlight_image;
};

constexpr int kSpriteRecordSize = 256;
constexpr int kSpriteRecordsRead = 39;
constexpr const char* kSpriteFileName = "kroly_fg.ld";
// Exit code of a sprite file that cannot be opened, and what the exit handler says then.
constexpr int kSpriteFileMissing = 18;
constexpr const char* kSpriteFileMessage =
    "Kann die Datei \"Kroly_fg.ld\" nicht laden --> Programm abgebrochen !";

// part 0: records 0..38 in one block; otherwise the background tile record of `level`.
std::vector<uint8_t> ReadSpriteFile(platform::Pc& pc, int part, int level);
// Also draws the empty status bar and captures it.
void BuildSprites(platform::Pc& pc, Images& images, const DisplayGeometry& display);
// The record that holds the background tile of `level`.
int TileRecordOfLevel(int level);

}  // namespace kroly
