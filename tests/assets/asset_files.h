// Reading the committed asset files for the checks.
#pragma once

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace assets_test {

inline std::vector<uint8_t> ReadAsset(const std::string& name) {
  std::ifstream in(std::string(KROLY_SOURCE_DIR) + "/assets/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

constexpr int kSide = 16;
constexpr int kRecords = 39;
using Record = std::array<uint8_t, kSide * kSide>;

// Record n of the sprite file; pixel (x, y) is at [y * 16 + x].
inline std::vector<Record> ReadSpriteRecords() {
  std::vector<uint8_t> bytes = ReadAsset("kroly_fg.ld");
  std::vector<Record> records;
  for (size_t at = 0; at + kSide * kSide <= bytes.size(); at += kSide * kSide) {
    Record r;
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), kSide * kSide, r.begin());
    records.push_back(r);
  }
  return records;
}

inline uint8_t Pixel(const Record& r, int x, int y) {
  return r[y * kSide + x];
}

}  // namespace assets_test
