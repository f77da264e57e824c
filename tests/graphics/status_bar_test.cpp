// The status bar on both displays: its frame and labels where the player reads them, and the
// length and points fields rewritten during play.
#include "graphics/status_bar.h"

#include "tests/support/living_fixture.h"

namespace {

using living_test::LivingGame;
using living_test::ShowsText;

// The text starts at x 8 in cells 8 pixels wide, which fixes the positions the tests use. The
// length label is at character 26, so at 8 + 26 * 8 = 216, and its value at character 34, so at
// 280. The points value at character 48 gives 392, and the tempo label at character 61 gives 496.
constexpr std::string_view kLabels =
    "LEVEL :      LEBEN :      L\x8ENGE :      PUNKTE :              TEMPO :";

// A game with the bar's frame already drawn. UpdateStatusValues is given no colours, so the
// constructor sets colour 14 and fill colour 8 after the frame, and the tests look for the values
// in these two.
struct Bar : LivingGame {
  explicit Bar(platform::Card card) : LivingGame(card) {
    kroly::DrawStatusBarFrame(g().pc, g().display, g().images);
    // What the level set-up leaves in force for the values.
    pc->graph.SetColor(14);
    pc->graph.SetFillStyle(platform::kSolidFill, 8);
  }
};

TEST(StatusBar, FrameAndLabelsAtTheirRowsOnVgaAndEga) {
  // Both bars end on the display's last row. VGA's is 479 - 465 + 1 = 15 rows high and EGA's 349 -
  // 337 + 1 = 13, with the text 4 and 3 rows below the top edge.
  const struct {
    platform::Card card;
    int top, bottom, text_row;
  } cases[] = {{platform::Card::Vga, 465, 479, 469}, {platform::Card::Ega, 337, 349, 340}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.top);
    Bar t(c.card);
    EXPECT_EQ(kroly::StatusBarTop(t.g().display), c.top);
    EXPECT_EQ(kroly::StatusTextRow(t.g().display), c.text_row);
    EXPECT_EQ(t.Pixel(0, c.top - 1), 0) << "the playfield above the bar is untouched";
    EXPECT_EQ(t.Pixel(300, c.top), 14);
    EXPECT_EQ(t.Pixel(0, c.top + 5), 14);
    EXPECT_EQ(t.Pixel(639, c.bottom), 14);
    EXPECT_EQ(t.Pixel(1, c.top + 1), 8);
    EXPECT_TRUE(ShowsText(t.screen(), 8, c.text_row, kLabels, 1, 14, 8));
    const platform::Image& image = t.g().images.StatusBarImage;
    EXPECT_EQ(image.width, 640);
    EXPECT_EQ(image.height, c.bottom - c.top + 1);
  }
}

TEST(StatusBar, LengthAndPointsReplaceTheirOldValues) {
  for (platform::Card card : {platform::Card::Vga, platform::Card::Ega}) {
    Bar t(card);
    const int row = kroly::StatusTextRow(t.g().display);
    // The first values are longer than the second ones, so digits would remain if the fields were
    // not cleared before writing.
    t.g().state.Points = 1234567;
    t.g().state.BodyLength = 123;
    kroly::UpdateStatusValues(t.g().pc, t.g().gates, t.g().display, t.g().state.Points,
                              t.g().state.BodyLength);
    t.g().state.Points = 70000;
    t.g().state.BodyLength = 7;
    kroly::UpdateStatusValues(t.g().pc, t.g().gates, t.g().display, t.g().state.Points,
                              t.g().state.BodyLength);
    // The trailing blanks are part of the check. The points field is 12 cells, from 392 up to 488,
    // and the length field 3 cells, from 280 up to 304. The labels beside them must survive the
    // clearing.
    EXPECT_TRUE(ShowsText(t.screen(), 392, row, "70000       ", 1, 14, 8));
    EXPECT_TRUE(ShowsText(t.screen(), 280, row, "7  ", 1, 14, 8));
    EXPECT_TRUE(ShowsText(t.screen(), 216, row, "L\x8ENGE :", 1, 14, 8));
    EXPECT_TRUE(ShowsText(t.screen(), 496, row, "TEMPO :", 1, 14, 8));
    // An update has to leave both gates open again when it returns.
    EXPECT_TRUE(t.g().gates.GraphicsFree);
    EXPECT_TRUE(t.g().gates.InterruptDrawAllowed);
  }
}

TEST(StatusBar, NegativeScoreAndTenDigitsFit) {
  Bar t(platform::Card::Vga);
  // The lowest 32-bit value is written as a subtraction because 2147483648 does not fit an int.
  // With its sign it takes 11 characters, one fewer than the field's 12 cells.
  t.g().state.Points = -2147483647 - 1;
  kroly::UpdateStatusValues(t.g().pc, t.g().gates, t.g().display, t.g().state.Points,
                            t.g().state.BodyLength);
  EXPECT_TRUE(ShowsText(t.screen(), 392, 469, "-2147483648", 1, 14));
}

// The length field is erased only three digits wide: a fourth digit stays until the next level.
TEST(StatusBar, FourthDigitOfTheLengthIsNotErased) {
  Bar t(platform::Card::Vga);
  t.g().state.BodyLength = 1000;
  kroly::UpdateStatusValues(t.g().pc, t.g().gates, t.g().display, t.g().state.Points,
                            t.g().state.BodyLength);
  t.g().state.BodyLength = 5;
  kroly::UpdateStatusValues(t.g().pc, t.g().gates, t.g().display, t.g().state.Points,
                            t.g().state.BodyLength);
  EXPECT_TRUE(ShowsText(t.screen(), 280, 469, "5", 1, 14, 8));
  int left_over = 0;
  // The fourth character cell covers x 304 to 311, and 1000 put a zero there. Each pixel still in
  // the text colour adds one to the count, so a sum above zero shows that the digit remains.
  for (int y = 469; y < 477; ++y)
    for (int x = 306; x < 312; ++x) left_over += t.Pixel(x, y) == 14;
  EXPECT_GT(left_over, 0);
}

TEST(StatusBar, IntToText) {
  // The two ends of the 16-bit range are included because -32768 has no positive counterpart in
  // that width, so merely dropping the sign would not work there.
  const std::pair<int16_t, std::string_view> cases[] = {
      {0, "0"}, {7, "7"}, {10, "10"}, {-3, "-3"}, {32767, "32767"}, {-32768, "-32768"}};
  for (auto [value, text] : cases) EXPECT_EQ(kroly::IntToText(value), text);
}

}  // namespace
