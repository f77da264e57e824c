// The title lettering: the outlines must obey the tracer's rules (or the intro never ends) and
// the flood fills must stay inside their letters (or they flood the whole screen).
#include "data/title_outline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/graph.h"
#include "platform/screen.h"

namespace {

using kroly::FillSeed;
using kroly::LetterOutline;
using kroly::OutlineVertex;
using kroly::TitleFillSeeds;
using kroly::TitleLetterCells;
using kroly::TitleOutline;

// These match the 640x480 mode the graphics kernel test sets up, so both kinds of check cover the
// same area.
constexpr int kWidth = 640, kHeight = 480;
constexpr uint8_t kOutline = kroly::kTitleOutlineColour;

// A plain picture with one byte per pixel, starting as colour 0. At does no range check, and x =
// 640 in row 0 would land on the first pixel of row 1, so callers ask Inside first unless the
// point is known to be in range.
struct Frame {
  std::vector<uint8_t> pixels = std::vector<uint8_t>(kWidth * kHeight, 0);
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < kWidth && y < kHeight; }
  uint8_t& At(int x, int y) { return pixels[y * kWidth + x]; }
};

int VertexCount(const LetterOutline& letter) {
  // The entry limit is tested before the mode, so a list without a closing entry gives
  // kOutlineEntries and nothing is read past its end.
  int n = 0;
  while (n < kroly::kOutlineEntries && letter[n].mode != kroly::kOutlineEnd) ++n;
  return n;
}

// All four edges belong to the cell. The letters differ in their columns but share the rows from
// kTitleTop to kTitleBottom.
bool InCell(int letter, int x, int y) {
  return x >= TitleLetterCells[letter].left && x <= TitleLetterCells[letter].right &&
         y >= kroly::kTitleTop && y <= kroly::kTitleBottom;
}

bool OnSegment(const OutlineVertex& p, const OutlineVertex& a, const OutlineVertex& b) {
  // The longer side gives the number of steps, and each coordinate then moves by -1, 0 or 1. From
  // (10,20) to (13,17) that is 3 steps through (11,19) and (12,18). The ends must differ, as steps
  // is the divisor.
  const int steps = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
  for (int k = 0; k <= steps; ++k)
    if (a.x + (b.x - a.x) / steps * k == p.x && a.y + (b.y - a.y) / steps * k == p.y) return true;
  return false;
}

// Plots the letter as the intro does: from each vertex, step by step, until the step after the
// next vertex. Returns the plotted points; a segment that misses its end is cut off and reported.
std::vector<std::array<int, 2>> TraceLetter(const LetterOutline& letter, std::string& fault) {
  std::vector<std::array<int, 2>> plotted;
  // A segment needs a successor, so the last vertex is only an end point and its mode is not used
  // here.
  for (int j = 0; j + 1 < VertexCount(letter); ++j) {
    int x = letter[j].x, y = letter[j].y;
    const int nx = letter[j + 1].x, ny = letter[j + 1].y;
    // The mode alone decides which coordinate stands still, and a diagonal moves both. A mode that
    // does not fit the next vertex therefore steers the trace past it.
    const int dx = letter[j].mode == kroly::kOutlineVertical ? 0 : (nx > x ? 1 : -1);
    const int dy = letter[j].mode == kroly::kOutlineHorizontal ? 0 : (ny > y ? 1 : -1);
    for (int step = 0;; ++step) {
      // A straight line across the frame has at most 640 points, so a longer one has missed its
      // end. The letter's remaining segments are then not traced.
      if (step > kWidth) {
        fault = "segment " + std::to_string(j + 1) + " never reaches its end";
        return plotted;
      }
      plotted.push_back({x, y});
      x += dx;
      y += dy;
      // The test comes after the move and looks one step beyond the end, so the end itself is
      // plotted. A horizontal segment from x = 10 to 12 plots 10, 11 and 12 and stops at 13. A
      // corner shared by two segments is plotted twice.
      if (x == nx + dx && y == ny + dy) break;
    }
  }
  return plotted;
}

Frame TraceAll() {
  Frame frame;
  // Faults and points off the frame are dropped here, because TracingEndsAndStaysInTheLetterCell
  // reports them.
  for (const LetterOutline& letter : TitleOutline) {
    std::string fault;
    for (const auto& [x, y] : TraceLetter(letter, fault))
      if (frame.Inside(x, y)) frame.At(x, y) = kOutline;
  }
  return frame;
}

// Four-connected fill bounded by the outline colour; returns the filled points.
std::vector<std::array<int, 2>> Flood(Frame& frame, int x0, int y0, uint8_t colour) {
  std::vector<std::array<int, 2>> filled, todo = {{x0, y0}};
  while (!todo.empty()) {
    const auto [x, y] = todo.back();
    todo.pop_back();
    // Points are tested when they are taken from the list, not when they are added. A point queued
    // by several neighbours is thus filled and returned once. Inside must come first, since
    // neighbours can lie off the frame.
    if (!frame.Inside(x, y) || frame.At(x, y) == kOutline || frame.At(x, y) == colour) continue;
    frame.At(x, y) = colour;
    filled.push_back({x, y});
    todo.insert(todo.end(), {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}});
  }
  return filled;
}

// Looks at the column only, so a point above or below the lettering still gets a letter. A column
// between two cells gives -1.
int LetterAt(int x) {
  for (int k = 0; k < 5; ++k)
    if (x >= TitleLetterCells[k].left && x <= TitleLetterCells[k].right) return k;
  return -1;
}

TEST(TitleOutline, EveryLetterIsAClosedListOfStraightSegmentsInItsCell) {
  for (int k = 0; k < 5; ++k) {
    SCOPED_TRACE("letter " + std::to_string(k + 1));
    const LetterOutline& letter = TitleOutline[k];
    const int n = VertexCount(letter);
    // With at least three vertices, the closing check below has an earlier segment to compare the
    // last vertex with.
    ASSERT_GE(n, 3);
    ASSERT_LE(n, 29) << "the 30th entry is the closing mode 0";
    for (int e = n; e < kroly::kOutlineEntries; ++e)
      EXPECT_TRUE(letter[e].x == 0 && letter[e].y == 0 && letter[e].mode == 0) << "entry " << e;
    for (int j = 0; j < n; ++j) {
      const OutlineVertex& v = letter[j];
      EXPECT_TRUE(v.mode >= kroly::kOutlineHorizontal && v.mode <= kroly::kOutlineDiagonal)
          << "vertex " << j;
      EXPECT_TRUE(InCell(k, v.x, v.y)) << "vertex " << j << " at " << v.x << "," << v.y;
      if (j + 1 == n) break;
      const int dx = letter[j + 1].x - v.x, dy = letter[j + 1].y - v.y;
      EXPECT_TRUE(dx != 0 || dy != 0) << "segment " << j << " has no length";
      // A segment has to reach the next vertex in whole steps of its mode. On a diagonal,
      // differences of 5 and -5 meet, while 5 and 4 would pass the vertex by.
      switch (v.mode) {
        case kroly::kOutlineHorizontal:
          EXPECT_EQ(dy, 0) << "segment " << j;
          break;
        case kroly::kOutlineVertical:
          EXPECT_EQ(dx, 0) << "segment " << j;
          break;
        default:
          EXPECT_EQ(std::abs(dx), std::abs(dy)) << "segment " << j;
          break;
      }
    }
    const OutlineVertex& last = letter[n - 1];
    bool closed = false;
    // The last vertex may close the outline anywhere on an earlier segment, not just at the first
    // vertex. The segment that ends in it is left out, because it would always match: with n = 5,
    // segments 0 to 2 are tried and 3 is not.
    for (int j = 0; j + 2 < n; ++j) closed |= OnSegment(last, letter[j], letter[j + 1]);
    EXPECT_TRUE(closed) << "the last vertex must close the outline";
  }
}

TEST(TitleOutline, TracingEndsAndStaysInTheLetterCell) {
  for (int k = 0; k < 5; ++k) {
    std::string fault;
    const auto plotted = TraceLetter(TitleOutline[k], fault);
    EXPECT_EQ(fault, "") << "letter " << k + 1;
    int outside = 0;
    for (const auto& [x, y] : plotted) outside += !InCell(k, x, y);
    EXPECT_EQ(outside, 0) << "letter " << k + 1;
  }
}

TEST(TitleOutline, EachSeedFillsOneRegionInsideItsLetterAndNoRegionIsLeftOut) {
  // All seeds fill the same frame, so a second seed in a region that is already coloured finds a
  // pixel other than 0 and fails.
  Frame frame = TraceAll();
  std::array<int, 5> regions{};
  for (const FillSeed& seed : TitleFillSeeds) {
    SCOPED_TRACE("seed " + std::to_string(seed.x) + "," + std::to_string(seed.y));
    const int letter = LetterAt(seed.x);
    ASSERT_GE(letter, 0) << "the seed lies between the letter cells";
    ASSERT_EQ(frame.At(seed.x, seed.y), 0) << "the seed is on an outline or in a filled region";
    int leaked = 0;
    for (const auto& [x, y] : Flood(frame, seed.x, seed.y, seed.colour))
      leaked += !InCell(letter, x, y);
    EXPECT_EQ(leaked, 0) << "the fill runs out of its letter";
    ++regions[letter];
  }
  for (int k = 0; k < 5; ++k) EXPECT_GE(regions[k], 1) << "letter " << k + 1 << " stays empty";
  // Whatever the outside fill cannot reach and no seed has filled is an enclosed region without
  // a seed: it would stay black inside a coloured letter.
  Flood(frame, 0, kHeight - 1, 1);
  int unfilled = 0;
  // Outlines, seeded fills and the outside fill have all left a colour by now, so a remaining 0
  // belongs to an enclosed region that no seed reached.
  for (uint8_t p : frame.pixels) unfilled += p == 0;
  EXPECT_EQ(unfilled, 0);
}

// The same with the graphics kernel the intro draws with: nothing outside the letter cells and
// below the lettering may change, and every seed takes its colour.
TEST(TitleOutline, FillsOfTheGraphicsKernelStayInsideTheLetters) {
  platform::Screen screen;
  platform::Graph graph(screen, platform::Card::Vga);
  graph.InitGraph(platform::kDriverVga, platform::kModeVgaHigh);
  ASSERT_EQ(graph.GraphResult(), 0);
  graph.ClearDevice();
  for (const LetterOutline& letter : TitleOutline) {
    std::string fault;
    for (const auto& [x, y] : TraceLetter(letter, fault)) graph.PutPixel(x, y, kOutline);
  }
  for (const FillSeed& seed : TitleFillSeeds) {
    graph.SetFillStyle(platform::kSolidFill, seed.colour);
    // The fill is bounded by the outline colour alone, so all outlines have to be drawn before the
    // first seed.
    graph.FloodFill(seed.x, seed.y, kOutline);
    EXPECT_EQ(graph.GetPixel(seed.x, seed.y), seed.colour);
  }
  int touched_outside = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const int letter = LetterAt(x);
      // The check for -1 comes first, as InCell would otherwise index the cell table with it.
      if (letter < 0 || !InCell(letter, x, y)) touched_outside += screen.At(x, y) != 0;
    }
  EXPECT_EQ(touched_outside, 0);
}

TEST(TitleOutline, SeedsComeOuterLettersFirstEachInItsLettersColour) {
  constexpr int kRank[5] = {0, 1, 2, 1, 0};  // letters 1 and 5, then 2 and 4, then 3
  constexpr int kColour[5] = {3, 2, 5, 2, 3};
  int previous_rank = 0;
  for (const FillSeed& seed : TitleFillSeeds) {
    const int letter = LetterAt(seed.x);
    ASSERT_GE(letter, 0);
    // Ranks may repeat but not fall. Letters 1, 5, 1, 2, 4, 3 give 0, 0, 0, 1, 1, 2 and pass,
    // while 1, 2, 5 gives 0, 1, 0 and fails.
    EXPECT_GE(kRank[letter], previous_rank) << "seed of letter " << letter + 1 << " out of order";
    EXPECT_EQ(seed.colour, kColour[letter]) << "letter " << letter + 1;
    previous_rank = kRank[letter];
  }
}

}  // namespace
