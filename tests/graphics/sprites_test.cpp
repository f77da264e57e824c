// The sprite file and the images built from it.
#include "graphics/sprites.h"

#include "tests/support/game_fixture.h"
#include "program/program.h"

namespace {

using kroly_test::Fixture;
using kroly_test::FixturePixel;
using kroly_test::Options;
using kroly_test::StopOf;

// Pixels are stored row by row, so x 3, y 2 of a 16-wide image is index 35. at() throws for an
// index past the end of the buffer, so an image with too few pixels fails the test instead of
// reading stray memory.
uint8_t ImagePixel(const platform::Image& image, int x, int y) {
  return image.pixels.at(static_cast<size_t>(y) * image.width + x);
}

// The size is asserted first, because ImagePixel steps by the image's own width. A failed ASSERT
// leaves only this helper, so the calling test goes on with its next record.
void ExpectRecord(const platform::Image& image, int record) {
  ASSERT_EQ(image.width, 16);
  ASSERT_EQ(image.height, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      ASSERT_EQ(ImagePixel(image, x, y), FixturePixel(record, x, y)) << "record " << record;
}

TEST(Sprites, EveryRecordBecomesItsImage) {
  Fixture f;
  f.StartUp();
  const auto& im = f.game.images;
  // Headings count from 1 and records from 0. Markers take records 0 to 3, heads 4 to 7 and eating
  // heads 8 to 11, so heading 1 uses records 0, 4 and 8.
  for (int d = 1; d <= 4; ++d) {
    ExpectRecord(im.MarkerImages[d], d - 1);
    ExpectRecord(im.HeadImages[d], 3 + d);
    ExpectRecord(im.EatingHeadImages[d], 7 + d);
  }
  ExpectRecord(im.BodyImage, 12);
  ExpectRecord(im.PoisonImage, 13);
  ExpectRecord(im.GoalImage, 14);
  ExpectRecord(im.TreatImage, 15);
  ExpectRecord(im.BonusImage, 16);
  ExpectRecord(im.FoodImage, 17);
  // Level 1's tile stands apart at record 35, while levels 2 to 10 follow in order at 18 to 26.
  // The mouse frames take 27 to 34 between them.
  ExpectRecord(im.LevelTiles[1], 35);
  for (int level = 2; level <= 10; ++level) ExpectRecord(im.LevelTiles[level], level + 16);
  for (int frame = 1; frame <= 8; ++frame) ExpectRecord(im.MouseFrames[1][frame], 26 + frame);
}

TEST(Sprites, MouseFramesAreMirroredAndTurnedForTheOtherHeadings) {
  Fixture f;
  f.StartUp();
  const auto& frames = f.game.images.MouseFrames;
  for (int frame = 1; frame <= 8; ++frame) {
    const int record = 26 + frame;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        // Heading 2 is the mirror image, left for right. Heading 3 is a quarter turn clockwise:
        // source pixel (sx, sy) lands at (15 - sy, sx). Heading 4 is heading 3 flipped top to
        // bottom, so the same pixel lands at (15 - sy, 15 - sx).
        ASSERT_EQ(ImagePixel(frames[2][frame], x, y), FixturePixel(record, 15 - x, y));
        ASSERT_EQ(ImagePixel(frames[3][frame], x, y), FixturePixel(record, y, 15 - x));
        ASSERT_EQ(ImagePixel(frames[4][frame], x, y), FixturePixel(record, 15 - y, 15 - x));
      }
    // The source's top-left pixel lands top right, top right, bottom right.
    const uint8_t corner = FixturePixel(record, 0, 0);
    EXPECT_EQ(ImagePixel(frames[2][frame], 15, 0), corner);
    EXPECT_EQ(ImagePixel(frames[3][frame], 15, 0), corner);
    EXPECT_EQ(ImagePixel(frames[4][frame], 15, 15), corner);
  }
}

TEST(Sprites, TrailStripsAreRowsStoodUpAndColumnsLaidFlat) {
  Fixture f;
  f.StartUp();
  const auto& im = f.game.images;
  for (int j = 1; j <= 16; ++j) {
    ASSERT_EQ(im.TrailStripsV[j].width, 1);
    ASSERT_EQ(im.TrailStripsV[j].height, 16);
    ASSERT_EQ(im.TrailStripsH[j].width, 16);
    ASSERT_EQ(im.TrailStripsH[j].height, 1);
    for (int i = 0; i < 16; ++i) {
      // Strips count from 1, rows and columns from 0. Vertical strip 5 is row 4 of record 37, read
      // left to right and stood up; horizontal strip 5 is column 4 of record 36, laid flat.
      ASSERT_EQ(ImagePixel(im.TrailStripsV[j], 0, i), FixturePixel(37, i, j - 1));
      ASSERT_EQ(ImagePixel(im.TrailStripsH[j], i, 0), FixturePixel(36, j - 1, i));
    }
  }
}

TEST(Sprites, EachLevelReadsItsTileRecord) {
  // Level 1 is the exception to the rule record = level + 16; 2 and 10 are the two ends of the
  // range that follows it.
  const std::pair<int, int> cases[] = {{1, 35}, {2, 18}, {10, 26}};
  for (auto [level, record] : cases) {
    Fixture f;
    f.game.state.Level = static_cast<uint8_t>(level);
    const auto block = kroly::ReadSpriteFile(f.game.pc, 1, f.game.state.Level);
    ASSERT_EQ(block.size(), 256u);
    // Byte 17 is 1 * 16 + 1, the pixel at x 1, y 1.
    EXPECT_EQ(block[17], FixturePixel(record, 1, 1)) << "level " << level;
  }
}

TEST(Sprites, AFileOfExactlyThirtyNineRecordsIsComplete) {
  Options o;
  o.sprite_records = 39;
  Fixture f(o);
  EXPECT_EQ(kroly::ReadSpriteFile(f.game.pc, 0, f.game.state.Level).size(), 39u * 256u);
}

TEST(Sprites, AShortFileIsARunTimeIOErrorNotTheMissingFileExit) {
  Options o;
  // One record fewer than the 39 that the test above accepts.
  o.sprite_records = 38;
  Fixture f(o);
  const auto stop = StopOf([&] { kroly::BuildSprites(f.game.pc, f.game.images, f.game.display); });
  EXPECT_TRUE(stop.runtime_error);
  EXPECT_EQ(stop.exit_code, platform::kDiskReadError);
}

TEST(Sprites, AMissingFileStopsWithExitCodeEighteenAndItsMessage) {
  Options o;
  o.sprite_records = 0;
  Fixture f(o);
  const int code = f.pc.runtime.Run([&] { kroly::RunGame(f.game); });
  EXPECT_EQ(code, 18);
  EXPECT_EQ(f.pc.screen.mode, platform::VideoMode::Text);
  // rfind with position 0 can match only at the start, so a result of 0 means that the transcript
  // begins with the message.
  EXPECT_EQ(f.pc.text.Transcript().rfind(
                "Kann die Datei \"Kroly_fg.ld\" nicht laden --> Programm abgebrochen !", 0),
            0u);
  EXPECT_FALSE(f.game.timer.installed);
  EXPECT_EQ(f.pc.keyboard.typematic(), kroly::kTypematicNormal);  // given back on an AT
}

}  // namespace
