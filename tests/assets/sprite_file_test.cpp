// The sprite file: its layout, and the colours each picture may use given what the game does to
// the palette while it runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <set>
#include <string>

#include "data/head_bitmaps.h"
#include "tests/assets/asset_files.h"

namespace {

using assets_test::kRecords;
using assets_test::kSide;
using assets_test::Pixel;
using assets_test::ReadSpriteRecords;
using assets_test::Record;

constexpr int kFirstMarker = 0, kFirstHead = 4, kFirstEatingHead = 8, kBody = 12, kTreat = 15,
              kBonus = 16, kFirstTile = 18, kLastTile = 26, kFirstMouseFrame = 27,
              kLevelOneTile = 35, kTrailH = 36, kTrailV = 37;

std::bitset<16> ColoursOf(const Record& r) {
  std::bitset<16> used;
  for (uint8_t v : r) used.set(v & 15);
  return used;
}

std::bitset<16> Colours(std::initializer_list<int> list) {
  std::bitset<16> set;
  for (int c : list) set.set(c);
  return set;
}

bool IsSerpentPicture(int n) {
  return (n >= kFirstHead && n <= kBody) || n == kTrailH || n == kTrailV;
}
bool IsTile(int n) {
  return (n >= kFirstTile && n <= kLastTile) || n == kLevelOneTile;
}

TEST(SpriteFile, HoldsExactlyTheRecordsTheGameReads) {
  const std::vector<uint8_t> bytes = assets_test::ReadAsset("kroly_fg.ld");
  EXPECT_EQ(bytes.size(), 9984u);
  EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b < 16; }))
      << "every byte is a palette index";
}

// Colours 9 to 11 fade with hunger and flash at every meal, colour 12 tints with the bonus, and
// colours 1 to 3 blink at the level's end: each may only appear where that is meant.
TEST(SpriteFile, EveryPictureKeepsToTheColoursItsRoleAllows) {
  const std::vector<Record> records = ReadSpriteRecords();
  ASSERT_EQ(records.size(), static_cast<size_t>(kRecords));
  const std::bitset<16> serpent = Colours({0, 9, 10, 11, 15});
  const std::bitset<16> quiet = Colours({0, 1, 2, 3, 4});
  for (int n = 0; n < kRecords; ++n) {
    const std::bitset<16> used = ColoursOf(records[n]);
    SCOPED_TRACE("record " + std::to_string(n));
    if (IsSerpentPicture(n)) {
      EXPECT_EQ((used & ~serpent).none(), true) << "serpent pictures use 0, 9, 10, 11, 15 only";
    } else if (IsTile(n)) {
      EXPECT_EQ((used & ~quiet).none(), true) << "background tiles stay in the dark colours";
    } else {
      EXPECT_FALSE(used[9] || used[11]) << "only the serpent fades and flashes";
      EXPECT_TRUE(!used[10] || n == kTreat) << "colour 10 belongs to the serpent and the sparkle";
      EXPECT_TRUE(!used[12] || n == kBonus) << "colour 12 is the bonus's changing tint";
    }
  }
  EXPECT_TRUE(ColoursOf(records[kBonus])[12]);
  EXPECT_TRUE(ColoursOf(records[kBody])[9]);
}

// The sparkle paints its trail in colour 10; the treat carries that colour at those very points
// so that the trail never leaves a mark on it.
TEST(SpriteFile, TreatCarriesTheSparkleTrail) {
  const Record treat = ReadSpriteRecords().at(kTreat);
  std::set<std::pair<int, int>> trail = {{7, 0}, {15, 7}, {8, 15}, {0, 8}};
  for (int k = 1; k <= 6; ++k) {
    trail.insert({8, 7 - k});
    trail.insert({8 + k, 8});
    trail.insert({7, 8 + k});
    trail.insert({7 - k, 7});
  }
  for (const auto& [x, y] : trail) EXPECT_EQ(Pixel(treat, x, y), 10) << x << "," << y;
}

int SerpentPixelsOnEdge(const Record& r, int edge) {  // edge: 1 left, 2 right, 3 top, 4 bottom
  int count = 0;
  for (int i = 0; i < kSide; ++i) {
    const int x = edge == 1 ? 0 : edge == 2 ? kSide - 1 : i;
    const int y = edge == 3 ? 0 : edge == 4 ? kSide - 1 : i;
    count += Pixel(r, x, y) != 0;
  }
  return count;
}

// Heads come in the order left, right, up, down; each one's neck is the edge facing away from
// where it looks, and that is where it meets the body.
TEST(SpriteFile, HeadsJoinTheBodyOppositeTheirDirection) {
  const std::vector<Record> records = ReadSpriteRecords();
  constexpr int kNeckEdge[4] = {2, 1, 4, 3};
  for (int first : {kFirstHead, kFirstEatingHead}) {
    for (int d = 0; d < 4; ++d) {
      const Record& head = records[first + d];
      for (int edge = 1; edge <= 4; ++edge) {
        if (edge == kNeckEdge[d]) continue;
        EXPECT_GT(SerpentPixelsOnEdge(head, kNeckEdge[d]), SerpentPixelsOnEdge(head, edge))
            << "record " << first + d << ", edge " << edge;
      }
    }
  }
  for (int edge = 1; edge <= 4; ++edge)
    EXPECT_GE(SerpentPixelsOnEdge(records[kBody], edge), 6) << "the body joins on every side";
}

// The moving head is drawn over the resting one at every step, so the two must be the same
// picture: the resting head is the built-in one on black.
TEST(SpriteFile, RestingHeadsAreTheMovingHeadsOnBlack) {
  const std::vector<Record> records = ReadSpriteRecords();
  for (int d = 0; d < 4; ++d) {
    Record expected;
    const kroly::HeadBitmap& bitmap = kroly::HeadBitmaps()[d];
    std::transform(bitmap.begin(), bitmap.end(), expected.begin(),
                   [](uint8_t v) { return v == kroly::kTransparent ? 0 : v; });
    EXPECT_EQ(records[kFirstHead + d], expected) << "direction " << d + 1;
  }
}

Record TurnClockwise(const Record& r) {
  Record out;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) out[y * kSide + x] = Pixel(r, y, kSide - 1 - x);
  return out;
}

int WidestRow(const Record& r) {
  int best = 0, widest = -1;
  for (int y = 0; y < kSide; ++y) {
    int width = 0;
    for (int x = 0; x < kSide; ++x) width += Pixel(r, x, y) != 0;
    if (width > widest) best = y, widest = width;
  }
  return best;
}

// Cell codes 16 to 19 mean up, right, down, left: each marker is the one before it turned a
// quarter clockwise, and the first points up.
TEST(SpriteFile, MarkersPointUpRightDownLeft) {
  const std::vector<Record> records = ReadSpriteRecords();
  EXPECT_LT(WidestRow(records[kFirstMarker]), kSide / 2) << "the arrow head is at the top";
  for (int k = 1; k < 4; ++k)
    EXPECT_EQ(records[kFirstMarker + k], TurnClockwise(records[kFirstMarker + k - 1])) << k;
}

TEST(SpriteFile, EveryLevelHasItsOwnTile) {
  const std::vector<Record> records = ReadSpriteRecords();
  std::vector<int> tiles = {kLevelOneTile};
  for (int n = kFirstTile; n <= kLastTile; ++n) tiles.push_back(n);
  for (size_t a = 0; a < tiles.size(); ++a)
    for (size_t b = a + 1; b < tiles.size(); ++b)
      EXPECT_NE(records[tiles[a]], records[tiles[b]]) << tiles[a] << " and " << tiles[b];
}

TEST(SpriteFile, MouseFrameChangesAtEveryStep) {
  const std::vector<Record> records = ReadSpriteRecords();
  for (int f = 1; f < 8; ++f)
    EXPECT_NE(records[kFirstMouseFrame + f], records[kFirstMouseFrame + f - 1]) << f;
}

}  // namespace
