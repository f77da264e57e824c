#include "menus/high_score_screen.h"

#include <algorithm>
#include <string>

#include "core/game.h"
#include "data/high_score_lettering.h"

namespace kroly {
namespace {

// The screen's own colours: prompts, typed name and beam; letter outlines; frame, headline and
// divider; letter fill and table. The last two stay black until the fade-in.
constexpr int kPromptColour = 13;
constexpr int kOutlineColour = kLetteringOutlineColour;
constexpr int kFrameColour = 3;
constexpr int kTableColour = 5;
constexpr int kEraseColour = 0;

// The trace has no speed of its own; a millisecond every few pixels lets the beam be seen in
// the window, and the whole lettering take about 1.6 seconds.
constexpr int kPixelsPerMs = 2;

constexpr int kNameRowY = 176;
constexpr int kNameStartX = 208;
constexpr uint8_t kCharBackspace = 8, kCharReturn = 13;

struct ListColumn {
  int name_x, colon_x, value_end_x;
};
constexpr ListColumn kPointsColumn = {32, 208, 280};
constexpr ListColumn kLengthColumn = {352, 528, 600};
constexpr int kFirstRowY = 144;
constexpr char kDashRow[] = "--------------------  :  ......";

// Draws one outline pixel by pixel. While the beam, a dotted XOR line from the new pixel down
// to the beam line, is shown, time passes; the beam is taken away before the pixel is set, so
// that the beam's XOR never lands on the outline and the fills stay inside it.
void TraceOutline(Game& game, std::span<const LetterVertex> outline, int x_offset, int& pixels) {
  platform::Graph& graph = game.pc.graph;
  for (size_t i = 0; i < outline.size(); ++i) {
    const LetterVertex& from = outline[i];
    const LetterVertex& to = outline[(i + 1) % outline.size()];
    const PixelStep step = kLetterDirections.at(static_cast<size_t>(from.direction));
    int x = from.x + x_offset, y = from.y + kLetteringY;
    const int end_x = to.x + x_offset, end_y = to.y + kLetteringY;
    for (int n = 0; n < kLetterCellSize; ++n) {
      graph.Line(x, y, x, kLetteringBeamY);
      if (++pixels % kPixelsPerMs == 0) game.pc.Delay(1);
      graph.Line(x, y, x, kLetteringBeamY);
      graph.PutPixel(x, y, kOutlineColour);
      if (x == end_x && y == end_y) break;
      x += step.dx;
      y += step.dy;
    }
  }
}

}  // namespace

void TraceHighScoreLettering(Game& game) {
  platform::Graph& graph = game.pc.graph;
  int pixels = 0;
  for (const LetteringStep& s : HighScoreLettering) {
    if (s.fill_first) graph.FloodFill(s.seed_x, s.seed_y, kOutlineColour);
    TraceOutline(game, s.outline, s.x_offset, pixels);
  }
  graph.FloodFill(kLastFillX, kLastFillY, kOutlineColour);
}

namespace {

void DrawChar(Game& game, int x, int y, uint8_t ch) {
  game.pc.graph.OutTextXY(x, y, std::string(1, static_cast<char>(ch)));
}

// Characters a name takes: the blank and "." to "z"; lower-case letters become capitals.
bool IsNameCharacter(uint8_t ch) {
  return ch == ' ' || (ch >= '.' && ch <= 'z');
}

uint8_t UpcaseLetter(uint8_t ch) {
  return ch >= 'a' && ch <= 'z' ? static_cast<uint8_t>(ch - 'a' + 'A') : ch;
}

// The name as typed, up to Return or the 20th character, padded with blanks to 20. An
// extended key gives its zero, which is ignored, and then its scan code, taken as a letter.
std::string EnterName(Game& game) {
  platform::Graph& graph = game.pc.graph;
  std::string name;
  int x = kNameStartX;
  uint8_t ch = 0;
  do {
    DrawChar(game, x, kNameRowY, '_');
    ch = game.pc.ReadKey();
    if (ch == kCharBackspace && !name.empty()) {
      name.pop_back();
      x -= 8;
      graph.Bar(x, kNameRowY, x + 16, kNameRowY + 8);
    } else if (IsNameCharacter(ch)) {
      graph.Bar(x, kNameRowY, x + 8, kNameRowY + 8);
      name += static_cast<char>(UpcaseLetter(ch));
      DrawChar(game, x, kNameRowY, UpcaseLetter(ch));
      x += 8;
    }
  } while (ch != kCharReturn && name.size() < kScoreNameLength);
  name.resize(kScoreNameLength, ' ');
  return name;
}

std::string RightAligned(int32_t value, size_t width) {
  std::string text = std::to_string(value);
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

// One list: its entries with a value above 0, best first, then dash rows down to the frame.
void DrawList(Game& game, const ScoreTable& table,
              const platform::CheckedArray<uint8_t, 1, 20>& order, const ListColumn& column,
              int row_step) {
  platform::Graph& graph = game.pc.graph;
  int y = kFirstRowY - (16 - row_step);
  for (int k = 1; k <= kListEntries; ++k) {
    const ScoreRecord& record = table.records[order[k]];
    const int32_t value = record.Value();
    if (value > 0) {
      graph.OutTextXY(column.name_x, y, record.NameText());
      graph.OutTextXY(column.colon_x, y, ":");
      const std::string text = RightAligned(value, 6);
      graph.OutTextXY(column.value_end_x - 8 * static_cast<int>(text.size()), y, text);
      y += row_step;
    }
    if (value == 0) break;
  }
  while (y <= graph.GetMaxY() - 2 * row_step + 1) {
    graph.OutTextXY(column.name_x, y, kDashRow);
    y += row_step;
  }
}

void FadeIn(Game& game) {
  for (int j = 1; j <= 63; ++j) {
    GuardedSetRGBPalette(game.pc, game.gates, kFrameColour, j, j / 4, j / 3);
    GuardedSetRGBPalette(game.pc, game.gates, kTableColour, j / 4, j, j);
    game.pc.Delay(15);
  }
}

// Enter, or the left button when there is a mouse.
void WaitForEnter(Game& game) {
  game.keyboard.LastKeyCode = kKeyNone;
  game.mouse.MouseCode = 0;
  do {
    ReadKeyCode(game.pc, game.keyboard, game.sound);
    if (game.mouse.MousePresent && game.mouse.MouseCode == 1) {
      game.keyboard.LastKeyCode = game.mouse.MouseCode;
    }
  } while (game.keyboard.LastKeyCode != kKeyEnter);
}

}  // namespace

void EnterAndShowScores(Game& game, ScoreTable& table, platform::RecordFile& file, int32_t points,
                        uint16_t length, bool entry_wanted, std::string_view file_name) {
  platform::Graph& graph = game.pc.graph;
  graph.SetColor(kPromptColour);
  graph.SetTextStyle(platform::kDefaultFont, platform::kHorizontalDirection, 1);
  const bool points_enter = PointsQualify(table, points);
  const bool length_enters = LengthQualifies(table, length);
  if (entry_wanted && (points_enter || length_enters)) {
    file.Assign(file_name);
    file.Reset(kScoreRecordSize);
    graph.OutTextXY(128, 144, "Sie k\x94nnen sich in die Highscore-Liste eintragen");
    graph.OutTextXY(184, 160, "Bitte geben Sie Ihren Namen ein :");
    graph.SetFillStyle(platform::kSolidFill, kEraseColour);
    while (game.pc.KeystrokeWaiting()) ReadKeyCode(game.pc, game.keyboard, game.sound);
    const std::string name = EnterName(game);
    graph.Bar(184, 160, 600, 184);
    graph.Bar(128, 144, 550, 154);
    if (points_enter) {
      ScoreRecord& lowest = table.records[table.PointsOrder[kListEntries]];
      lowest.SetValue(points);
      lowest.SetName(name);
      RankPointsList(table);
      WriteScoreLists(file, table, true, false);
    }
    if (length_enters) {
      ScoreRecord& lowest = table.records[table.LengthOrder[kListEntries]];
      lowest.SetValue(length);
      lowest.SetName(name);
      RankLengthList(table);
      WriteScoreLists(file, table, false, true);
    }
    file.Close();
    entry_wanted = false;
  }
  graph.SetColor(kTableColour);
  if (entry_wanted) return;
  const int row_step = graph.GetMaxMode() == platform::kModeVgaHigh ? 16 : 10;
  DrawList(game, table, table.PointsOrder, kPointsColumn, row_step);
  DrawList(game, table, table.LengthOrder, kLengthColumn, row_step);
}

void HighScoreScreen(Game& game, int32_t points, uint16_t length, int game_end) {
  platform::Pc& pc = game.pc;
  platform::Graph& graph = pc.graph;
  const std::string file_name = ScoreFileName(game.state.GameMode);
  ScoreTable table;
  platform::RecordFile file(pc.files);
  EnsureScoreFile(pc, file, file_name);
  LoadScoreFile(pc, file, file_name, table);
  if (game_end != 0 && !PointsQualify(table, points) && !LengthQualifies(table, length)) return;

  graph.ClearDevice();
  GuardedSetRGBPalette(game.pc, game.gates, kPromptColour, 112, 0, 112);
  GuardedSetRGBPalette(game.pc, game.gates, kOutlineColour, 252, 16, 24);
  graph.SetColor(kPromptColour);
  graph.SetWriteMode(platform::kXorPut);
  graph.SetLineStyle(platform::kDottedLine, 0, platform::kNormalWidth);
  GuardedSetRGBPalette(game.pc, game.gates, kFrameColour, 0, 0, 0);
  GuardedSetRGBPalette(game.pc, game.gates, kTableColour, 0, 0, 0);
  graph.SetFillStyle(platform::kCloseDotFill, kTableColour);
  TraceHighScoreLettering(game);

  graph.SetWriteMode(platform::kCopyPut);
  graph.SetColor(kFrameColour);
  graph.SetLineStyle(platform::kSolidLine, 0, platform::kThickWidth);
  graph.Rectangle(0, 90, 639, graph.GetMaxY());
  graph.SetTextStyle(platform::kDefaultFont, platform::kHorizontalDirection, 2);
  graph.OutTextXY(48, 112, " MAX-PUNKTE           MAX-LAENGE");
  if (game_end != 0) {
    EnterAndShowScores(game, table, file, points, length, true, file_name);
  } else {
    EnterAndShowScores(game, table, file, 0, 0, false, file_name);
  }
  graph.SetColor(kFrameColour);
  graph.Line(320, 90, 320, graph.GetMaxY());
  FadeIn(game);
  WaitForEnter(game);
  game.keyboard.LastKeyCode = kKeyNone;
  graph.ClearDevice();
}

}  // namespace kroly
