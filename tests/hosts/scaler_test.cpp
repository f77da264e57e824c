// Scaling the picture to the window: even rows and columns at every size, and only what changed
// drawn again.
#include "hosts/scaler.h"

#include <gtest/gtest.h>

#include <map>

namespace hosts {
namespace {

// How many window lines show each source line alone, and how many mix two.
struct Coverage {
  std::map<int, int> pure;  // source line -> window lines
  int most_mixed_in_a_row = 0;
};

Coverage CoverageOf(const std::vector<AxisTap>& taps) {
  Coverage c;
  int mixed = 0;
  for (const AxisTap& t : taps) {
    if (t.weight == 0) {
      ++c.pure[t.source];
      mixed = 0;
    } else {
      c.most_mixed_in_a_row = std::max(c.most_mixed_in_a_row, ++mixed);
    }
  }
  return c;
}

TEST(Scaler, EveryLineComesOutEquallyThickWithAtMostOneMixedLineBetween) {
  struct Case {
    int source, target;
  };
  // 640 x 480 at whole multiples; the EGA screen's 350 lines and the text screen's 400 in the
  // default window and fullscreen on 16:9 screens; windows dragged to odd sizes.
  const Case cases[] = {{480, 960},  {640, 1280}, {480, 2160}, {350, 960},  {400, 960}, {350, 2160},
                        {350, 1080}, {640, 1440}, {640, 2880}, {480, 1000}, {350, 737}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.source << " -> " << c.target);
    const Scaling s = MakeScaling(c.source, c.source, {0, 0, c.target, c.target});
    const Coverage cov = CoverageOf(s.rows);
    ASSERT_EQ(static_cast<int>(cov.pure.size()), c.source) << "a line vanished";
    int least = c.target, most = 0;
    for (const auto& [line, count] : cov.pure) {
      least = std::min(least, count);
      most = std::max(most, count);
    }
    EXPECT_LE(most - least, 1);
    EXPECT_LE(cov.most_mixed_in_a_row, 1);
    if (c.target % c.source == 0) {
      EXPECT_EQ(least, c.target / c.source);
      EXPECT_EQ(most, least);
      EXPECT_EQ(cov.most_mixed_in_a_row, 0) << "whole multiples stay nearest-neighbour";
    }
  }
}

IndexFrame Picture(int width, int height) {
  IndexFrame f;
  f.width = width;
  f.height = height;
  f.index.assign(static_cast<size_t>(width) * height, 0);
  for (int i = 0; i < 16; ++i) f.colours[i] = static_cast<uint32_t>(i * 0x111111);
  return f;
}

TEST(Scaler, AMixedEdgePixelLiesBetweenItsNeighbours) {
  IndexFrame f = Picture(2, 1);
  f.index = {0, 15};
  f.colours[15] = 0xFFFFFF;
  const Scaling s = MakeScaling(2, 1, {0, 0, 5, 1});  // 2.5 window pixels each
  std::vector<uint32_t> out(5);
  ScaleArea(f, s, {0, 0, 5, 1}, reinterpret_cast<uint8_t*>(out.data()), 20, {});
  EXPECT_EQ(out[0], 0u);
  EXPECT_EQ(out[1], 0u);
  EXPECT_EQ(out[2], 0x7F7F7Fu);  // half of each
  EXPECT_EQ(out[3], 0xFFFFFFu);
  EXPECT_EQ(out[4], 0xFFFFFFu);
}

TEST(Scaler, OnlyWhatChangedIsFoundAndItsWindowPixelsCoverIt) {
  const IndexFrame before = Picture(640, 480);
  IndexFrame now = before;
  EXPECT_TRUE(ChangedRects(before, now).empty());

  // One cell of the playfield changes.
  for (int y = 100; y < 116; ++y)
    for (int x = 200; x < 216; ++x) now.index[y * 640 + x] = 5;
  auto rects = ChangedRects(before, now);
  ASSERT_EQ(rects.size(), 1u);
  const Rect r = rects[0];
  EXPECT_LE(r.x, 200);
  EXPECT_GE(r.x + r.w, 216);
  EXPECT_LE(r.y, 100);
  EXPECT_GE(r.y + r.h, 116);
  EXPECT_LE(r.w * r.h, 64 * 32) << "far more than the cell";

  // At 350 lines in 960 the window lines of the change, mixed edges included, are covered.
  const Scaling s = MakeScaling(640, 350, {0, 0, 1280, 960});
  const Rect t = TargetOf(s, {200, 100, 16, 16});
  for (int y = 0; y < 960; ++y) {
    const AxisTap row = s.rows[y];
    const bool shows = (row.source >= 100 && row.source < 116) ||
                       (row.weight > 0 && row.source + 1 >= 100 && row.source + 1 < 116);
    if (shows) {
      EXPECT_TRUE(y >= t.y && y < t.y + t.h) << "line " << y;
    }
  }

  // A colour that changes redraws where it is shown, and nothing where it is not.
  IndexFrame recoloured = now;
  recoloured.colours[9] = 0xABCDEF;
  EXPECT_TRUE(ChangedRects(now, recoloured).empty());
  recoloured.colours[5] = 0xABCDEF;
  rects = ChangedRects(now, recoloured);
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ(rects[0].x, r.x);
  EXPECT_EQ(rects[0].y, r.y);

  // Another size of picture (the EGA screen after the VGA one) is all new.
  rects = ChangedRects(before, Picture(640, 350));
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ(rects[0].h, 350);
}

}  // namespace
}  // namespace hosts
