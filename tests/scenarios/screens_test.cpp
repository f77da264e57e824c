// Screens of the living playfield kept as PNG files for a person to look at: every level in
// play on VGA, two levels on EGA, and each crash message. Each also checks what the player
// must see in it.
#include "core/crash_message.h"
#include "graphics/intro.h"
#include "graphics/status_bar.h"
#include "hosts/png.h"
#include "tests/scenarios/scenario.h"
#include "tests/support/living_fixture.h"

namespace {

using namespace scenario;
using namespace living_test;

// The program's start-up without its title menu, so that play can begin at any level.
struct InPlay {
  explicit InPlay(platform::Card card) {
    config.card = card;
    config.mouse = false;
    config.game_dir = dir;
    config.data_dir = AssetsDir();
    pc = std::make_unique<platform::Pc>(config, host);
    game = std::make_unique<kroly::Game>(*pc);
  }
  ~InPlay() { std::filesystem::remove_all(dir); }

  void StartUp() {
    kroly::Game& g = *game;
    kroly::StartGraphics(g.pc);
    kroly::SetDisplayValues(g.pc, g.display);
    kroly::PlayIntro(g.pc, g.images, g.display);
    kroly::InstallTimer(g.pc, g.timer, g.gates, g.sound);
    g.gates.InterruptDrawAllowed = true;
    g.state.MenuResult = kroly::kMenuPlay;
    host.game = &g;
  }
  // Plays from `level` for `ms` of virtual time, then writes the screen.
  void PlayFrom(int level, int64_t ms, const std::filesystem::path& png) {
    host.stop_at = platform::UnitsFromMs(ms + 100);
    host.on_advance = [&, ms](platform::VirtualTime from) {
      if (from >= platform::UnitsFromMs(ms)) {
        ASSERT_TRUE(hosts::WriteScreenPng(png.string(), pc->screen));
        shot_level = game->state.Level;
        host.on_advance = nullptr;
      }
    };
    exit_code = pc->runtime.Run([&] {
      StartUp();
      game->state.Level = static_cast<uint8_t>(level);
      for (;;) {
        game->state.Lives = 3;
        kroly::PlayLevel(*game);
      }
    });
  }

  std::filesystem::path dir = MakeTempDir("kroly_screens");
  platform::MachineConfig config;
  Autopilot host;
  std::unique_ptr<platform::Pc> pc;
  std::unique_ptr<kroly::Game> game;
  int shot_level = 0;
  int exit_code = -1;
};

TEST(Screens, EveryLevelInPlayOnVga) {
  for (int level = 1; level <= 10; ++level) {
    SCOPED_TRACE(level);
    InPlay p(platform::Card::Vga);
    const auto png = ScreenshotDir() / ("level" + std::to_string(level) + "_vga.png");
    p.PlayFrom(level, 12'000, png);
    EXPECT_EQ(p.exit_code, 0);
    ASSERT_TRUE(std::filesystem::exists(png));
    ASSERT_EQ(p.shot_level, level);
    EXPECT_TRUE(ShowsText(p.pc->screen, 72, 469, std::to_string(level), 1, 14, 8));
    EXPECT_TRUE(ShowsText(p.pc->screen, 8, 469, "LEVEL :", 1, 14, 8));
  }
}

TEST(Screens, TwoLevelsInPlayOnEga) {
  for (int level : {2, 8}) {
    SCOPED_TRACE(level);
    InPlay p(platform::Card::Ega);
    const auto png = ScreenshotDir() / ("level" + std::to_string(level) + "_ega.png");
    p.PlayFrom(level, 12'000, png);
    ASSERT_TRUE(std::filesystem::exists(png));
    EXPECT_TRUE(ShowsText(p.pc->screen, 72, 340, std::to_string(level), 1, 14, 8));
    // The bottom walls lie on row 20, just above the bar.
    EXPECT_EQ(kroly::CellAt(*p.game, 0, 320), kroly::Wall);
    EXPECT_EQ(kroly::CellAt(*p.game, 624, 320), kroly::Wall);
  }
}

TEST(Screens, EachCrashMessage) {
  for (int cause = 1; cause <= 5; ++cause) {
    SCOPED_TRACE(cause);
    InPlay p(platform::Card::Vga);
    const auto png = ScreenshotDir() / ("crash" + std::to_string(cause) + ".png");
    bool written = false;
    platform::VirtualTime shown = 0;
    p.host.steer = false;
    p.host.stop_at = platform::UnitsFromMs(60'000);
    p.host.on_advance = [&](platform::VirtualTime from) {
      if (shown && !written && from >= shown + platform::UnitsFromMs(1200)) {
        written = hosts::WriteScreenPng(png.string(), p.pc->screen);
      }
    };
    p.pc->runtime.Run([&] {
      p.StartUp();
      p.game->state.Level = static_cast<uint8_t>(cause + 2);
      kroly::SetUpLevel(*p.game);
      p.game->keyboard.LastKeyCode = kroly::kKeyLeft;
      for (int i = 0; i < 4; ++i) p.pc->Delay(500);  // the roaming mouse and sparkle go on
      p.game->state.IdleSteps = kroly::kIdleLimit;
      shown = p.pc->Now();
      kroly::ShowCrashMessage(*p.game, cause);
      throw platform::ProgramStop{0, false};
    });
    EXPECT_TRUE(written);
    EXPECT_EQ(p.game->keyboard.LastKeyCode, kroly::kKeyEnter);
  }
}

}  // namespace
