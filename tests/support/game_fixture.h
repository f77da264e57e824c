// A fresh game on a fresh headless PC, with the fixture sprite file in a temporary game
// directory.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/game.h"
#include "hosts/headless/headless_host.h"
#include "platform/pc.h"
#include "tests/support/sprite_fixture.h"

namespace kroly_test {

// A directory of its own for each test, removed afterwards.
class TempDir {
 public:
  TempDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = std::filesystem::temp_directory_path() /
            ("kroly_game_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" +
             std::to_string(::getpid()));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

struct Options {
  platform::Card card = platform::Card::Vga;
  int sprite_records = 39;  // 0: no sprite file
  bool at_class = true;
  bool keyboard_answers = true;
  std::string script;  // input in the script format, times in virtual ms from power-on
};

inline hosts::Script ScriptOf(const std::string& text) {
  hosts::ScriptError error;
  auto script = hosts::ParseScript(text, error);
  EXPECT_TRUE(script) << error.message;
  return script.value_or(hosts::Script{});
}

inline platform::MachineConfig ConfigFor(const Options& o, const std::filesystem::path& dir) {
  platform::MachineConfig config;
  config.card = o.card;
  config.at_class = o.at_class;
  config.keyboard_answers = o.keyboard_answers;
  config.mouse = false;
  config.game_dir = dir;
  config.data_dir = dir;
  return config;
}

struct Fixture {
  explicit Fixture(Options o = {})
      : host(ScriptOf(o.script), platform::UnitsFromMs(1'000'000'000)),
        files(PrepareFiles(o, dir.path())),
        pc(ConfigFor(o, dir.path()), host),
        game(pc) {}

  // Graphics, start-up values and images, as start-up leaves them before the first menu.
  void StartUp() {
    kroly::StartGraphics(game.pc);
    kroly::SetDisplayValues(game.pc, game.display);
    kroly::BuildSprites(game.pc, game.images, game.display);
    kroly::InstallTimer(game.pc, game.timer, game.gates, game.sound);
    game.gates.InterruptDrawAllowed = true;
  }

  // A level attempt set up and its opening pause not yet entered.
  void SetUpLevel(int level = 1, int tempo = 1) {
    StartUp();
    game.state.Level = static_cast<uint8_t>(level);
    game.state.Tempo = static_cast<int16_t>(tempo);
    kroly::SetUpLevel(game);
  }

  // Lets virtual time run on to `ms` after power-on.
  void WaitUntil(int64_t ms) {
    const int64_t now = platform::WholeMs(pc.Now());
    ASSERT_LT(now, ms) << "the script's times must lie after the set-up";
    pc.Delay(ms - now);
  }

  // A keystroke waiting in the BIOS buffer.
  void PressKey(uint8_t scan) {
    pc.keyboard.KeyDown(pc.Now(), scan, 0);
    pc.keyboard.KeyUp(scan);
  }

  uint8_t Cell(int x, int y) const { return game.playfield.cells[x / 16][y / 16]; }
  uint8_t Pixel(int x, int y) const { return pc.screen.At(x, y); }

  static bool PrepareFiles(const Options& o, const std::filesystem::path& dir) {
    if (o.sprite_records > 0) WriteFixtureSpriteFile(dir, o.sprite_records);
    return true;
  }

  TempDir dir;
  hosts::HeadlessHost host;
  bool files;
  platform::Pc pc;
  kroly::Game game;
};

// A host that plays input given in the script format and keeps copies of the screen at chosen
// moments. A run that is still going at `stop_ms` is stopped, so a test whose keys never end a
// loop fails instead of hanging.
class LookingHost : public platform::Host {
 public:
  // Input lines ("<ms> key Down", "<ms> type abc") added to what is still to come.
  void Add(const std::string& script) {
    for (const platform::InputEvent& e : ScriptOf(script).input) events_.push_back(e);
    std::stable_sort(events_.begin(), events_.end(),
                     [](const auto& a, const auto& b) { return a.time < b.time; });
  }
  // The screen as the program leaves it when it first lets time pass at or after `ms`.
  void LookAt(int64_t ms) { looks_.push_back(platform::UnitsFromMs(ms)); }

  void Advance(platform::VirtualTime from, platform::VirtualTime to,
               std::vector<platform::InputEvent>& input) override {
    while (!looks_.empty() && from >= looks_.front()) {
      seen.push_back(*screen_);
      looks_.erase(looks_.begin());
    }
    if (to > platform::UnitsFromMs(stop_ms)) throw platform::ProgramStop{};
    for (const platform::InputEvent& e : events_)
      if (e.time > from && e.time <= to) input.push_back(e);
  }
  void SpeakerChanged(platform::VirtualTime, int) override {}
  void Attach(const platform::Screen& screen) override { screen_ = &screen; }

  std::vector<platform::Screen> seen;
  int64_t stop_ms = 120'000;

 private:
  const platform::Screen* screen_ = nullptr;
  std::vector<platform::InputEvent> events_;
  std::vector<platform::VirtualTime> looks_;
};

// Runs `body` the way the program runs, and returns how it stopped.
template <typename Body>
platform::ProgramStop StopOf(Body body) {
  try {
    body();
  } catch (const platform::ProgramStop& stop) {
    return stop;
  }
  ADD_FAILURE() << "the program did not stop";
  return {};
}

// Scan codes.
constexpr uint8_t kScanEsc = 0x01, kScanEnter = 0x1C, kScanUp = 0x48, kScanDown = 0x50,
                  kScanLeft = 0x4B, kScanRight = 0x4D, kScanP = 0x19, kScanS = 0x1F, kScanA = 0x1E,
                  kScanF1 = 0x3B;

}  // namespace kroly_test
