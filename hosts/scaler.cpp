/*
 * Turns a 16-colour indexed picture into 32-bit window pixels and works out which parts differ
 * between two frames. MakeScaling computes per-axis tables for one picture size and target;
 * TargetOf and ScaleArea only look things up in them, so a change of either needs a new Scaling.
 * ChangedRects yields picture rectangles, TargetOf turns such a rectangle into window coordinates,
 * and ScaleArea draws an area given in those. Nothing is kept between calls.
 */
#include "hosts/scaler.h"

#include <algorithm>
#include <cstring>

namespace hosts {
namespace {

// Each window pixel covers [o, o + 1) * n / m of the source; it mixes the next source pixel by
// the part of it beyond the boundary.
std::vector<AxisTap> MakeTaps(int n, int m) {
  // With n = 2 and m = 3 the taps are {0, 0}, {0, 128}, {1, 0}: window pixel 1 covers 2 to 4 in
  // thirds, the boundary lies at 3, so (4 - 3) * 256 / 2 = 128 of it belongs to source pixel 1.
  std::vector<AxisTap> taps(static_cast<size_t>(std::max(m, 0)));
  for (int o = 0; o < m; ++o) {
    const int64_t lo = int64_t{o} * n, hi = lo + n;  // in 1/m of a source pixel
    const int source = static_cast<int>(lo / m);
    const int64_t boundary = int64_t{source + 1} * m;
    int weight = 0;
    if (hi > boundary && source + 1 < n) {
      weight = static_cast<int>(std::min<int64_t>(256, (hi - boundary) * 256 / n));
    }
    taps[o] = {source, weight};
  }
  return taps;
}

// Inverts the taps. Walking down leaves the lowest target pixel for each source pixel; the second
// pass gives one that no tap shows (when shrinking) the entry of the next. Entries never decrease,
// and the last is the target size: 2 pixels on 3 give {0, 2, 3}.
std::vector<int> FirstTargets(const std::vector<AxisTap>& taps, int n) {
  std::vector<int> first(static_cast<size_t>(n) + 1, static_cast<int>(taps.size()));
  for (int o = static_cast<int>(taps.size()) - 1; o >= 0; --o) first[taps[o].source] = o;
  for (int i = n - 1; i >= 0; --i) first[i] = std::min(first[i], first[i + 1]);
  return first;
}

// Red and blue share one multiplication: blue's product is at most 0xFF00, below red's bits, and
// red's still fits in 32. This needs w within 0 to 256. The masks drop fractions, so 0 and 255 at
// w = 128 give 127.
uint32_t Mix(uint32_t a, uint32_t b, int w) {
  if (w == 0) return a;
  const uint32_t rb = ((a & 0xFF00FF) * (256 - w) + (b & 0xFF00FF) * w) >> 8;
  const uint32_t g = ((a & 0xFF00) * (256 - w) + (b & 0xFF00) * w) >> 8;
  return (rb & 0xFF00FF) | (g & 0xFF00);
}

uint32_t Place(uint32_t rgb, const PixelLayout& l) {
  return ((rgb >> 16) & 0xFF) << l.red_shift | ((rgb >> 8) & 0xFF) << l.green_shift |
         (rgb & 0xFF) << l.blue_shift;
}

constexpr int kTileWidth = 32;
constexpr int kTileHeight = 16;

}  // namespace

Scaling MakeScaling(int source_width, int source_height, const Rect& target) {
  Scaling s;
  s.source_width = source_width;
  s.source_height = source_height;
  s.target = target;
  s.columns = MakeTaps(source_width, target.w);
  s.rows = MakeTaps(source_height, target.h);
  s.first_column = FirstTargets(s.columns, source_width);
  s.first_row = FirstTargets(s.rows, source_height);
  return s;
}

// The right and bottom ends are exclusive: the first target pixel of whatever follows the
// rectangle. With 2 pixels on 3, source pixel 0 gives window pixels 0 and 1, and source pixel 1
// gives 0 to 2.
Rect TargetOf(const Scaling& s, const Rect& source) {
  // A window pixel that shows the pixel before the rectangle may mix in its first one.
  const int x0 = s.first_column[std::max(0, source.x - 1)];
  const int x1 = s.first_column[std::min(s.source_width, source.x + source.w)];
  const int y0 = s.first_row[std::max(0, source.y - 1)];
  const int y1 = s.first_row[std::min(s.source_height, source.y + source.h)];
  return {s.target.x + x0, s.target.y + y0, x1 - x0, y1 - y0};
}

void ScaleArea(const IndexFrame& frame, const Scaling& s, const Rect& area, uint8_t* pixels,
               int pitch, const PixelLayout& layout) {
  std::array<uint32_t, 16> placed{};
  // Unmixed pixels take their finished value from this table. Mixed ones start from frame.colours,
  // because Mix needs the channels at bits 16, 8 and 0 whatever the layout.
  for (int i = 0; i < 16; ++i) placed[i] = Place(frame.colours[i], layout);
  const int w = frame.width, h = frame.height;
  const uint32_t* previous = nullptr;
  AxisTap previous_tap{-1, -1};
  for (int y = area.y; y < area.y + area.h; ++y) {
    auto* out = reinterpret_cast<uint32_t*>(pixels + static_cast<size_t>(y) * pitch) + area.x;
    const AxisTap row = s.rows[y - s.target.y];
    // A line like the one above it (nearest-neighbour within a source row) is copied.
    if (previous != nullptr && row.source == previous_tap.source && row.weight == 0 &&
        previous_tap.weight == 0) {
      // `previous` stays on the last line computed in full, which serves further copies just as
      // well.
      std::memcpy(out, previous, sizeof(uint32_t) * area.w);
      continue;
    }
    const uint8_t* top = &frame.index[static_cast<size_t>(row.source) * w];
    // On the last row the clamp only keeps the address in range; its weight is 0.
    const uint8_t* bottom = &frame.index[static_cast<size_t>(std::min(row.source + 1, h - 1)) * w];
    for (int x = 0; x < area.w; ++x) {
      const AxisTap column = s.columns[area.x + x - s.target.x];
      const int next = std::min(column.source + 1, w - 1);
      if (column.weight == 0 && row.weight == 0) {
        out[x] = placed[top[column.source]];
        continue;
      }
      const uint32_t upper =
          Mix(frame.colours[top[column.source]], frame.colours[top[next]], column.weight);
      const uint32_t lower =
          Mix(frame.colours[bottom[column.source]], frame.colours[bottom[next]], column.weight);
      out[x] = Place(Mix(upper, lower, row.weight), layout);
    }
    previous = out;
    previous_tap = row;
  }
}

std::vector<Rect> ChangedRects(const IndexFrame& before, const IndexFrame& now) {
  std::vector<Rect> rects;
  if (before.width != now.width || before.height != now.height) {
    rects.push_back({0, 0, now.width, now.height});
    return rects;
  }
  bool recoloured[16] = {};
  bool any_recoloured = false;
  for (int i = 0; i < 16; ++i) {
    recoloured[i] = before.colours[i] != now.colours[i];
    any_recoloured = any_recoloured || recoloured[i];
  }
  const int w = now.width;
  for (int band = 0; band < now.height; band += kTileHeight) {
    const int band_end = std::min(now.height, band + kTileHeight);
    int run_start = -1;
    for (int tile = 0; tile <= w; tile += kTileWidth) {
      bool dirty = false;
      if (tile < w) {
        const int tile_w = std::min(kTileWidth, w - tile);
        for (int y = band; y < band_end && !dirty; ++y) {
          const size_t at = static_cast<size_t>(y) * w + tile;
          dirty = std::memcmp(&before.index[at], &now.index[at], tile_w) != 0;
          // The colour numbers of this row are equal in both frames here, so looking them up in
          // `now` is enough.
          for (int x = 0; x < tile_w && any_recoloured && !dirty; ++x) {
            dirty = recoloured[now.index[at + x]];
          }
        }
      }
      if (dirty && run_start < 0) run_start = tile;
      if (!dirty && run_start >= 0) {
        const int end = std::min(tile, w);
        // A band that continues the rectangle above it by the same columns joins it.
        if (!rects.empty() && rects.back().x == run_start && rects.back().w == end - run_start &&
            rects.back().y + rects.back().h == band) {
          rects.back().h += band_end - band;
        } else {
          // Only the newest rectangle can grow: when two separate runs recur in the next band,
          // both are added anew.
          rects.push_back({run_start, band, end - run_start, band_end - band});
        }
        run_start = -1;
      }
    }
  }
  return rects;
}

}  // namespace hosts
