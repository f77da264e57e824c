// Review tool: writes PNG contact sheets of the game's pictures so that they can be judged by eye.
// Usage: contact_sheet SPRITEFILE.ld OUTPUT_DIR
//   records.png  all 39 records at 4x: under the play palette, with the serpent colours faded by
//                hunger (24 idle moves), and in the eating flash
//   levels.png   each level's tile repeated 4 x 4 with the items, the mouse, the steering marker
//                and a serpent on it
//   title.png    the title lettering traced and filled under the title palette
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/level_palette.h"
#include "data/title_outline.h"
#include "hosts/png.h"

namespace {

constexpr int kSide = 16;
constexpr int kRecords = 39;

using Rgb = std::array<uint8_t, 3>;
using Palette = std::array<Rgb, 16>;  // 6-bit components
using Record = std::array<uint8_t, kSide * kSide>;

// The play screen's colours as the colour registers keep them (low 6 bits); colour 0 is black.
Palette LevelColours() {
  Palette p{};
  for (const kroly::PaletteEntry& e : kroly::LevelPalette())
    p[e.colour] = {static_cast<uint8_t>(e.red & 63), static_cast<uint8_t>(e.green & 63),
                   static_cast<uint8_t>(e.blue & 63)};
  return p;
}

Palette HungryPalette(int idle_moves) {
  Palette p = LevelColours();
  p[9] = {static_cast<uint8_t>(47 - idle_moves), static_cast<uint8_t>(idle_moves), 0};
  p[11] = {32, static_cast<uint8_t>(idle_moves), 0};
  return p;
}

Palette FlashPalette() {
  Palette p = LevelColours();
  p[9] = {60, 0, 0};
  p[10] = {125 & 63, 0, 0};
  p[11] = {125 & 63, 0, 0};
  return p;
}

// The title screen after the fade-in; colour 4 is the outline.
Palette TitlePalette() {
  Palette p{};
  p[5] = {60, 15, 0};
  p[3] = {45, 0, 0};
  p[2] = {55, 0, 0};
  p[6] = {60, 0, 0};
  p[7] = {60, 60, 60};
  p[8] = {30, 30, 0};
  p[9] = {0, 0, 30};
  p[10] = {8, 8, 8};
  p[14] = {60, 63, 10};
  p[4] = {252 & 63, 20, 20};
  return p;
}

// A canvas of palette indices; 255 marks the sheet's own grey background.
struct Canvas {
  int width, height;
  std::vector<uint8_t> pixels;
  Canvas(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h, 255) {}
  uint8_t& At(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

enum class Put { kCopy, kXor };

void DrawRecord(Canvas& c, const Record& r, int x0, int y0, Put mode = Put::kCopy) {
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      if (!c.Inside(x0 + x, y0 + y)) continue;
      uint8_t& p = c.At(x0 + x, y0 + y);
      const uint8_t v = r[y * kSide + x];
      p = (mode == Put::kXor && p < 16) ? static_cast<uint8_t>(p ^ v) : v;
    }
}

// The treat's sparkle as it looks after a few frames: the star's yellow tips over the red trail.
void DrawSparkle(Canvas& c, int x0, int y0) {
  static constexpr int kTrail[][2] = {{8, 6},  {9, 8}, {7, 9}, {6, 7},  {8, 5},  {10, 8},
                                      {7, 10}, {5, 7}, {8, 4}, {11, 8}, {7, 11}, {4, 7}};
  static constexpr int kTips[][2] = {{8, 3}, {12, 8}, {7, 12}, {3, 7}};
  for (const auto& p : kTrail) c.At(x0 + p[0], y0 + p[1]) = 10;
  for (const auto& p : kTips) c.At(x0 + p[0], y0 + p[1]) = 14;
}

// Scales the canvas up and looks each index up in the palette it was drawn for.
bool WriteCanvas(const std::string& path, const Canvas& c, const std::vector<Palette>& bands,
                 int band_height, int scale) {
  const int w = c.width * scale, h = c.height * scale;
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int cy = y / scale;
      const uint8_t v = c.pixels[static_cast<size_t>(cy) * c.width + x / scale];
      const Palette& pal = bands[std::min<size_t>(cy / band_height, bands.size() - 1)];
      Rgb out = v < 16 ? Rgb{static_cast<uint8_t>(pal[v][0] * 255 / 63),
                             static_cast<uint8_t>(pal[v][1] * 255 / 63),
                             static_cast<uint8_t>(pal[v][2] * 255 / 63)}
                       : Rgb{48, 48, 56};
      std::copy(out.begin(), out.end(), &rgb[(static_cast<size_t>(y) * w + x) * 3]);
    }
  return hosts::WritePng(path, rgb, w, h);
}

bool WriteRecordSheet(const std::string& path, const std::vector<Record>& records) {
  constexpr int kPerRow = 13, kGap = 4;
  const int rows = (kRecords + kPerRow - 1) / kPerRow;
  const int band = rows * (kSide + kGap) + kGap * 2;
  Canvas c(kPerRow * (kSide + kGap) + kGap, band * 3);
  for (int b = 0; b < 3; ++b)
    for (int i = 0; i < kRecords; ++i)
      DrawRecord(c, records[i], kGap + (i % kPerRow) * (kSide + kGap),
                 b * band + kGap + (i / kPerRow) * (kSide + kGap));
  return WriteCanvas(path, c, {LevelColours(), HungryPalette(24), FlashPalette()}, band, 4);
}

// One level: its tile 4 x 4 with everything that can lie or move on it.
void DrawLevelPanel(Canvas& c, const std::vector<Record>& r, int level, int x0, int y0) {
  const Record& tile = r[level == 1 ? 35 : level + 16];
  for (int ty = 0; ty < 4; ++ty)
    for (int tx = 0; tx < 4; ++tx) DrawRecord(c, tile, x0 + tx * kSide, y0 + ty * kSide);
  auto cell = [&](int col, int row) {
    return std::array<int, 2>{x0 + col * kSide, y0 + row * kSide};
  };
  const std::array<std::pair<int, std::array<int, 2>>, 5> items = {
      {{13, cell(0, 0)}, {17, cell(1, 0)}, {15, cell(2, 0)}, {16, cell(3, 0)}, {14, cell(3, 3)}}};
  for (const auto& [record, at] : items) DrawRecord(c, r[record], at[0], at[1]);
  DrawSparkle(c, cell(2, 0)[0], cell(2, 0)[1]);
  // Two cells of brick wall, in the pattern and colour the levels use.
  static constexpr uint8_t kBricks[8] = {0xFE, 0xFE, 0xFE, 0x00, 0xEF, 0xEF, 0xEF, 0x00};
  for (int col : {1, 2})
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) {
        const auto [cx, cy] = cell(col, 3);
        c.At(cx + x, cy + y) = (kBricks[(cy + y) % 8] >> (7 - (cx + x) % 8)) & 1 ? 8 : 0;
      }
  // A serpent coming from below, turning right, head facing right.
  DrawRecord(c, r[12], cell(0, 3)[0], cell(0, 3)[1]);
  DrawRecord(c, r[12], cell(0, 2)[0], cell(0, 2)[1]);
  DrawRecord(c, r[12], cell(1, 2)[0], cell(1, 2)[1]);
  DrawRecord(c, r[5], cell(2, 2)[0], cell(2, 2)[1]);
  // The roaming mouse halfway between two cells, and the marker laid over the tile.
  DrawRecord(c, r[27 + 3], cell(1, 1)[0] + 8, cell(1, 1)[1]);
  DrawRecord(c, r[0], cell(0, 1)[0], cell(0, 1)[1], Put::kXor);
  DrawRecord(c, r[2], cell(3, 1)[0], cell(3, 1)[1], Put::kXor);
}

bool WriteLevelSheet(const std::string& path, const std::vector<Record>& records) {
  constexpr int kPanel = 4 * kSide, kGap = 6;
  Canvas c(5 * (kPanel + kGap) + kGap, 2 * (kPanel + kGap) + kGap);
  for (int level = 1; level <= 10; ++level)
    DrawLevelPanel(c, records, level, kGap + ((level - 1) % 5) * (kPanel + kGap),
                   kGap + ((level - 1) / 5) * (kPanel + kGap));
  return WriteCanvas(path, c, {LevelColours()}, c.height, 3);
}

// Traces every outline as the intro does, pixel by pixel, then floods each seed.
bool WriteTitleSheet(const std::string& path) {
  Canvas c(640, 170);
  std::fill(c.pixels.begin(), c.pixels.end(), 0);
  for (const kroly::LetterOutline& letter : kroly::TitleOutline) {
    for (int j = 0; j + 1 < kroly::kOutlineEntries && letter[j + 1].mode != kroly::kOutlineEnd;
         ++j) {
      int x = letter[j].x, y = letter[j].y;
      const int nx = letter[j + 1].x, ny = letter[j + 1].y;
      const int dx = letter[j].mode == kroly::kOutlineVertical ? 0 : (nx > x ? 1 : -1);
      const int dy = letter[j].mode == kroly::kOutlineHorizontal ? 0 : (ny > y ? 1 : -1);
      for (int guard = 0; guard < 1000; ++guard) {
        if (c.Inside(x, y)) c.At(x, y) = kroly::kTitleOutlineColour;
        x += dx;
        y += dy;
        if (x == nx + dx && y == ny + dy) break;
      }
    }
  }
  for (const kroly::FillSeed& seed : kroly::TitleFillSeeds) {
    std::vector<std::array<int, 2>> todo = {{seed.x, seed.y}};
    while (!todo.empty()) {
      auto [x, y] = todo.back();
      todo.pop_back();
      if (!c.Inside(x, y) || c.At(x, y) == kroly::kTitleOutlineColour || c.At(x, y) == seed.colour)
        continue;
      c.At(x, y) = seed.colour;
      todo.insert(todo.end(), {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}});
    }
  }
  return WriteCanvas(path, c, {TitlePalette()}, c.height, 2);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: contact_sheet SPRITEFILE.ld OUTPUT_DIR\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::vector<Record> records(kRecords);
  for (Record& r : records) in.read(reinterpret_cast<char*>(r.data()), kSide * kSide);
  if (!in) {
    std::fprintf(stderr, "contact_sheet: %s does not hold %d records\n", argv[1], kRecords);
    return 1;
  }
  const std::filesystem::path dir = argv[2];
  std::filesystem::create_directories(dir);
  const bool ok = WriteRecordSheet(dir / "records.png", records) &&
                  WriteLevelSheet(dir / "levels.png", records) &&
                  WriteTitleSheet(dir / "title.png");
  if (!ok) std::fprintf(stderr, "contact_sheet: cannot write into %s\n", argv[2]);
  return ok ? 0 : 1;
}
