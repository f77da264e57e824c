// Start-up and shutdown: display values, the refusal without EGA or VGA, the exit handler.
#include "tests/support/game_fixture.h"
#include "program/program.h"

namespace {

using kroly_test::Fixture;
using kroly_test::Options;

TEST(Startup, DisplayValuesFollowTheCard) {
  struct Case {
    platform::Card card;
    int bottom, last_row, bar_offset, text_offset;
  };
  const Case cases[] = {{platform::Card::Vga, 479, 28, 0, 0}, {platform::Card::Ega, 349, 20, 2, 1}};
  for (const Case& c : cases) {
    Options o;
    o.card = c.card;
    Fixture f(o);
    kroly::StartGraphics(f.game.pc);
    kroly::SetDisplayValues(f.game.pc, f.game.display);
    EXPECT_EQ(f.game.display.ScreenBottom, c.bottom);
    EXPECT_EQ(f.game.display.LastRow, c.last_row);
    EXPECT_EQ(f.game.display.BarOffset, c.bar_offset);
    EXPECT_EQ(f.game.display.TextOffset, c.text_offset);
  }
}

TEST(Startup, WithoutEgaOrVgaTheGameRefusesInGermanAndEndsWithCodeZero) {
  Options o;
  o.card = platform::Card::None;
  Fixture f(o);
  const int code = f.pc.runtime.Run([&] { kroly::RunGame(f.game); });
  EXPECT_EQ(code, 0);
  EXPECT_NE(f.pc.text.Transcript().find("4.Wechseln Sie in den VGA - o. EGA - Mode !"),
            std::string::npos);
}

TEST(Startup, QuittingGivesTheMachineBackOnce) {
  for (bool at : {true, false}) {
    Options o;
    o.at_class = at;
    o.script = "8000 key Up\n8100 key Enter\n";  // Quit, once the intro has made way for the menu
    Fixture f(o);
    int chained = 0;
    f.pc.runtime.ExitProc = [&] {
      ++chained;
      f.pc.runtime.ExitProc = nullptr;
    };
    const int code = f.pc.runtime.Run([&] { kroly::RunGame(f.game); });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(chained, 1);  // the exit chain went on past the game's handler
    EXPECT_FALSE(f.game.timer.installed);
    EXPECT_EQ(f.pc.timer_divisor(), 0);  // 65,536: the standard 18.2 ticks a second
    EXPECT_EQ(f.pc.screen.mode, platform::VideoMode::Text);
    // An AT gets the normal repeat back; other machines are never sent a byte.
    EXPECT_EQ(f.pc.keyboard.typematic(),
              at ? kroly::kTypematicNormal : platform::Keyboard::kPowerOnTypematic);
  }
}

TEST(Startup, WithoutTheSpriteFileTheTimerIsLeftAloneAndAnAtGetsTheNormalRepeat) {
  for (bool at : {true, false}) {
    Options o;
    o.at_class = at;
    o.sprite_records = 0;
    Fixture f(o);
    const int code = f.pc.runtime.Run([&] { kroly::RunGame(f.game); });
    EXPECT_EQ(code, kroly::kSpriteFileMissing);
    EXPECT_FALSE(f.game.timer.installed);
    EXPECT_EQ(f.pc.timer_divisor(), 0);
    EXPECT_EQ(f.pc.screen.mode, platform::VideoMode::Text);
    EXPECT_EQ(f.pc.keyboard.typematic(),
              at ? kroly::kTypematicNormal : platform::Keyboard::kPowerOnTypematic);
    EXPECT_NE(f.pc.text.Transcript().find("Kann die Datei \"Kroly_fg.ld\" nicht laden"),
              std::string::npos);
  }
}

TEST(Startup, TheLevelScreenIsBlankedWhileDrawnAndGetsTheLevelPalette) {
  Fixture f;
  f.StartUp();
  kroly::PrepareLevelScreen(f.game.pc, 0);
  EXPECT_TRUE(f.pc.screen.blanked);
  kroly::PrepareLevelScreen(f.game.pc, 1);
  EXPECT_FALSE(f.pc.screen.blanked);
  const auto& r = f.pc.screen.registers;
  // Stored with 64 added; the registers keep the low six bits.
  EXPECT_EQ(r[4].r, 15);
  EXPECT_EQ(r[6].b, 40);
  EXPECT_EQ(r[9].r, 47);
  EXPECT_EQ(r[14].g, 62);
  EXPECT_EQ(r[0].r, 0);
}

}  // namespace
