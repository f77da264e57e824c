// The help viewer: paging through texts of different lengths, the footer, short and long texts,
// the missing file, and the way back to graphics.
#include "menus/help_viewer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/game_fixture.h"

namespace {

using namespace kroly_test;

// Line n of a test text: its number, padded to one screen row.
std::string TextLine(int n) {
  std::string line = "line " + std::to_string(n);
  line.resize(80, '.');
  return line;
}

std::string HelpFile(int lines) {
  std::string text;
  for (int n = 1; n <= lines; ++n) text += TextLine(n) + "\r\n";
  return text;
}

constexpr int64_t kLook = 900;     // the screen is looked at
constexpr int64_t kReturn = 1000;  // and left

struct Viewer {
  // Keys from 10 ms on, 10 ms apart; the screen is looked at before the Return at 1 s.
  Viewer(const std::string* help_file, const std::vector<std::string>& keys,
         platform::Card card = platform::Card::Vga)
      : host(HostFor(keys)), pc(ConfigFor(OptionsFor(card), dir.path()), host), game(pc) {
    WriteBytes(dir.path() / "kroly_fg.ld", FixtureSpriteFile(39));
    if (help_file)
      WriteBytes(dir.path() / "howplay1.kry",
                 std::vector<uint8_t>(help_file->begin(), help_file->end()));
    kroly::StartGraphics(pc);
    kroly::SetDisplayValues(pc, game.display);
    kroly::HelpViewer(game);
  }
  static Options OptionsFor(platform::Card card) {
    Options o;
    o.card = card;
    return o;
  }
  static LookingHost HostFor(const std::vector<std::string>& keys) {
    LookingHost h;
    h.LookAt(kLook);
    std::string script;
    int64_t t = 10;
    for (const std::string& k : keys) {
      script += std::to_string(t) + " " + k + "\n";
      t += 10;
    }
    script += std::to_string(kReturn) + " key Enter\n";
    h.Add(script);
    return h;
  }
  // Row r (1 to 25) as the player saw it before leaving.
  std::string Row(int r) const {
    std::string row;
    for (int c = 0; c < 80; ++c)
      row += static_cast<char>(host.seen.at(0).text[(r - 1) * 80 + c].ch);
    return row;
  }
  uint8_t Attribute(int column, int r) const {
    return host.seen.at(0).text[(r - 1) * 80 + column - 1].attr;
  }
  // The number of the text line shown on row 1.
  int TopLine() const { return std::stoi(Row(1).substr(5)); }

  TempDir dir;
  LookingHost host;
  platform::Pc pc;
  kroly::Game game;
};

const std::string kFooter =
    ">    Weiter mit BILD AUF/AB | \x18\x19 | rechte Maustaste   ||     RETURN = ENDE     <";

struct PagingCase {
  int lines;
  std::vector<std::string> keys;
  int top;  // the text line shown on row 1 afterwards
};

std::vector<std::string> Repeat(const std::string& key, int times) {
  return std::vector<std::string>(static_cast<size_t>(times), key);
}

std::vector<std::string> Then(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(HelpViewer, PagesByLineAndPageWithinTheText) {
  const std::vector<PagingCase> cases = {
      // A text of exactly one page cannot move.
      {24, {"key Down", "key PageDown", "key Up", "key PageUp"}, 1},
      // The last page ends on the last line; the first starts on line 1.
      {30, {"key PageDown"}, 7},
      {30, {"key PageDown", "key PageDown"}, 7},
      {30, {"key PageDown", "key PageDown", "key PageUp"}, 1},
      {30, Then(Repeat("key Down", 10), {"key Up"}), 6},
      {60, Repeat("key Down", 23), 24},
      {60, Then(Repeat("key Down", 23), {"key PageUp"}), 1},
      {60, {"key PageDown", "key PageDown", "key PageDown"}, 37},
      {60, {"key PageDown", "key PageDown", "key Down"}, 37},
      {60, {"key PageDown", "key Up", "key PageUp"}, 1},
      // Only 80 lines are kept of a longer text.
      {100, Repeat("key PageDown", 5), 57},
      {100, Repeat("key Down", 70), 57},
      // The capital letters that share the keys' second codes scroll as well.
      {60, {"type Q"}, 25},
      {60, {"type QQQI"}, 13},
      {60, {"type PPPH"}, 3},
      // Other keys do nothing.
      {60, {"key Left", "key Right", "key Esc", "type q p a"}, 1},
  };
  for (const PagingCase& c : cases) {
    const std::string file = HelpFile(c.lines);
    Viewer v(&file, c.keys);
    SCOPED_TRACE(std::to_string(c.lines) + " lines, " + std::to_string(c.keys.size()) +
                 " keys from " + c.keys.front());
    ASSERT_EQ(v.host.seen.size(), 1u);
    EXPECT_EQ(v.TopLine(), c.top);
    for (int r = 1; r <= 24; ++r) EXPECT_EQ(v.Row(r), TextLine(c.top + r - 1)) << "row " << r;
    EXPECT_EQ(v.Row(25), kFooter);
    EXPECT_EQ(v.Attribute(1, 25), 0x4E) << "yellow on red";
    EXPECT_EQ(v.Attribute(1, 1), 0x74) << "red on light grey";
  }
}

TEST(HelpViewer, AShortTextShowsBlankRowsBelowIt) {
  const std::string file = HelpFile(5);
  Viewer v(&file, {"key Down", "key PageDown"});
  for (int r = 1; r <= 5; ++r) EXPECT_EQ(v.Row(r), TextLine(r));
  for (int r = 6; r <= 24; ++r) {
    EXPECT_EQ(v.Row(r), std::string(80, ' ')) << "row " << r;
    EXPECT_EQ(v.Attribute(40, r), 0x74) << "row " << r;
  }
  EXPECT_EQ(v.Row(25), kFooter);
}

TEST(HelpViewer, KeepsEightyOneCharactersOfALongLine) {
  const std::string file = std::string(79, 'a') + "bcd" + std::string(20, 'e') + "\r\n" +
                           HelpFile(30).substr(82);  // line 2 on as usual
  Viewer v(&file, {});
  EXPECT_EQ(v.Row(1), std::string(79, 'a') + "b");
  // The 81st character spills into the next row, which then goes on with line 2.
  EXPECT_EQ(v.Row(2), "c" + TextLine(2).substr(0, 79));
}

TEST(HelpViewer, AMissingFileSaysSoAndEchoesWhatIsTyped) {
  Viewer v(nullptr, {"type abc"});
  EXPECT_EQ(v.Row(4).substr(17, 43),
            "Datei nicht gefunden  (Zur\x81"
            "ck mit <Return>)");
  EXPECT_EQ(v.Row(4).substr(60, 4), "abc ") << "echoed after the message";
  EXPECT_EQ(v.Attribute(18, 4), 0x07) << "the start-up colours";
  EXPECT_EQ(v.pc.screen.mode, platform::VideoMode::Graphics);
}

TEST(HelpViewer, ReturnsToTheGraphicsModeOfTheCard) {
  for (const platform::Card card : {platform::Card::Vga, platform::Card::Ega}) {
    const std::string file = HelpFile(30);
    Viewer v(&file, {"key PageDown"}, card);
    EXPECT_EQ(v.pc.screen.mode, platform::VideoMode::Graphics);
    EXPECT_EQ(v.pc.graph.GetMaxY(), card == platform::Card::Vga ? 479 : 349);
    for (int i = 1; i < 16; ++i) EXPECT_EQ(v.pc.screen.palette[i], i);
    EXPECT_FALSE(v.game.mouse.TextViewMode);
    // Leaving takes the Return at once: the viewer waits for nothing else.
    EXPECT_LT(platform::WholeMs(v.pc.Now()), kReturn + 5);
  }
}

}  // namespace
