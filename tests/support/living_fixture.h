// A fresh game on a fresh emulated PC in graphics mode, with a host that records the speaker and
// plays a list of input events, and the fixture sprite file's pictures (or plain ones) where the
// sprite file would give them.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/game.h"
#include "platform/pc.h"
#include "tests/support/sprite_fixture.h"

namespace living_test {

struct SpeakerChange {
  platform::VirtualTime at;
  int hz;
};

class TestHost : public platform::Host {
 public:
  void Advance(platform::VirtualTime from, platform::VirtualTime to,
               std::vector<platform::InputEvent>& input) override {
    for (const platform::InputEvent& e : events)
      if (e.time > from && e.time <= to) input.push_back(e);
  }
  void SpeakerChanged(platform::VirtualTime at, int hz) override { speaker.push_back({at, hz}); }
  void Attach(const platform::Screen&) override {}

  std::vector<platform::InputEvent> events;  // in time order
  std::vector<SpeakerChange> speaker;
};

// A key pressed at `ms` and released 1 ms later.
inline void PressKey(TestHost& host, int64_t ms, uint8_t scan, uint8_t ch = 0) {
  platform::InputEvent down;
  down.time = platform::UnitsFromMs(ms);
  down.kind = platform::InputKind::KeyDown;
  down.scan = scan;
  down.ch = ch;
  platform::InputEvent up = down;
  up.time += platform::UnitsFromMs(1);
  up.kind = platform::InputKind::KeyUp;
  host.events.push_back(down);
  host.events.push_back(up);
}

// Scan codes.
constexpr uint8_t kScanEsc = 0x01, kScanEnter = 0x1C, kScanS = 0x1F, kScanA = 0x1E, kScanP = 0x19,
                  kScanUp = 0x48, kScanLeft = 0x4B;

using kroly_test::FixturePixel;

inline platform::Image SolidImage(int width, int height, uint8_t colour) {
  return platform::Image{width, height,
                         std::vector<uint8_t>(static_cast<size_t>(width * height), colour)};
}

// The record of a level's background tile.
inline int TileRecord(int level) {
  return level <= 1 ? 35 : level + 16;
}

struct LivingGame {
  explicit LivingGame(platform::Card card = platform::Card::Vga) {
    std::string pattern = (std::filesystem::temp_directory_path() / "kroly_living_XXXXXX").string();
    dir = ::mkdtemp(pattern.data());
    kroly_test::WriteFixtureSpriteFile(dir);
    platform::MachineConfig config;
    config.card = card;
    config.game_dir = dir;
    config.data_dir = dir;
    pc = std::make_unique<platform::Pc>(config, host);
    game = std::make_unique<kroly::Game>(*pc);
    const bool ega = card == platform::Card::Ega;
    pc->graph.InitGraph(ega ? platform::kDriverEga : platform::kDriverVga,
                        ega ? platform::kModeEgaHigh : platform::kModeVgaHigh);
    kroly::DisplayGeometry& s = game->display;
    s.ScreenBottom = ega ? 349 : 479;
    s.LastRow = ega ? 20 : 28;
    s.BarOffset = ega ? 2 : 0;
    s.TextOffset = ega ? 1 : 0;
    FillImages();
  }
  ~LivingGame() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  kroly::Game& g() { return *game; }
  platform::Screen& screen() { return pc->screen; }
  uint8_t Pixel(int x, int y) const { return pc->screen.At(x, y); }

  // Mouse frames in one plain colour per heading, so that a test sees which was drawn last.
  void FillImages() {
    kroly::Images& im = game->images;
    for (int level = 1; level <= 10; ++level)
      im.LevelTiles[level] = kroly_test::FixtureImage(TileRecord(level));
    for (int h = 1; h <= 4; ++h)
      for (int p = 1; p <= 8; ++p) im.MouseFrames[h][p] = SolidImage(16, 16, 11);
    im.FoodImage = kroly_test::FixtureImage(17);
    for (int d = 1; d <= 4; ++d) im.EatingHeadImages[d] = kroly_test::FixtureImage(7 + d);
    im.StatusBarImage = SolidImage(640, 15, 8);
  }

  std::filesystem::path dir;
  TestHost host;
  std::unique_ptr<platform::Pc> pc;
  std::unique_ptr<kroly::Game> game;
};

}  // namespace living_test

namespace living_test {

// True when `text`, drawn at (x, y) in the 8 x 8 font scaled by `size`, shows in `colour` on
// every pixel a glyph sets; with `background` also that every other pixel of the glyph cells
// has that colour.
inline testing::AssertionResult ShowsText(const platform::Screen& screen, int x, int y,
                                          std::string_view text, int size, uint8_t colour,
                                          int background = -1) {
  const auto& font = platform::Font8x8();
  for (size_t k = 0; k < text.size(); ++k) {
    const uint8_t ch = static_cast<uint8_t>(text[k]);
    for (int row = 0; row < 8; ++row)
      for (int column = 0; column < 8; ++column) {
        const bool set = (font[ch * 8 + row] >> (7 - column)) & 1;
        if (!set && background < 0) continue;
        const int want = set ? colour : background;
        for (int dy = 0; dy < size; ++dy)
          for (int dx = 0; dx < size; ++dx) {
            const int px = x + static_cast<int>(k) * 8 * size + column * size + dx;
            const int py = y + row * size + dy;
            if (screen.At(px, py) != want)
              return testing::AssertionFailure()
                     << "character " << k << " (code " << int{ch} << ") of \"" << text
                     << "\": pixel (" << px << ", " << py << ") is " << int{screen.At(px, py)}
                     << ", not " << want;
          }
      }
  }
  return testing::AssertionSuccess();
}

}  // namespace living_test
