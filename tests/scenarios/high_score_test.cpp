// The high-score lists through the real program: a game played to its end, the name typed, the
// file's bytes, and a later run that finds the name at its rank.
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "hosts/png.h"
#include "platform/graph.h"
#include "tests/scenarios/scenario.h"

namespace {

using scenario::Session;
using scenario::State;

// After Run in the title menu the level is set up and waits for a direction.
constexpr int64_t kPausedAfterRun = 3400;
constexpr int64_t kFirstKeyAfterRun = 3500;
// A crash message is read this long; a new level attempt is set up and paused well within
// the time after it.
constexpr int64_t kReading = 3000;
constexpr int64_t kSetUp = 4500;

struct GameOver {
  int64_t crash_ms;  // the crash that took the last life
  long points, best_length;
};

// From a paused level attempt on: the serpent runs straight on from `start_ms` until it bites
// poison, its own body or starves; after each crash an arrow key plays on and another starts
// the next attempt, until no life is left. The crash message of the last life stays open.
std::optional<GameOver> RunOutOfLives(Session& session, int64_t start_ms, long lives) {
  int64_t t = start_ms;
  while (lives > 0) {
    session.Add(t, "key Left");
    const auto states = session.Sample(t + 100, t + 120000, 100);
    std::optional<State> crash;
    for (const State& s : states) {
      if (s.Get("lives") < lives) {
        crash = s;
        break;
      }
    }
    if (!crash) return std::nullopt;
    lives = crash->Get("lives");
    if (lives == 0)
      return GameOver{crash->time_ms, crash->Get("points"), crash->Get("best_length")};
    session.Add(crash->time_ms + kReading, "key Left");
    t = crash->time_ms + kReading + kSetUp;
  }
  return std::nullopt;
}

std::vector<uint8_t> ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string NameAt(const std::vector<uint8_t>& file, int position) {
  const size_t at = static_cast<size_t>(position) * 26;
  return std::string(file.begin() + at + 1, file.begin() + at + 21);
}

long ValueAt(const std::vector<uint8_t>& file, int position) {
  const size_t at = static_cast<size_t>(position) * 26 + 21;
  return static_cast<int32_t>(file[at] | file[at + 1] << 8 | file[at + 2] << 16 |
                              uint32_t{file[at + 3]} << 24);
}

struct Picture {
  std::vector<uint8_t> rgb;
  int width = 0, height = 0;
  bool Lit(int x, int y) const {
    const size_t at = (static_cast<size_t>(y) * width + x) * 3;
    return rgb[at] + rgb[at + 1] + rgb[at + 2] > 0;
  }
};

Picture Load(const std::filesystem::path& path) {
  Picture p;
  EXPECT_TRUE(hosts::ReadPng(path.string(), p.rgb, p.width, p.height)) << path;
  return p;
}

// Whether the picture shows `text` in the 8 x 8 font at (x, y): lit where a glyph has a pixel,
// black around.
bool ShowsText(const Picture& p, int x, int y, const std::string& text) {
  const auto& font = platform::Font8x8();
  for (size_t i = 0; i < text.size(); ++i)
    for (int row = 0; row < 8; ++row)
      for (int col = 0; col < 8; ++col) {
        const bool set = (font[static_cast<uint8_t>(text[i]) * 8 + row] >> (7 - col)) & 1;
        if (p.Lit(x + 8 * static_cast<int>(i) + col, y + row) != set) return false;
      }
  return true;
}

// Ends a game (already given its lives) with a name typed at the prompt; screenshots of the
// prompt and the table. Returns the time the table is shown.
int64_t EnterName(Session& session, const GameOver& over, const std::string& name) {
  const int64_t c = over.crash_ms;
  session.Add(c + kReading, "key Left");  // closes the last crash message
  session.Add(c + 5600, "type " + name);
  session.Add(c + 5700, "screenshot prompt.png");
  session.Add(c + 5800, "key Enter");
  session.Add(c + 7000, "screenshot table.png");
  session.Add(c + 7500, "key Enter");
  return c + 7000;
}

// A game of GAME 1: two meals, a turn into the own body, then straight runs until the lives
// are gone; "anna" is typed at the prompt. The file holds ANNA at the top of both lists.
TEST(HighScores, AFinishedGameEntersItsNameAndALaterRunShowsItAtItsRank) {
  Session first("high_scores");
  const int64_t run = scenario::StartFromMenu(first, scenario::kMenuReady);
  const int64_t first_key = run + kFirstKeyAfterRun;
  const auto paused = first.Sample(run + kPausedAfterRun, run + kPausedAfterRun + 1);
  ASSERT_EQ(paused.size(), 1u);
  first.Add(first_key, std::string("key ") +
                           scenario::KeyName(scenario::PlanFirstMove(paused[0], scenario::IsFood)));
  scenario::Steering steering(first, first_key, {320, 240});
  const auto fed = steering.SteerUntil(
      scenario::IsFood, [](const State& s) { return s.Get("points") >= 2; }, 60000);
  ASSERT_TRUE(fed);
  const int back[] = {0, 0, 3, 2, 5, 4};
  const int64_t turn = fed->Get("now") + 1;
  first.Add(turn, std::string("key ") + scenario::KeyName(back[fed->Get("direction")]));
  const auto crashed = first.Sample(turn + 1500, turn + 1501);
  ASSERT_EQ(crashed.size(), 1u);
  ASSERT_EQ(crashed[0].Get("lives"), 2);
  first.Add(turn + 1500 + kReading, "key Left");
  const auto over = RunOutOfLives(first, turn + 1500 + kReading + kSetUp, 2);
  ASSERT_TRUE(over);
  ASSERT_GE(over->points, 2);
  ASSERT_GE(over->best_length, 2);

  const int64_t table_ms = EnterName(first, *over, "anna");
  ASSERT_EQ(first.Run(table_ms + 2000), 0);
  const auto file = ReadAll(first.dir() / "hscore1.kry");
  ASSERT_EQ(file.size(), 1040u);
  const std::string anna = "ANNA" + std::string(16, ' ');
  EXPECT_EQ(file[0], 20);
  EXPECT_EQ(NameAt(file, 0), anna);
  EXPECT_EQ(ValueAt(file, 0), over->points);
  EXPECT_EQ(file[25], 1);
  EXPECT_EQ(NameAt(file, 20), anna);
  EXPECT_EQ(ValueAt(file, 20), over->best_length);
  EXPECT_EQ(file[20 * 26 + 25], 2);
  for (int position : {1, 19, 21, 39}) {
    EXPECT_EQ(NameAt(file, position), std::string(20, ' '));
    EXPECT_EQ(ValueAt(file, position), 0);
  }
  const Picture prompt = Load(first.dir() / "prompt.png");
  EXPECT_TRUE(ShowsText(prompt, 208, 176, "ANNA_"));
  EXPECT_TRUE(ShowsText(prompt, 184, 160, "Bitte geben Sie Ihren Namen ein :"));
  const Picture table = Load(first.dir() / "table.png");
  EXPECT_TRUE(ShowsText(table, 32, 144, "ANNA"));
  EXPECT_TRUE(ShowsText(table, 352, 144, "ANNA"));
  EXPECT_TRUE(ShowsText(table, 32, 160, "--------------------"));

  // The same game once more, by a second player: the same result ranks below the first.
  Session second("high_scores_again");
  std::filesystem::copy_file(first.dir() / "hscore1.kry", second.dir() / "hscore1.kry");
  std::ifstream script(first.dir() / "script.txt");
  for (std::string line; std::getline(script, line);) {
    if (line.empty() || line.rfind("time", 0) == 0) continue;
    const int64_t at = std::stoll(line);
    if (at < over->crash_ms + kReading) second.Add(at, line.substr(line.find(' ') + 1));
  }
  EnterName(second, *over, "bert");
  ASSERT_EQ(second.Run(table_ms + 2000), 0);
  const auto again = ReadAll(second.dir() / "hscore1.kry");
  EXPECT_EQ(NameAt(again, 0), anna);
  EXPECT_EQ(NameAt(again, 1), "BERT" + std::string(16, ' '));
  EXPECT_EQ(ValueAt(again, 1), over->points);
  const Picture shown = Load(second.dir() / "table.png");
  EXPECT_TRUE(ShowsText(shown, 32, 144, "ANNA"));
  EXPECT_TRUE(ShowsText(shown, 32, 160, "BERT"));
  EXPECT_TRUE(ShowsText(shown, 352, 160, "BERT"));

  // On an EGA card the table has rows 10 pixels apart, starting at y 138.
  Session ega("high_scores_ega");
  ega.options = "--card ega";
  std::filesystem::copy_file(second.dir() / "hscore1.kry", ega.dir() / "hscore1.kry");
  const int64_t ega_run = scenario::StartFromMenu(ega, scenario::kMenuReady);
  const auto short_game = RunOutOfLives(ega, ega_run + kFirstKeyAfterRun, 3);
  ASSERT_TRUE(short_game);
  ASSERT_GT(short_game->points, 0) << "the straight runs found no food: the screen is skipped";
  const int64_t ega_table_ms = EnterName(ega, *short_game, "cleo");
  ASSERT_EQ(ega.Run(ega_table_ms + 2000), 0);
  const Picture small = Load(ega.dir() / "table.png");
  ASSERT_EQ(small.height, 350);
  // The best of the three names heads the list, whichever it is.
  EXPECT_TRUE(ShowsText(small, 32, 138, "ANNA") || ShowsText(small, 32, 138, "CLEO"));
  EXPECT_TRUE(ShowsText(small, 32, 328, "--------------------"));
}

}  // namespace
