// The sprite file the tests use instead of the game's own: every picture a pattern of its own,
// so that a test (or a screenshot) tells which picture lies where and where each pixel went.
// Record n has pixel (column c, row r) = FixturePixel(n, c, r).
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/graph.h"

namespace kroly_test {

constexpr int kFixtureRecords = 39;

inline uint8_t FixturePixel(int record, int column, int row) {
  return static_cast<uint8_t>((record * 7 + column * 3 + row * 5 + column * row) % 16);
}

inline std::vector<uint8_t> FixtureSpriteFile(int records = kFixtureRecords) {
  std::vector<uint8_t> bytes;
  for (int n = 0; n < records; ++n)
    for (int r = 0; r < 16; ++r)
      for (int c = 0; c < 16; ++c) bytes.push_back(FixturePixel(n, c, r));
  return bytes;
}

inline void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// kroly_fg.ld in `dir`.
inline void WriteFixtureSpriteFile(const std::filesystem::path& dir,
                                   int records = kFixtureRecords) {
  WriteBytes(dir / "kroly_fg.ld", FixtureSpriteFile(records));
}

// Record n as the image the sprite loader would make of it.
inline platform::Image FixtureImage(int record) {
  platform::Image image{16, 16, std::vector<uint8_t>(256)};
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 16; ++c) image.pixels[r * 16 + c] = FixturePixel(record, c, r);
  return image;
}

}  // namespace kroly_test
