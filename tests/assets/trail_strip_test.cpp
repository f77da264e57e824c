// The trail: while the head slides out of a cell, one strip per frame paints the line it has just
// uncovered. The strips are cut from records 36 and 37, and after the 16 frames of a move the cell
// left behind must show exactly the body picture, whichever way the head went.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "tests/assets/asset_files.h"

namespace {

using assets_test::kSide;
using assets_test::Pixel;
using assets_test::Record;

constexpr int kBody = 12, kTrailH = 36, kTrailV = 37;
constexpr uint8_t kUnpainted = 0xFF;

struct Move {
  const char* name;
  int target_dx, target_dy;    // the target cell relative to the head cell
  int frame_dx(int s) const {  // where the head is drawn at frame s, relative to the target
    return target_dx < 0 ? kSide - s : target_dx > 0 ? s - kSide : 0;
  }
  int frame_dy(int s) const { return target_dy < 0 ? kSide - s : target_dy > 0 ? s - kSide : 0; }
  int trail_dx, trail_dy;  // where the strip lies relative to the head frame
  bool vertical_strips;    // horizontal moves leave 1 x 16 strips
};

constexpr Move kMoves[] = {
    {"left", -kSide, 0, kSide, 0, true},
    {"right", kSide, 0, -1, 0, true},
    {"up", 0, -kSide, 0, kSide, false},
    {"down", 0, kSide, 0, -1, false},
};

// Strip j (1 to 16) as the image builder makes it: row j-1 of record 37 stood upright, or column
// j-1 of record 36 laid flat. Pixel i runs down or to the right.
uint8_t StripPixel(const std::vector<Record>& records, bool vertical, int j, int i) {
  return vertical ? Pixel(records[kTrailV], i, j - 1) : Pixel(records[kTrailH], j - 1, i);
}

bool Covers(int head_x, int head_y, int x, int y) {
  return x >= head_x && x < head_x + kSide && y >= head_y && y < head_y + kSide;
}

TEST(TrailStrips, PaintTheBodyPictureBehindTheHeadInEveryDirection) {
  const std::vector<Record> records = assets_test::ReadSpriteRecords();
  ASSERT_EQ(records.size(), static_cast<size_t>(assets_test::kRecords));
  constexpr int kCanvas = 3 * kSide, kHeadX = kSide, kHeadY = kSide;
  for (const Move& move : kMoves) {
    SCOPED_TRACE(move.name);
    std::array<uint8_t, kCanvas * kCanvas> canvas;
    canvas.fill(kUnpainted);
    const int target_x = kHeadX + move.target_dx, target_y = kHeadY + move.target_dy;
    int previous_x = kHeadX, previous_y = kHeadY;
    for (int s = 1; s <= kSide; ++s) {
      const int fx = target_x + move.frame_dx(s), fy = target_y + move.frame_dy(s);
      for (int i = 0; i < kSide; ++i) {
        const int x = fx + move.trail_dx + (move.vertical_strips ? 0 : i);
        const int y = fy + move.trail_dy + (move.vertical_strips ? i : 0);
        ASSERT_TRUE(Covers(kHeadX, kHeadY, x, y)) << "frame " << s << ": strip outside the cell";
        ASSERT_FALSE(Covers(fx, fy, x, y)) << "frame " << s << ": strip under the head";
        ASSERT_TRUE(Covers(previous_x, previous_y, x, y))
            << "frame " << s << ": strip not on the line the head just left";
        canvas[y * kCanvas + x] = StripPixel(records, move.vertical_strips, s, i);
      }
      previous_x = fx, previous_y = fy;
    }
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x)
        EXPECT_EQ(canvas[(kHeadY + y) * kCanvas + kHeadX + x], Pixel(records[kBody], x, y))
            << "cell pixel " << x << "," << y;
  }
}

}  // namespace
