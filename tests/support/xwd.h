// Screenshots of a virtual X server's whole screen, as `xwd -root` writes them, read for the
// tests that look at a real window.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace kroly_test {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Rgb& c) {
  return os << "rgb(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ")";
}

// A screenshot in X's window dump format, as xwd writes it for a 24-bit screen: 32 or 24 bits a
// pixel, least significant byte first or last.
struct Shot {
  int width = 0, height = 0;
  std::vector<Rgb> pixels;
  Rgb At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

inline uint32_t Big32(const std::string& d, size_t at) {
  return uint32_t(uint8_t(d[at])) << 24 | uint32_t(uint8_t(d[at + 1])) << 16 |
         uint32_t(uint8_t(d[at + 2])) << 8 | uint32_t(uint8_t(d[at + 3]));
}

inline std::optional<Shot> ParseXwd(const std::string& d) {
  if (d.size() < 100) return std::nullopt;
  const uint32_t header = Big32(d, 0), width = Big32(d, 16), height = Big32(d, 20);
  const uint32_t byte_order = Big32(d, 28), bytes = Big32(d, 44) / 8, line = Big32(d, 48);
  const uint32_t colours = Big32(d, 76);
  const size_t start = header + size_t{colours} * 12;
  if ((bytes != 3 && bytes != 4) || line < width * bytes ||
      d.size() < start + size_t{line} * height) {
    return std::nullopt;
  }
  Shot shot;
  shot.width = static_cast<int>(width);
  shot.height = static_cast<int>(height);
  shot.pixels.resize(size_t{width} * height);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      const size_t at = start + size_t{y} * line + size_t{x} * bytes;
      uint32_t v = 0;
      for (uint32_t k = 0; k < bytes; ++k) {
        const uint32_t byte = uint8_t(d[at + k]);
        v |= byte_order == 0 ? byte << (8 * k) : byte << (8 * (bytes - 1 - k));
      }
      shot.pixels[size_t{y} * width + x] = {uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
    }
  }
  return shot;
}

}  // namespace kroly_test
