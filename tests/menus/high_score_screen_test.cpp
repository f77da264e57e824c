#include "menus/high_score_screen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/high_score_lettering.h"
#include "tests/support/game_fixture.h"

namespace {

namespace fs = std::filesystem;
using kroly_test::Fixture;
using kroly_test::Options;

constexpr char kName[] = "hscore1.kry";
// The lettering has been traced and the prompt waits for the name well before this time.
constexpr int kTypeAt = 4000;

std::vector<uint8_t> ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string NameAt(const std::vector<uint8_t>& file, int position) {
  const size_t at = static_cast<size_t>(position) * 26;
  return std::string(file.begin() + at + 1, file.begin() + at + 21);
}

int32_t ValueAt(const std::vector<uint8_t>& file, int position) {
  const size_t at = static_cast<size_t>(position) * 26 + 21;
  return static_cast<int32_t>(file[at] | file[at + 1] << 8 | file[at + 2] << 16 |
                              uint32_t{file[at + 3]} << 24);
}

// A file of lists, ten apart, down to the given lowest entries.
std::vector<uint8_t> FileWithLowest(int32_t lowest_points, int32_t lowest_length) {
  std::vector<uint8_t> bytes;
  for (int r = 1; r <= 40; ++r) {
    kroly::ScoreRecord record;
    record.SetName("OLD" + std::to_string(r));
    record.list = r <= 20 ? 1 : 2;
    const int k = (r - 1) % 20;
    record.SetValue((r <= 20 ? lowest_points : lowest_length) + 10 * (19 - k));
    const auto* p = reinterpret_cast<const uint8_t*>(&record);
    bytes.insert(bytes.end(), p, p + 26);
  }
  return bytes;
}

// The screen at the end of a game, with the name typed by `script` lines after kTypeAt and an
// Enter at `enter_ms` for the final wait.
struct ScreenRun {
  explicit ScreenRun(const std::string& typed, platform::Card card = platform::Card::Vga,
                     int enter_ms = 9000)
      : f(Options{.card = card,
                  .script = typed + "\n" + std::to_string(enter_ms) + " key Enter\n"}) {
    f.StartUp();
    f.pc.graph.ClearDevice();  // the pictures start-up built
  }
  std::vector<uint8_t> File() const { return ReadAll(f.dir.path() / kName); }
  Fixture f;
};

// Each case types its keys, then Return unless the 20 characters end the entry themselves.
TEST(HighScoreScreenTest, NameEntryTakesItsCharactersAndEndsAtReturnOrTwenty) {
  struct Case {
    const char* what;
    std::string script;
    std::string name;
  };
  auto at = [](int later, const std::string& what) {
    return std::to_string(kTypeAt + later) + " " + what + "\n";
  };
  const std::string enter = at(200, "key Enter");
  const std::vector<Case> cases = {
      {"letters upper-cased, digits kept", at(0, "type ab1") + enter, "AB1"},
      {"Return alone stores blanks", enter, ""},
      {"Backspace at the first place does nothing",
       at(0, "key Backspace") + at(10, "type x") + enter, "X"},
      {"Backspace takes back the last character",
       at(0, "type abc") + at(10, "key Backspace") + at(20, "type d") + enter, "ABD"},
      {"below the full stop and above z ignored, @ : and digits taken",
       at(0, "type !-,\x84\x81{~@:9z.") + enter, "@:9Z."},
      {"an arrow key enters its scan code", at(0, "key Left") + at(10, "key Up") + enter, "KH"},
      {"20 characters end the entry", at(0, "type abcdefghijklmnopqrst"), "ABCDEFGHIJKLMNOPQRST"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScreenRun run(c.script);
    kroly::HighScoreScreen(run.f.game, 1, 3, 1);
    const auto file = run.File();
    ASSERT_EQ(file.size(), 1040u);
    std::string padded = c.name;
    padded.resize(20, ' ');
    EXPECT_EQ(NameAt(file, 0), padded);
    EXPECT_EQ(ValueAt(file, 0), 1);
    EXPECT_EQ(NameAt(file, 20), padded);
    EXPECT_EQ(ValueAt(file, 20), 3);
    EXPECT_EQ(file[0], 20);
  }
}

// Greater qualifies, equal does not; a result that enters one list changes only that one, and
// one that enters neither leaves the caller's screen as it was.
TEST(HighScoreScreenTest, OnlyAGreaterResultEntersAList) {
  struct Case {
    int32_t points;
    uint16_t length;
    bool points_enter, length_enters;
  };
  const std::vector<Case> cases = {
      {50, 30, false, false},
      {51, 30, true, false},
      {50, 31, false, true},
      {-5, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.points) + " points, length " + std::to_string(c.length));
    ScreenRun run(std::to_string(kTypeAt) + " type me\n" + std::to_string(kTypeAt + 50) +
                  " key Enter");
    const auto before = FileWithLowest(50, 30);
    kroly_test::WriteBytes(run.f.dir.path() / kName, before);
    run.f.pc.graph.PutPixel(5, 5, 9);
    kroly::HighScoreScreen(run.f.game, c.points, c.length, 1);
    const auto after = run.File();
    ASSERT_EQ(after.size(), 1040u);
    const bool shown = c.points_enter || c.length_enters;
    EXPECT_EQ(run.f.pc.screen.At(5, 5), shown ? 0 : 9);  // cleared on the way out
    EXPECT_EQ(std::equal(before.begin(), before.begin() + 520, after.begin()), !c.points_enter);
    EXPECT_EQ(std::equal(before.begin() + 520, before.end(), after.begin() + 520),
              !c.length_enters);
    if (c.points_enter) {
      EXPECT_EQ(ValueAt(after, 19), 51);  // ranked below the 60 above it
      EXPECT_EQ(NameAt(after, 19), "ME" + std::string(18, ' '));
    }
    if (c.length_enters) {
      EXPECT_EQ(ValueAt(after, 39), 31);
    }
  }
}

TEST(HighScoreScreenTest, ANewEntryEqualToAnOldOneRanksBelowIt) {
  ScreenRun run(std::to_string(kTypeAt) + " type new\n" + std::to_string(kTypeAt + 50) +
                " key Enter");
  kroly_test::WriteBytes(run.f.dir.path() / kName, FileWithLowest(50, 30));
  kroly::HighScoreScreen(run.f.game, 200, 0, 1);  // the 5th entry holds 200 as well
  const auto file = run.File();
  EXPECT_EQ(ValueAt(file, 4), 200);
  EXPECT_EQ(NameAt(file, 4).substr(0, 4), "OLD5");
  EXPECT_EQ(ValueAt(file, 5), 200);
  EXPECT_EQ(NameAt(file, 5).substr(0, 4), "NEW ");
  EXPECT_EQ(ValueAt(file, 19), 60);  // the old lowest entry is gone
}

// Text the table draws in colour 5 on black, glyph by glyph.
void ExpectText(const Fixture& f, int x, int y, const std::string& text) {
  const auto& font = platform::Font8x8();
  for (size_t i = 0; i < text.size(); ++i) {
    const auto ch = static_cast<uint8_t>(text[i]);
    for (int row = 0; row < 8; ++row) {
      for (int col = 0; col < 8; ++col) {
        const bool set = (font[ch * 8 + row] >> (7 - col)) & 1;
        const int px = x + 8 * static_cast<int>(i) + col;
        ASSERT_EQ(f.pc.screen.At(px, y + row), set ? 5 : 0)
            << "'" << text << "' at (" << px << ", " << y + row << ")";
      }
    }
  }
}

// The default file and a first game of 1 point and length 3: one row per list, then dash rows
// down to the frame, 20 rows in each column on either screen.
TEST(HighScoreScreenTest, TableRowsFollowTheScreenHeight) {
  struct Case {
    platform::Card card;
    int first_y, step;
  };
  for (const Case& c : {Case{platform::Card::Vga, 144, 16}, Case{platform::Card::Ega, 138, 10}}) {
    SCOPED_TRACE(c.step);
    ScreenRun run(
        std::to_string(kTypeAt) + " type ab1\n" + std::to_string(kTypeAt + 50) + " key Enter",
        c.card);
    kroly::ScoreTable table;
    platform::RecordFile file(run.f.pc.files);
    kroly::EnsureScoreFile(run.f.pc, file, kName);
    kroly::LoadScoreFile(run.f.pc, file, kName, table);
    kroly::EnterAndShowScores(run.f.game, table, file, 1, 3, true, kName);
    EXPECT_FALSE(file.IsOpen());
    ExpectText(run.f, 32, c.first_y, "AB1");
    ExpectText(run.f, 208, c.first_y, ":");
    ExpectText(run.f, 232, c.first_y, "     1");
    ExpectText(run.f, 352, c.first_y, "AB1");
    ExpectText(run.f, 552, c.first_y, "     3");
    for (int row = 1; row < 20; ++row) {
      ExpectText(run.f, 32, c.first_y + row * c.step, "--------------------  :  ......");
      ExpectText(run.f, 352, c.first_y + row * c.step, "--------------------  :  ......");
    }
    const int below = c.first_y + 20 * c.step;
    for (int x = 0; x < 640; ++x) EXPECT_EQ(run.f.pc.screen.At(x, below), 0) << x;
  }
}

TEST(HighScoreScreenTest, FromTheTitleMenuTheTableIsShownWithoutEntry) {
  ScreenRun run("", platform::Card::Vga, 3000);
  kroly_test::WriteBytes(run.f.dir.path() / kName, FileWithLowest(50, 30));
  const auto start = run.f.pc.Now();
  kroly::HighScoreScreen(run.f.game, 0, 0, 0);
  EXPECT_GT(platform::WholeMs(run.f.pc.Now() - start), 2500);  // lettering, fade-in, the wait
  EXPECT_EQ(run.File(), FileWithLowest(50, 30));
  const auto& registers = run.f.pc.screen.registers;
  EXPECT_EQ(registers[3].r, 63);  // faded in
  EXPECT_EQ(registers[3].g, 15);
  EXPECT_EQ(registers[5].g, 63);
  EXPECT_EQ(registers[13].r, 48);  // 112 keeps its low six bits
  for (uint8_t pixel : run.f.pc.screen.pixels) ASSERT_EQ(pixel, 0);
}

// Twenty characters end the entry; the Return typed with them waits in the keyboard buffer and
// ends the final wait as soon as the fade-in is over.
TEST(HighScoreScreenTest, AKeyTypedAfterTheTwentiethEndsTheWaitAfterTheFadeIn) {
  ScreenRun run(std::to_string(kTypeAt) + " type abcdefghijklmnopqrst\n" +
                    std::to_string(kTypeAt + 50) + " key Enter",
                platform::Card::Vga, 60000);
  kroly::HighScoreScreen(run.f.game, 1, 3, 1);
  const int64_t twentieth = kTypeAt + 19 * 2;  // typed keys come 2 ms apart
  const int64_t ended = platform::WholeMs(run.f.pc.Now());
  EXPECT_GE(ended, twentieth + 63 * 15);
  EXPECT_LT(ended, twentieth + 63 * 15 + 10);
}

// The lettering: every outline pixel in colour 4, the letters filled inside them, nothing of
// the beam left behind and no fill outside the letters.
TEST(HighScoreScreenTest, LetteringIsTracedAndFilledInsideItsOutlines) {
  ScreenRun run("");
  platform::Graph& graph = run.f.pc.graph;
  graph.SetColor(13);
  graph.SetWriteMode(platform::kXorPut);
  graph.SetLineStyle(platform::kDottedLine, 0, platform::kNormalWidth);
  graph.SetFillStyle(platform::kCloseDotFill, 5);
  kroly::TraceHighScoreLettering(run.f.game);
  for (const kroly::LetteringStep& step : kroly::HighScoreLettering) {
    for (size_t i = 0; i < step.outline.size(); ++i) {
      const kroly::LetterVertex& v = step.outline[i];
      EXPECT_EQ(run.f.pc.screen.At(v.x + step.x_offset, v.y + kroly::kLetteringY), 4);
    }
  }
  int outline = 0, fill = 0;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      const uint8_t pixel = run.f.pc.screen.At(x, y);
      if (pixel == 0) continue;
      ASSERT_TRUE(pixel == 4 || pixel == 5) << int{pixel} << " at " << x << ", " << y;
      ASSERT_TRUE(y >= 10 && y <= 70) << x << ", " << y;
      (pixel == 4 ? outline : fill)++;
    }
  }
  EXPECT_GT(outline, 2500);
  EXPECT_GT(fill, 2000);
  // The hole of the O stays empty.
  EXPECT_EQ(run.f.pc.screen.At(415 + 30, 10 + 30), 0);
  EXPECT_EQ(run.f.pc.screen.At(415 + 30, 10 + 31), 0);
}

}  // namespace
