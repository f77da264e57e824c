// The intro's lettering: traced whole, beam gone afterwards, fills kept inside their letters,
// and the title screen's palette and panel services.
#include "graphics/intro.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "data/title_outline.h"
#include "data/title_palette.h"
#include "tests/support/game_fixture.h"

namespace {

using namespace kroly_test;

// Every pixel of the lettering's outlines, walked independently of the game's tracer.
std::set<std::pair<int, int>> OutlinePixels() {
  std::set<std::pair<int, int>> pixels;
  for (const kroly::LetterOutline& letter : kroly::TitleOutline) {
    // The loop looks at the entry after j, so it stops at the last vertex, which starts no
    // segment. It relies on the closing entry to end.
    for (int j = 0; letter[j + 1].mode != kroly::kOutlineEnd; ++j) {
      const kroly::OutlineVertex a = letter[j], b = letter[j + 1];
      // Dividing by the longer side turns each difference into -1, 0 or 1 for straight and
      // diagonal segments. The set merges corners that two segments share.
      const int steps = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
      for (int k = 0; k <= steps; ++k)
        pixels.insert({a.x + (b.x - a.x) / steps * k, a.y + (b.y - a.y) / steps * k});
    }
  }
  return pixels;
}

// Unlike a test of the column alone, this also gives -1 above and below the lettering, so a stray
// pixel there matches no letter's colour.
int LetterAt(int x, int y) {
  if (y < kroly::kTitleTop || y > kroly::kTitleBottom) return -1;
  for (int k = 0; k < 5; ++k)
    if (x >= kroly::TitleLetterCells[k].left && x <= kroly::TitleLetterCells[k].right) return k;
  return -1;
}

constexpr std::array<uint8_t, 5> kLetterColour = {3, 2, 5, 2, 3};

// Checks the finished lettering: outlines whole, fills only in their own letter's colour and
// cell, nothing anywhere else.
void ExpectLettering(const platform::Screen& screen) {
  const auto outline = OutlinePixels();
  int strays = 0, holes = 0;
  for (int y = 0; y < screen.height; ++y) {
    for (int x = 0; x < screen.width; ++x) {
      const uint8_t p = screen.At(x, y);
      // Outline pixels are settled first, because their colour is not among those allowed for the
      // rest of the picture.
      if (outline.count({x, y})) {
        holes += p != kroly::kTitleOutlineColour;
        continue;
      }
      const int letter = LetterAt(x, y);
      // Black is allowed everywhere, even inside a letter, so this finds misplaced colour but not
      // a missing fill. The seed check at the end covers that.
      const bool allowed = p == 0 || (letter >= 0 && p == kLetterColour[letter]);
      // The count goes up for each stray pixel, but just the first five are reported singly, so a
      // leaked fill does not flood the output.
      if (!allowed && ++strays <= 5)
        ADD_FAILURE() << "colour " << int(p) << " at " << x << "," << y;
    }
  }
  EXPECT_EQ(holes, 0) << "outline pixels missing";
  EXPECT_EQ(strays, 0);
  for (const kroly::FillSeed& seed : kroly::TitleFillSeeds)
    EXPECT_EQ(screen.At(seed.x, seed.y), seed.colour) << seed.x << "," << seed.y;
}

Options OptionsFor(platform::Card card) {
  Options o;
  o.card = card;
  return o;
}

// Runs each test on both cards. The constructor starts graphics before it sets the display values,
// so a test begins with a screen ready to draw on.
struct IntroTest : ::testing::TestWithParam<platform::Card> {
  IntroTest() : f(OptionsFor(GetParam())) {
    kroly::StartGraphics(f.pc);
    kroly::SetDisplayValues(f.pc, f.game.display);
  }
  void PlayIntro() { kroly::PlayIntro(f.pc, f.game.images, f.game.display); }
  Fixture f;
};

TEST_P(IntroTest, TracesTheWholeLetteringAndTheBeamLeavesNoMark) {
  PlayIntro();
  ExpectLettering(f.pc.screen);
  EXPECT_FALSE(f.pc.screen.blanked);
  EXPECT_FALSE(f.game.images.BodyImage.Empty()) << "the images are built first";
  // Only the outline shows; the fills wait for the title menu's ramp.
  for (int colour = 1; colour <= 15; ++colour) {
    // A colour reaches the screen in two steps: the palette gives a register number, and that
    // register holds the red, green and blue parts.
    const platform::Rgb6 rgb = f.pc.screen.registers[f.pc.screen.palette[colour]];
    const bool black = rgb.r == 0 && rgb.g == 0 && rgb.b == 0;
    // Colour 4 has to be the one that is not black, so both a dark outline and a fill shown too
    // early fail.
    EXPECT_EQ(black, colour != 4) << "colour " << colour;
  }
  const platform::Rgb6 red = f.pc.screen.registers[f.pc.screen.palette[4]];
  EXPECT_EQ((std::array<int, 3>{red.r, red.g, red.b}), (std::array<int, 3>{60, 20, 20}));
  EXPECT_EQ(f.pc.graph.GetColor(), 4);
}

TEST_P(IntroTest, RedrawGivesTheSamePictureAndStaysBlanked) {
  PlayIntro();
  const std::vector<uint8_t> traced = f.pc.screen.pixels;
  // Damages the finished picture, so the comparison below holds only if DrawTitleLetters really
  // restores what the bar covered.
  f.pc.graph.Bar(0, 0, 639, 300);
  kroly::DrawTitleLetters(f.pc);
  EXPECT_TRUE(f.pc.screen.pixels == traced);
  // PlayIntro leaves the screen visible, as the test above checks, so the blanking comes from
  // DrawTitleLetters. Its caller has to end it.
  EXPECT_TRUE(f.pc.screen.blanked);
}

TEST_P(IntroTest, MenuPanelsComeBackWhereTheyWereTaken) {
  const bool vga = GetParam() == platform::Card::Vga;
  const int top = vga ? 200 : 180, bottom = vga ? 380 : 349;
  // Neighbouring pixels differ in this pattern, so a panel put back one pixel off shows up.
  // (192,200) has colour 8, (193,200) has 15 and (192,201) has 9.
  for (int y = 0; y < f.pc.screen.height; ++y)
    for (int x = 0; x < 640; ++x) f.pc.screen.At(x, y) = static_cast<uint8_t>((x * 7 + y) % 16);
  const std::vector<uint8_t> drawn = f.pc.screen.pixels;
  kroly::MenuAreas areas;
  kroly::SaveMenuAreas(f.pc, f.game.display.ScreenBottom, areas);
  // Both edges count: columns 192 to 464 make 273. The height is 181 rows on VGA and 170 on EGA,
  // where the panel ends on the last screen row.
  EXPECT_EQ(areas[1].width, 464 - 192 + 1);
  EXPECT_EQ(areas[1].height, bottom - top + 1);
  EXPECT_EQ(areas[2].width, 162 - 16 + 1);
  f.pc.graph.ClearDevice();
  kroly::RestoreMenuAreas(f.pc, f.game.display.ScreenBottom, areas);
  for (int y = 0; y < f.pc.screen.height; ++y)
    for (int x = 0; x < 640; ++x) {
      // After the clearing, pixels outside the two panels must still be 0, so a restore that
      // writes too much fails as well.
      const bool inside =
          y >= top && y <= bottom && ((x >= 192 && x <= 464) || (x >= 16 && x <= 162));
      ASSERT_EQ(f.pc.screen.At(x, y), inside ? drawn[y * 640 + x] : 0) << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Cards, IntroTest,
                         ::testing::Values(platform::Card::Vga, platform::Card::Ega));

// A host that keeps a copy of the screen once virtual time passes a moment.
struct SnapshotHost : platform::Host {
  void Advance(platform::VirtualTime from, platform::VirtualTime,
               std::vector<platform::InputEvent>&) override {
    // The empty check keeps the first picture taken at or after the moment, as later calls would
    // replace it with a more finished one. Attach must have set the screen by then.
    if (snapshot.empty() && from >= at) snapshot = screen->pixels;
  }
  void SpeakerChanged(platform::VirtualTime, int) override {}
  void Attach(const platform::Screen& s) override { screen = &s; }
  const platform::Screen* screen = nullptr;
  platform::VirtualTime at = 0;
  std::vector<uint8_t> snapshot;
};

TEST(IntroBeam, IsSeenWhileTracing) {
  TempDir dir;
  // The sprite file is written before the game is built and the intro plays, as the intro builds
  // its images first.
  WriteBytes(dir.path() / "kroly_fg.ld", FixtureSpriteFile(39));
  SnapshotHost host;
  platform::Pc pc(ConfigFor(Options{}, dir.path()), host);
  kroly::Game game(pc);
  kroly::StartGraphics(pc);
  const platform::VirtualTime start = pc.Now();
  // The moment is absolute, so the time already spent on starting graphics is added.
  host.at = start + platform::UnitsFromMs(1000);  // within the second letter
  kroly::PlayIntro(pc, game.images, game.display);
  // Without a snapshot the loop below would read from an empty vector, so the test stops here.
  ASSERT_FALSE(host.snapshot.empty());
  const auto outline = OutlinePixels();
  int beam = 0;
  // Whatever is lit away from the outlines counts as beam.
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) beam += host.snapshot[y * 640 + x] != 0 && !outline.count({x, y});
  // More than 10 pixels show that a beam was there, and fewer than 330 that its earlier positions
  // were wiped again.
  EXPECT_GT(beam, 10);
  EXPECT_LT(beam, 330) << "one dotted line, not many";
}

TEST(TitleFade, LongFormRampsShortFormTakesOneStepBothEndOnTheTitlePalette) {
  for (const int form : {1, 2, 0}) {
    // A new machine for each form keeps the palette left by one fade from passing as the result of
    // the next.
    Fixture f;
    kroly::StartGraphics(f.pc);
    const int64_t start = platform::WholeMs(f.pc.Now());
    kroly::FadeInTitle(f.pc, form);
    // Form 1 takes 55 steps of 20 ms, 1100 ms in all. Forms 2 and 0 both take a single step of 20
    // ms.
    EXPECT_EQ(platform::WholeMs(f.pc.Now()) - start, form == 1 ? 55 * 20 : 20) << form;
    for (const kroly::PaletteEntry& e : kroly::TitlePalette()) {
      // The title palette's entries name registers directly, so the lookup does not go through the
      // screen's palette.
      const platform::Rgb6 rgb = f.pc.screen.registers[e.colour];
      EXPECT_EQ((std::array<int, 3>{rgb.r, rgb.g, rgb.b}),
                (std::array<int, 3>{e.red, e.green, e.blue}))
          << "colour " << int(e.colour);
    }
  }
}

}  // namespace
