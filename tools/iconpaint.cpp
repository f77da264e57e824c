// Paints the desktop icons from the serpent's head picture (facing right, under the play
// palette), every pixel a square block, on a transparent ground.
// Usage: iconpaint OUTPUT_DIR SIZE...   writes OUTPUT_DIR/SIZE/kroly.png for each SIZE, a
// multiple of 16
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "data/head_bitmaps.h"
#include "data/level_palette.h"
#include "hosts/png.h"

namespace {

constexpr int kSide = 16;
constexpr int kFacingRight = 1;

std::vector<uint8_t> PaintHead(int size) {
  std::array<std::array<uint8_t, 4>, 17> colours{};  // colour 0 black, 16 transparent
  colours[0] = {0, 0, 0, 255};
  for (const kroly::PaletteEntry& e : kroly::LevelPalette()) {
    // The colour registers keep 6 bits; widened to 8 as the screen shows them.
    auto widen = [](uint8_t v) { return static_cast<uint8_t>((v & 63) * 255 / 63); };
    colours[e.colour] = {widen(e.red), widen(e.green), widen(e.blue), 255};
  }
  const kroly::HeadBitmap& head = kroly::HeadBitmaps()[kFacingRight];
  const int block = size / kSide;
  std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const auto& c = colours[head[(y / block) * kSide + x / block]];
      std::copy(c.begin(), c.end(), rgba.begin() + (static_cast<ptrdiff_t>(y) * size + x) * 4);
    }
  return rgba;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: iconpaint OUTPUT_DIR SIZE...\n");
    return 2;
  }
  for (int i = 2; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    if (size < kSide || size % kSide != 0) {
      std::fprintf(stderr, "iconpaint: %s is not a multiple of %d\n", argv[i], kSide);
      return 2;
    }
    const std::filesystem::path dir = std::filesystem::path(argv[1]) / argv[i];
    std::filesystem::create_directories(dir);
    if (!hosts::WriteRgbaPng((dir / "kroly.png").string(), PaintHead(size), size, size)) {
      std::fprintf(stderr, "iconpaint: cannot write %s\n", (dir / "kroly.png").c_str());
      return 1;
    }
  }
  return 0;
}
