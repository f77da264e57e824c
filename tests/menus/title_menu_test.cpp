// The title menu's state machine: key sequences against the highlight the player sees, the
// tempo, the game mode and the menu's result; and the redraw after a game.
#include "menus/title_menu.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/support/game_fixture.h"
#include "graphics/intro.h"

namespace {

using namespace kroly_test;

constexpr int64_t kMenuUp = 5000;  // the intro and the fade-in are over
// Milliseconds between two scripted keys, and between the last key, the look at the screen and the
// first ending key.
constexpr int kKeyGap = 60;

// Top row of an item's bar: item 1 at 214, item 5 at 310.
int ItemY(int item) {
  return 214 + 24 * (item - 1);
}

// What the menu shows: the highlighted item (0 none), the highlighted game button (0 none).
struct Highlights {
  int item = 0;
  int button = 0;
  bool operator==(const Highlights&) const = default;
};

// A highlighted bar shows colour 10 XOR 8; the row looked at lies below the labels.
Highlights HighlightsOn(const platform::Screen& screen) {
  // A second highlighted bar turns the result into -1 and it stays there, so a test expecting one
  // item or none fails when an old highlight was not removed. Item 1 is probed at row 233, button
  // 1 at row 281.
  Highlights h;
  for (int item = 1; item <= 5; ++item)
    if (screen.At(236, ItemY(item) + 19) == 2) h.item = h.item == 0 ? item : -1;
  for (int button = 1; button <= 2; ++button)
    if (screen.At(31, 262 + 24 * (button - 1) + 19) == 2) h.button = h.button == 0 ? button : -1;
  return h;
}

// The colours the digit of "GAME n" is drawn in (the digit cell at x 114).
std::set<int> DigitColours(const platform::Screen& screen, int button) {
  // The cell holds the bar's own colour as well, 10 or, when highlighted, 2. Both are taken out,
  // which leaves the colours of the digit.
  std::set<int> colours;
  const int top = 265 + 24 * (button - 1);
  for (int y = top; y < top + 16; ++y)
    for (int x = 114; x < 130; ++x) colours.insert(screen.At(x, y));
  colours.erase(10);
  colours.erase(2);
  return colours;
}

// Constructing a Menu plays a whole session: when the constructor returns, the menu has been left,
// the screen seen before the ending is in the host, and the final state is in the game.
struct Menu {
  // Runs the program's start-up and the first menu; `keys` come from the moment the menu is up,
  // the screen is looked at after them, and `ending` must leave the menu.
  Menu(bool mouse, const std::vector<std::string>& keys, const std::vector<std::string>& ending)
      : pc(ConfigFor(Options{}, dir.path()), host), game(pc) {
    // ScriptFor sets `look` through its reference parameter, so it must run before LookAt uses the
    // value. Both come before the start-up because nothing can add keys once the menu is running.
    host.Add(ScriptFor(keys, ending, look));
    host.LookAt(look);
    WriteBytes(dir.path() / "kroly_fg.ld", FixtureSpriteFile(39));
    kroly::StartGraphics(pc);
    kroly::SetDisplayValues(pc, game.display);
    kroly::PlayIntro(pc, game.images, game.display);
    kroly::InstallTimer(pc, game.timer, game.gates, game.sound);
    game.gates.InterruptDrawAllowed = true;
    // Set just before the menu, so the case decides whether the game selector can open.
    game.mouse.MousePresent = mouse;
    kroly::TitleMenu(game, 0);
  }
  // Two keys come at 5000 and 5060, the look falls at 5120 and the first ending key at 5180. The
  // look thus shows the effect of `keys` and nothing of `ending`.
  static std::string ScriptFor(const std::vector<std::string>& keys,
                               const std::vector<std::string>& ending, int64_t& look) {
    std::string script;
    int64_t t = kMenuUp;
    for (const std::string& k : keys) {
      // No key, only time: the high score screen needs it to draw itself and, after the key that
      // leaves it, to give way to the menu again.
      if (k == "pause") {
        t += 5000;
        continue;
      }
      script += std::to_string(t) + " " + k + "\n";
      t += kKeyGap;
    }
    look = t;
    for (const std::string& k : ending) {
      t += kKeyGap;
      script += std::to_string(t) + " " + k + "\n";
    }
    return script;
  }

  // Members are built in this order: `pc` takes the directory's path and the host, and `game`
  // takes `pc`, so moving one up would hand over an object not yet constructed.
  int64_t look = 0;
  TempDir dir;
  LookingHost host;
  platform::Pc pc;
  kroly::Game game;
};

// `seen` is compared at the look, after `keys`; tempo, mode and result are compared after `ending`
// has left the menu. The cases fill the fields by position, so their order matters.
struct MenuCase {
  const char* what;
  bool mouse;
  std::vector<std::string> keys;
  Highlights seen;
  std::vector<std::string> ending;
  int tempo, mode, result;
};

// From item 1, three steps down reach item 4, which starts the game. Item 5 quits.
const std::vector<std::string> kToRun = {"key Down", "key Down", "key Down", "key Enter"};

TEST(TitleMenu, KeysMoveTheHighlightSetTempoAndModeAndLeaveOnRunOrQuit) {
  // Enter on item 2 steps the tempo 1, 2, 3, 4 and back to 1, so three presses give 4 and four
  // give 1. Up from item 1 wraps to item 5, and five steps down from item 1 end on it again. Left
  // opens the selector only with a mouse; without one the following Down still moves among the
  // items. While the selector is open no item is highlighted, and Right returns to the item it was
  // opened from.
  const std::vector<MenuCase> cases = {
      {"untouched", false, {}, {1, 0}, kToRun, 1, 1, kroly::kMenuPlay},
      {"up from the first item", false, {"key Up"}, {5, 0}, {"key Enter"}, 1, 1, kroly::kMenuQuit},
      {"down past the last item",
       false,
       {"key Down", "key Down", "key Down", "key Down", "key Down"},
       {1, 0},
       {"key Up", "key Enter"},
       1,
       1,
       kroly::kMenuQuit},
      {"speed once",
       false,
       {"key Down", "key Enter"},
       {2, 0},
       {"key Down", "key Down", "key Enter"},
       2,
       1,
       kroly::kMenuPlay},
      {"speed four times comes round",
       false,
       {"key Down", "key Enter", "key Enter", "key Enter", "key Enter"},
       {2, 0},
       {"key Down", "key Down", "key Enter"},
       1,
       1,
       kroly::kMenuPlay},
      {"speed three times",
       false,
       {"key Down", "key Enter", "key Enter", "key Enter"},
       {2, 0},
       {"key Down", "key Down", "key Enter"},
       4,
       1,
       kroly::kMenuPlay},
      {"without a mouse the selector stays shut",
       false,
       {"key Left", "key Down", "key Enter", "key Right"},
       {2, 0},
       {"key Down", "key Down", "key Enter"},
       2,
       1,
       kroly::kMenuPlay},
      {"Esc and P do nothing",
       false,
       {"key Esc", "key P", "key Esc"},
       {1, 0},
       kToRun,
       1,
       1,
       kroly::kMenuPlay},
      {"high scores and back on the same item",
       false,
       {"key Down", "key Down", "key Enter", "pause", "key Enter", "pause"},
       {3, 0},
       {"key Down", "key Enter"},
       1,
       1,
       kroly::kMenuPlay},
      {"left opens the selector on GAME 1",
       true,
       {"key Left"},
       {0, 1},
       {"key Right", "key Down", "key Down", "key Down", "key Enter"},
       1,
       1,
       kroly::kMenuPlay},
      {"GAME 2 chosen",
       true,
       {"key Left", "key Down", "key Enter"},
       {0, 2},
       {"key Right", "key Down", "key Down", "key Down", "key Enter"},
       1,
       2,
       kroly::kMenuPlay},
      {"the chosen mode again changes nothing, right goes back to the same item",
       true,
       {"key Down", "key Left", "key Down", "key Enter", "key Enter", "key Up", "key Right"},
       {2, 0},
       {"key Down", "key Down", "key Enter"},
       1,
       2,
       kroly::kMenuPlay},
      {"GAME 1 again",
       true,
       {"key Left", "key Down", "key Enter", "key Up", "key Enter", "key Right"},
       {1, 0},
       kToRun,
       1,
       1,
       kroly::kMenuPlay},
  };
  for (const MenuCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A new program for each case, so tempo, mode and highlight start afresh.
    Menu m(c.mouse, c.keys, c.ending);
    ASSERT_EQ(m.host.seen.size(), 1u);
    const platform::Screen& seen = m.host.seen[0];
    const Highlights h = HighlightsOn(seen);
    EXPECT_EQ(h.item, c.seen.item);
    EXPECT_EQ(h.button, c.seen.button);
    EXPECT_EQ(m.game.state.Tempo, c.tempo);
    EXPECT_EQ(m.game.state.GameMode, c.mode);
    EXPECT_EQ(m.game.state.MenuResult, c.result);
    // The chosen mode's digit is marked; the other one is drawn as the label.
    const int other = 3 - c.mode;
    // The marked digit has colour 8 and the plain one 6. Highlighting XORs the whole bar with 8,
    // which gives 0 and 14. With GAME 2 chosen and highlighted, cell 2 holds 0 and cell 1 holds 6.
    EXPECT_TRUE(DigitColours(seen, c.mode).count(c.seen.button == c.mode ? 0 : 8));
    EXPECT_TRUE(DigitColours(seen, other).count(c.seen.button == other ? 14 : 6));
    if (c.result == kroly::kMenuQuit) {
      bool clear = true;
      // This reads the live screen after the menu was left, not the picture taken at the look.
      for (uint8_t p : m.pc.screen.pixels) clear = clear && p == 0;
      EXPECT_TRUE(clear) << "Quit clears the screen";
    }
  }
}

TEST(TitleMenu, SoundKeyTogglesTheSoundAndNothingElse) {
  // One press takes the factor to 0; the highlight must stay on item 1, and the usual ending must
  // still start a game.
  Menu m(false, {"key S"}, kToRun);
  EXPECT_EQ(m.game.sound.SoundFactor, 0);
  EXPECT_EQ(HighlightsOn(m.host.seen.at(0)), (Highlights{1, 0}));
}

TEST(TitleMenu, AfterAGameTheTitleIsRedrawnOnTheFirstItemWithTempoAndModeKept) {
  // Tempo 3 and GAME 2, then Up to the first item again: what the second menu must show.
  Menu m(true,
         {"key Down", "key Enter", "key Enter", "key Left", "key Down", "key Enter", "key Right",
          "key Up"},
         {"key Down", "key Down", "key Down", "key Enter"});
  // A copy, because the second look appends to `seen` and may move its elements, which would leave
  // a reference dangling.
  const platform::Screen first = m.host.seen.at(0);
  ASSERT_EQ(HighlightsOn(first), (Highlights{1, 0}));
  // A game leaves its own picture and palette behind.
  m.pc.graph.SetFillStyle(platform::kSolidFill, 11);
  m.pc.graph.Bar(0, 0, 639, 479);
  // Entries 1 to 15 all get new values, so a title colour the menu failed to set again would
  // differ below.
  for (int i = 1; i < 16; ++i) m.pc.graph.SetRGBPalette(i, i, 2 * i, 3 * i);
  // Script times are absolute on the machine's clock, which has already run on through the first
  // menu.
  const int64_t now = platform::WholeMs(m.pc.Now());
  m.host.LookAt(now + 500);
  m.host.Add(std::to_string(now + 600) + " key Down\n" + std::to_string(now + 650) + " key Down\n" +
             std::to_string(now + 700) + " key Down\n" + std::to_string(now + 750) +
             " key Enter\n");
  // The argument 1 asks for the redraw after a game; the first menu was called with 0.
  kroly::TitleMenu(m.game, 1);
  EXPECT_EQ(m.game.state.Tempo, 3);
  EXPECT_EQ(m.game.state.GameMode, 2);
  EXPECT_EQ(m.game.state.MenuResult, kroly::kMenuPlay);
  ASSERT_EQ(m.host.seen.size(), 2u);
  const platform::Screen& again = m.host.seen[1];
  EXPECT_FALSE(again.blanked);
  EXPECT_TRUE(again.pixels == first.pixels) << "the same picture as before the game";
  for (int i : {2, 3, 4, 5, 6, 7, 8, 9, 10, 14}) {  // the colours of the title screen
    // Looks up the register through the palette, so what counts is the colour that reaches the
    // screen, not which register holds it.
    const platform::Rgb6 a = again.registers[again.palette[i]];
    const platform::Rgb6 b = first.registers[first.palette[i]];
    EXPECT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b) << "colour " << i;
  }
}

}  // namespace
