/*
 * Cuts ready-to-draw images out of a file of 256-byte records, each a 16 x 16 picture with one
 * byte per pixel. BuildSprites reads the records as a single block and copies, mirrors or turns
 * them through MakeImage, whose callback supplies each target pixel. It ends by drawing the status
 * bar, so the graphics mode and display values must be set beforehand. ReadSpriteFile can also
 * fetch one level's tile alone.
 */
#include "graphics/sprites.h"

#include "graphics/status_bar.h"
#include "platform/files.h"

namespace kroly {
namespace {

constexpr int kSide = 16;
// Groups of four start at 0, 4 and 8, one record per direction; the gap from 18 to 26 holds the
// tiles of levels 2 to 10.
constexpr int kMarkerRecord = 0, kHeadRecord = 4, kEatingHeadRecord = 8, kBodyRecord = 12,
              kPoisonRecord = 13, kGoalRecord = 14, kTreatRecord = 15, kBonusRecord = 16,
              kFoodRecord = 17, kFirstMouseRecord = 27, kLevelOneTileRecord = 35,
              kStripsHRecord = 36, kStripsVRecord = 37;

// Pixel (column, row) of record `record` in the block of all records.
uint8_t SourcePixel(const std::vector<uint8_t>& block, int record, int column, int row) {
  // Pixel (3, 2) of record 12 is byte 12 * 256 + 2 * 16 + 3 = 3107.
  return block.at(static_cast<size_t>(record) * kSpriteRecordSize + row * kSide + column);
}

// An image of `width` x `height` whose pixel (x, y) is `pixel(x, y)`.
template <typename Pixel>
SpriteImage MakeImage(int width, int height, Pixel pixel) {
  SpriteImage image;
  image.width = width;
  image.height = height;
  image.pixels.resize(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.pixels[static_cast<size_t>(y) * width + x] = pixel(x, y);
  return image;
}

SpriteImage RecordImage(const std::vector<uint8_t>& block, int record) {
  return MakeImage(kSide, kSide, [&](int x, int y) { return SourcePixel(block, record, x, y); });
}

// The file's mouse frames face left; the other headings are mirrored and turned copies.
SpriteImage TurnedMouseFrame(const std::vector<uint8_t>& block, int record, int heading) {
  // Each case maps a target pixel back to its source. The leading edge, source column 0, lands at
  // x = 15 for heading 2, y = 0 for heading 3 and y = 15 for heading 4: right, up and down.
  return MakeImage(kSide, kSide, [&](int x, int y) {
    switch (heading) {
      case 2:
        return SourcePixel(block, record, 15 - x, y);
      case 3:
        return SourcePixel(block, record, y, 15 - x);
      default:
        return SourcePixel(block, record, 15 - y, 15 - x);
    }
  });
}

}  // namespace

int TileRecordOfLevel(int level) {
  return level <= 1 ? kLevelOneTileRecord : level + 16;
}

std::vector<uint8_t> ReadSpriteFile(platform::Pc& pc, int part, int level) {
  // Part 0 treats the whole block as one record of 39 * 256 = 9984 bytes, so a single Read fetches
  // it; otherwise a record is one picture, the unit in which the Seek below counts.
  const size_t record_size =
      part == 0 ? static_cast<size_t>(kSpriteRecordSize) * kSpriteRecordsRead : kSpriteRecordSize;
  platform::RecordFile file(pc.files);
  file.Assign(kSpriteFileName);
  if (file.TryReset(record_size, platform::OpenMode::Read) != 0)
    pc.runtime.Halt(kSpriteFileMissing);
  std::vector<uint8_t> block(record_size);
  if (part != 0) file.Seek(TileRecordOfLevel(level));
  file.Read(block.data());
  file.Close();
  return block;
}

void BuildSprites(platform::Pc& pc, Images& images, const DisplayGeometry& display) {
  Images& im = images;
  const std::vector<uint8_t> block = ReadSpriteFile(pc, 0, 0);
  for (int d = 1; d <= 4; ++d) {
    im.MarkerImages[d] = RecordImage(block, kMarkerRecord + d - 1);
    im.HeadImages[d] = RecordImage(block, kHeadRecord + d - 1);
    im.EatingHeadImages[d] = RecordImage(block, kEatingHeadRecord + d - 1);
  }
  im.BodyImage = RecordImage(block, kBodyRecord);
  im.PoisonImage = RecordImage(block, kPoisonRecord);
  im.GoalImage = RecordImage(block, kGoalRecord);
  im.TreatImage = RecordImage(block, kTreatRecord);
  im.BonusImage = RecordImage(block, kBonusRecord);
  im.FoodImage = RecordImage(block, kFoodRecord);
  for (int level = 1; level <= 10; ++level)
    im.LevelTiles[level] = RecordImage(block, TileRecordOfLevel(level));
  for (int frame = 1; frame <= 8; ++frame) {
    const int record = kFirstMouseRecord + frame - 1;
    im.MouseFrames[1][frame] = RecordImage(block, record);
    for (int heading = 2; heading <= 4; ++heading)
      im.MouseFrames[heading][frame] = TurnedMouseFrame(block, record, heading);
  }
  // Both sets swap rows and columns: vertical strip 5 is row 4 of its record stood upright,
  // horizontal strip 5 is column 4 laid flat.
  for (int j = 1; j <= 16; ++j) {
    im.TrailStripsV[j] = MakeImage(
        1, kSide, [&](int, int y) { return SourcePixel(block, kStripsVRecord, y, j - 1); });
    im.TrailStripsH[j] = MakeImage(
        kSide, 1, [&](int x, int) { return SourcePixel(block, kStripsHRecord, j - 1, x); });
  }
  DrawStatusBarFrame(pc, display, images);
}

}  // namespace kroly
