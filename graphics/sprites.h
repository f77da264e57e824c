// The sprite file and every image built from it: 39 pictures of 16 x 16 pixels, turned into
// ready-to-draw images once at start-up.
#pragma once

#include <cstdint>
#include <vector>

#include "core/checked_array.h"
#include "platform/graph.h"

namespace kroly {

struct Game;

using SpriteImage = platform::Image;

struct Images {
  CheckedArray<SpriteImage, 1, 4> MarkerImages;
  CheckedArray<SpriteImage, 1, 4> HeadImages;  // by direction: 1 left, 2 right, 3 up, 4 down
  CheckedArray<SpriteImage, 1, 4> EatingHeadImages;
  SpriteImage BodyImage;
  SpriteImage PoisonImage;
  SpriteImage FoodImage;
  SpriteImage TreatImage;
  SpriteImage BonusImage;
  SpriteImage GoalImage;
  CheckedArray<SpriteImage, 1, 10> LevelTiles;
  CheckedArray<CheckedArray<SpriteImage, 1, 8>, 1, 4> MouseFrames;  // [heading][phase]
  CheckedArray<SpriteImage, 1, 16> TrailStripsV;                    // 1 x 16 each
  CheckedArray<SpriteImage, 1, 16> TrailStripsH;                    // 16 x 1 each
  SpriteImage StatusBarImage;
};

constexpr int kSpriteRecordSize = 256;
constexpr int kSpriteRecordsRead = 39;
constexpr const char* kSpriteFileName = "kroly_fg.ld";

// part 0: records 0..38 in one block; otherwise the background tile record of the current level.
std::vector<uint8_t> ReadSpriteFile(Game& game, int part);
void BuildSprites(Game& game);
// The record that holds the background tile of `level`.
int TileRecordOfLevel(int level);

}  // namespace kroly
