/*
 * Draws lines, patterned fills, images and text into the pixels of the Screen it is given, one
 * byte per pixel holding a colour from 0 to 15. InitGraph checks the wanted driver against the
 * card and passes it to SetMode, which sizes and clears the pixels, reloads the colours and resets
 * the drawing state, so settings meant to last are made after it. The setters store colour,
 * pattern, line and text settings that later drawing calls read. Coordinates off the screen are
 * clipped or refused before a pixel is touched. An error code stays in result_ until GraphResult
 * fetches it, a later error replaces it or InitGraph succeeds.
 */
#include "platform/graph.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace platform {
namespace {

// Fill patterns, row 0 first, bit 7 the leftmost pixel; drawn aligned to the screen.
constexpr std::array<FillPattern, kUserFill> kFillPatterns = {{
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // empty
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // solid
    {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00},  // line
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // light slash
    {0x03, 0x06, 0x0C, 0x18, 0x30, 0x60, 0xC0, 0x81},  // slash
    {0xC0, 0x60, 0x30, 0x18, 0x0C, 0x06, 0x03, 0x81},  // backslash
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // light backslash
    {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},  // hatch
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // cross hatch
    {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33},  // interleave
    {0x80, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00},  // wide dot
    {0xAA, 0x00, 0xAA, 0x00, 0xAA, 0x00, 0xAA, 0x00},  // close dot
}};

// Line patterns: bit 15 is the first pixel of a line, then one bit per pixel, repeating.
constexpr std::array<uint16_t, kUserBitLine> kLinePatterns = {
    0xFFFF,  // solid
    0xAAAA,  // dotted: every other pixel
    0xFE38,  // center: long dash, short dash
    0xF8F8,  // dashed
};

struct ModeSize {
  int driver, mode, height;
};
// The modes SetMode accepts. No width is listed because SetMode makes each of them 640 pixels
// wide.
constexpr std::array<ModeSize, 5> kModes = {{
    {kDriverEga, 0, 200},
    {kDriverEga, kModeEgaHigh, 350},
    {kDriverVga, 0, 200},
    {kDriverVga, 1, 350},
    {kDriverVga, kModeVgaHigh, 480},
}};

// A glyph is eight bytes, one per row from the top, with bit 7 the leftmost pixel; the same number
// is therefore its width, its height and its stride in the font table.
constexpr int kGlyphSize = 8;
constexpr int kMaxTextSize = 10;

// A VGA card also runs the EGA driver, but not the other way round. Any other card shows neither,
// which makes InitGraph and SetGraphMode fail with kGrNotDetected.
bool CardShows(Card card, int driver) {
  if (card == Card::Vga) return driver == kDriverVga || driver == kDriverEga;
  if (card == Card::Ega) return driver == kDriverEga;
  return false;
}

int MaxModeOf(int driver) {
  return driver == kDriverVga ? kModeVgaHigh : kModeEgaHigh;
}

// floor(n / d) for d > 0.
int64_t FloorDiv(__int128 n, int64_t d) {
  // Division in C++ rounds towards zero, so a negative quotient with a remainder goes one lower:
  // -3 / 2 gives -1 and becomes -2. Without this, lines with a falling minor coordinate would
  // round differently from rising ones.
  __int128 q = n / d;
  if (n % d != 0 && n < 0) --q;
  return static_cast<int64_t>(q);
}

// Combines the pixel on the screen with the one from the image. XOR with the same image twice
// restores what was there. The complement sets bits above the colour too, so it is masked: image 5
// gives 10.
uint8_t PutPixelMode(uint8_t under, uint8_t image, int mode) {
  switch (mode) {
    case kXorPut:
      return under ^ image;
    case kOrPut:
      return under | image;
    case kAndPut:
      return under & image;
    case kNotPut:
      return ~image & 15;
    default:
      return image;
  }
}

}  // namespace

// Notes the best mode of the card but sets none: the screen stays as it is until InitGraph or
// SetGraphMode.
Graph::Graph(Screen& screen, Card card) : screen_(screen), card_(card) {
  driver_ = card == Card::Ega ? kDriverEga : kDriverVga;
  mode_ = MaxModeOf(driver_);
  ResetDrawingState();
}

// ---- Mode control -------------------------------------------------------------------------

bool Graph::SetMode(int driver, int mode) {
  // The mode is looked up before anything changes, so an unknown one leaves screen, driver and
  // settings as they were. Success does not clear an earlier error; InitGraph does that itself.
  const ModeSize* found = nullptr;
  for (const ModeSize& m : kModes) {
    if (m.driver == driver && m.mode == mode) found = &m;
  }
  if (!found) {
    result_ = kGrInvalidMode;
    return false;
  }
  driver_ = driver;
  mode_ = mode;
  screen_.width = 640;
  screen_.height = found->height;
  screen_.pixels.assign(static_cast<size_t>(screen_.width) * screen_.height, 0);
  screen_.mode = VideoMode::Graphics;
  // A mode set reloads the colour registers, summed to grey while summing is on.
  ResetColours(screen_);
  // Must follow ResetColours, which puts fresh colours into the registers.
  for (Rgb6& reg : screen_.registers) reg = SummedColour(reg);
  GraphDefaults();
  return true;
}

void Graph::InitGraph(int driver, int mode) {
  // Detection replaces the mode passed in as well. A card that is not VGA gets the EGA driver
  // here, and the check below refuses it if it is not EGA either.
  if (driver == 0) {  // detect: the best the card can show
    driver = card_ == Card::Vga ? kDriverVga : kDriverEga;
    mode = MaxModeOf(driver);
  }
  if (!CardShows(card_, driver)) {
    result_ = kGrNotDetected;
    return;
  }
  if (SetMode(driver, mode)) result_ = 0;
}

// Reading the result clears it, so a second call in a row returns 0; a caller that needs the code
// twice must keep it.
int Graph::GraphResult() {
  const int result = result_;
  result_ = 0;
  return result;
}

void Graph::SetGraphMode(int mode) {
  if (!CardShows(card_, driver_)) {
    result_ = kGrNotDetected;
    return;
  }
  SetMode(driver_, mode);
}

int Graph::GetMaxX() const {
  return screen_.width - 1;
}
int Graph::GetMaxY() const {
  return screen_.height - 1;
}
int Graph::GetMaxMode() const {
  return MaxModeOf(driver_);
}

void Graph::ClearDevice() {
  std::fill(screen_.pixels.begin(), screen_.pixels.end(), 0);
}

// The user pattern starts out solid, so kUserFill chosen before any SetFillPattern fills solidly.
void Graph::ResetDrawingState() {
  colour_ = 15;
  fill_colour_ = 15;
  fill_pattern_ = kFillPatterns[kSolidFill];
  user_pattern_ = kFillPatterns[kSolidFill];
  line_style_ = kSolidLine;
  line_pattern_ = kLinePatterns[kSolidLine];
  line_width_ = kNormalWidth;
  write_mode_ = kCopyPut;
  text_size_ = 1;
  justify_x_ = kLeftText;
  justify_y_ = kTopText;
}

// Resets the attribute map, not the colour registers: as on the card, colours loaded with
// SetRGBPalette stay in their registers until the next mode set.
void Graph::GraphDefaults() {
  ResetDrawingState();
  screen_.palette = kDefaultPalette;
}

// Goes back to an empty text screen with the cursor at the top left. The driver and mode are kept,
// so SetGraphMode can return to graphics later.
void Graph::CloseGraph() {
  screen_.mode = VideoMode::Text;
  screen_.text.fill(TextCell{});
  ResetColours(screen_);
  screen_.cursor_column = 0;
  screen_.cursor_row = 0;
  screen_.cursor_visible = true;
}

// ---- Pixels -------------------------------------------------------------------------------

void Graph::Plot(int64_t x, int64_t y, int colour) {
  // Coordinates arrive as 64 bits and are tested before being narrowed, so a far-off value cannot
  // wrap round onto the screen.
  if (x < 0 || y < 0 || x >= screen_.width || y >= screen_.height) return;
  screen_.At(static_cast<int>(x), static_cast<int>(y)) = colour & 15;
}

// Only lines obey the write mode; PutPixel and text go through Plot and always overwrite.
void Graph::PlotLine(int64_t x, int64_t y, int colour) {
  if (x < 0 || y < 0 || x >= screen_.width || y >= screen_.height) return;
  uint8_t& pixel = screen_.At(static_cast<int>(x), static_cast<int>(y));
  pixel = write_mode_ == kXorPut ? (pixel ^ colour) & 15 : colour & 15;
}

void Graph::PutPixel(int x, int y, int colour) {
  Plot(x, y, colour);
}

// A point off the screen reads as 0, just like a pixel of colour 0.
int Graph::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= screen_.width || y >= screen_.height) return 0;
  return screen_.At(x, y);
}

// ---- Lines --------------------------------------------------------------------------------

// The pixels are chosen from the end with the smaller major coordinate whichever way the line is
// given, so a line drawn back over itself in XOR takes away exactly what it put. Only the part
// of the major axis on the screen is walked, so wild end points cost nothing.
void Graph::Line(int x1, int y1, int x2, int y2) {
  // The major axis is the one with the longer extent, so each step along it moves the minor
  // coordinate by at most one and leaves no gap. The differences are taken in 64 bits because two
  // int coordinates can lie further apart than an int holds.
  const bool steep = std::abs(int64_t{y2} - y1) > std::abs(int64_t{x2} - x1);
  // Major coordinate a, minor coordinate b.
  int64_t a1 = steep ? y1 : x1, b1 = steep ? x1 : y1;
  int64_t a2 = steep ? y2 : x2, b2 = steep ? x2 : y2;
  // Kept before the swap: the line pattern counts from the first point as given, even if that
  // point is off the screen.
  const int64_t a_start = a1;
  if (a2 < a1) {
    std::swap(a1, a2);
    std::swap(b1, b2);
  }
  const int64_t da = a2 - a1, db = b2 - b1;
  const int64_t a_limit = (steep ? screen_.height : screen_.width) - 1;
  const int64_t from = std::max<int64_t>(a1, 0), to = std::min<int64_t>(a2, a_limit);
  const int spread = line_width_ == kThickWidth ? 1 : 0;
  for (int64_t a = from; a <= to; ++a) {
    const int64_t step = a - a_start < 0 ? a_start - a : a - a_start;
    // Step 0 tests bit 15 and step 16 comes back to it. With the dotted pattern AAAAh, steps 0, 2
    // and 4 are drawn and 1, 3 and 5 are skipped.
    if (!((line_pattern_ >> (15 - step % 16)) & 1)) continue;
    // Rounds the minor coordinate to the nearest pixel, halves upwards. From (0,0) to (4,2) the
    // rows are 0, 1, 1, 2, 2; at a = 1 that is (2*1*2 + 4) / 8 = 1. The product can exceed 64 bits
    // with extreme end points, hence the 128-bit type. da is 0 only when both points coincide, and
    // then b1 is the answer without a division.
    const int64_t b =
        da == 0 ? b1 : b1 + FloorDiv(static_cast<__int128>(2) * (a - a1) * db + da, 2 * da);
    // A thick line is three pixels across the minor axis. No pixel is visited twice, so thick
    // lines work in XOR as well.
    for (int64_t d = -spread; d <= spread; ++d) {
      if (steep) {
        PlotLine(b + d, a, colour_);
      } else {
        PlotLine(a, b + d, colour_);
      }
    }
  }
}

// Each side begins its line pattern afresh at its own first corner, since Line counts from the
// first point given.
void Graph::Rectangle(int x1, int y1, int x2, int y2) {
  Line(x1, y1, x2, y1);
  Line(x2, y1, x2, y2);
  Line(x2, y2, x1, y2);
  Line(x1, y2, x1, y1);
}

// ---- Fills --------------------------------------------------------------------------------

bool Graph::FillBit(int x, int y) const {
  // The pattern is chosen by screen position and not by the shape's corner, so neighbouring fills
  // join without a seam. A row of 01h sets x = 7, 15, 23 and so on.
  return (fill_pattern_[y & 7] >> (7 - (x & 7))) & 1;
}

// Clear pattern bits paint colour 0 instead of leaving the pixel alone. There is no bounds test
// here: Bar and FloodFill pass only points on the screen.
void Graph::PlotFilled(int x, int y) {
  screen_.At(x, y) = FillBit(x, y) ? fill_colour_ : 0;
}

// Takes the corners in any order. A bar wholly off the screen ends up with left > right or top >
// bottom, and the loops do nothing.
void Graph::Bar(int x1, int y1, int x2, int y2) {
  const int left = std::max(std::min(x1, x2), 0);
  const int right = std::min(std::max(x1, x2), GetMaxX());
  const int top = std::max(std::min(y1, y2), 0);
  const int bottom = std::min(std::max(y1, y2), GetMaxY());
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) PlotFilled(x, y);
  }
}

// Paints the 4-connected region of pixels that are not the border colour, span by span. A
// pixel is painted only once it is marked visited and is never looked at again, so a fill in the
// colour already there, or a pattern that paints the border colour, still ends.
void Graph::FloodFill(int x, int y, int border) {
  border &= 15;
  const int w = screen_.width, h = screen_.height;
  if (x < 0 || y < 0 || x >= w || y >= h || screen_.At(x, y) == border) return;
  std::vector<uint8_t> visited(static_cast<size_t>(w) * h, 0);
  auto open = [&](int px, int py) {
    return !visited[static_cast<size_t>(py) * w + px] && screen_.At(px, py) != border;
  };
  std::vector<std::pair<int, int>> seeds{{x, y}};
  while (!seeds.empty()) {
    const auto [sx, sy] = seeds.back();
    seeds.pop_back();
    // A seed may have been covered by another span since it was pushed.
    if (!open(sx, sy)) continue;
    int left = sx, right = sx;
    while (left > 0 && open(left - 1, sy)) --left;
    while (right < w - 1 && open(right + 1, sy)) ++right;
    for (int px = left; px <= right; ++px) {
      visited[static_cast<size_t>(sy) * w + px] = 1;
      PlotFilled(px, sy);
    }
    for (int ny : {sy - 1, sy + 1}) {
      if (ny < 0 || ny >= h) continue;
      for (int px = left; px <= right; ++px) {
        // Pushes one seed per open run, at its first pixel within the span; the run is widened to
        // both sides once the seed is popped. This keeps the stack small compared with a seed per
        // pixel.
        if (open(px, ny) && (px == left || !open(px - 1, ny))) seeds.emplace_back(px, ny);
      }
    }
  }
}

// ---- Images -------------------------------------------------------------------------------

unsigned Graph::ImageSize(int x1, int y1, int x2, int y2) const {
  const uint64_t w = static_cast<uint64_t>(std::abs(int64_t{x2} - x1)) + 1;
  const uint64_t h = static_cast<uint64_t>(std::abs(int64_t{y2} - y1)) + 1;
  // Tested by division because w * h itself could overflow 64 bits. Both corners count, so (0,0)
  // to (9,9) gives 4 + 10 * 10 = 104. The rectangle is measured as given, while GetImage stores
  // only the part on the screen.
  if (w > UINT_MAX / h) return UINT_MAX;
  return static_cast<unsigned>(std::min<uint64_t>(4 + w * h, UINT_MAX));
}

void Graph::GetImage(int x1, int y1, int x2, int y2, Image& image) const {
  const int left = std::max(std::min(x1, x2), 0);
  const int right = std::min(std::max(x1, x2), GetMaxX());
  const int top = std::max(std::min(y1, y2), 0);
  const int bottom = std::min(std::max(y1, y2), GetMaxY());
  // The old contents go even when nothing is on the screen. Otherwise the image begins at the
  // clipped corner: taken from x = -5, its first column is screen column 0.
  image = Image{};
  if (left > right || top > bottom) return;
  image.width = right - left + 1;
  image.height = bottom - top + 1;
  image.pixels.reserve(static_cast<size_t>(image.width) * image.height);
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) image.pixels.push_back(screen_.At(x, y));
  }
}

void Graph::PutImage(int x, int y, const Image& image, int mode) {
  if (image.width <= 0 || image.height <= 0 || mode < kCopyPut || mode > kNotPut) return;
  if (image.pixels.size() < static_cast<size_t>(image.width) * image.height) return;
  // An image that would cross the left, top or right edge is not drawn at all; only the bottom
  // edge cuts. At y = 470 on a 480-line screen, an image 20 high shows its first 10 rows.
  if (x < 0 || y < 0 || int64_t{x} + image.width > screen_.width || y > GetMaxY()) return;
  const int rows = std::min(image.height, screen_.height - y);
  for (int row = 0; row < rows; ++row) {
    const uint8_t* source = &image.pixels[static_cast<size_t>(row) * image.width];
    for (int column = 0; column < image.width; ++column) {
      uint8_t& pixel = screen_.At(x + column, y + row);
      pixel = PutPixelMode(pixel, source[column] & 15, mode) & 15;
    }
  }
}

// ---- State --------------------------------------------------------------------------------

void Graph::SetColor(int colour) {
  colour_ = colour & 15;
}

void Graph::SetFillStyle(int style, int colour) {
  // kUserFill has no entry in the table and takes the pattern last given to SetFillPattern. A bad
  // style changes neither pattern nor colour.
  if (style < kEmptyFill || style > kUserFill) {
    result_ = kGrError;
    return;
  }
  fill_pattern_ = style == kUserFill ? user_pattern_ : kFillPatterns[style];
  fill_colour_ = colour & 15;
}

void Graph::SetFillPattern(const FillPattern& pattern, int colour) {
  user_pattern_ = pattern;
  fill_pattern_ = pattern;
  fill_colour_ = colour & 15;
}

void Graph::SetLineStyle(int style, uint16_t pattern, int thickness) {
  if (style < kSolidLine || style > kUserBitLine ||
      (thickness != kNormalWidth && thickness != kThickWidth)) {
    result_ = kGrError;
    return;
  }
  line_style_ = style;
  // The pattern argument counts only for kUserBitLine; the other styles take theirs from the
  // table.
  line_pattern_ = style == kUserBitLine ? pattern : kLinePatterns[style];
  line_width_ = thickness;
}

void Graph::SetWriteMode(int mode) {
  // Any other mode is ignored without an error, and the old one stays.
  if (mode == kCopyPut || mode == kXorPut) write_mode_ = mode;
}

void Graph::SetTextStyle(int font, int direction, int size) {
  (void)direction;
  // An unknown font is reported, but the size still takes effect and text goes on in the 8x8 font.
  if (font != kDefaultFont) result_ = kGrError;
  text_size_ = std::clamp(size, 1, kMaxTextSize);
}

void Graph::SetTextJustify(int horizontal, int vertical) {
  // Both values are tested before either is stored, so a bad one leaves the old pair whole.
  if (horizontal < kLeftText || horizontal > kRightText || vertical < kBottomText ||
      vertical > kTopText) {
    result_ = kGrError;
    return;
  }
  justify_x_ = horizontal;
  justify_y_ = vertical;
}

int Graph::TextWidth(std::string_view cp437_text) const {
  const int64_t width = static_cast<int64_t>(cp437_text.size()) * kGlyphSize * text_size_;
  return static_cast<int>(std::min<int64_t>(width, INT_MAX));
}

// Paints only the set pixels of each glyph, leaving the background between them. Centred at x =
// 320, five characters of size 2 are 80 pixels wide and begin at 280; bottom-justified text ends
// on the row above y.
void Graph::OutTextXY(int x, int y, std::string_view cp437_text) {
  const int n = text_size_;
  const int64_t cell = int64_t{kGlyphSize} * n;
  const int64_t width = static_cast<int64_t>(cp437_text.size()) * cell;
  int64_t left = x, top = y;
  if (justify_x_ == kCenterText) left -= width / 2;
  if (justify_x_ == kRightText) left -= width;
  if (justify_y_ == kCenterText) top -= cell / 2;
  if (justify_y_ == kBottomText) top -= cell;
  if (top >= screen_.height || top + cell <= 0) return;
  const auto& font = Font8x8();
  for (size_t k = 0; k < cp437_text.size(); ++k) {
    const int64_t cx = left + static_cast<int64_t>(k) * cell;
    // Cells run left to right, so the first one past the right edge ends the text, while one left
    // of the screen is only skipped.
    if (cx >= screen_.width) break;
    if (cx + cell <= 0) continue;
    // The cast to unsigned matters: where char is signed, codes from 128 up would index before the
    // table.
    const uint8_t* glyph = &font[static_cast<uint8_t>(cp437_text[k]) * kGlyphSize];
    for (int row = 0; row < kGlyphSize; ++row) {
      for (int column = 0; column < kGlyphSize; ++column) {
        if (!((glyph[row] >> (7 - column)) & 1)) continue;
        for (int dy = 0; dy < n; ++dy) {
          for (int dx = 0; dx < n; ++dx) Plot(cx + column * n + dx, top + row * n + dy, colour_);
        }
      }
    }
  }
}

// Changes which register a colour points to; the pixels keep their numbers.
void Graph::SetPalette(int index, int colour_register) {
  if (index < 0 || index > 15) {
    result_ = kGrError;
    return;
  }
  screen_.palette[index] = colour_register & 63;
}

Rgb6 Graph::SummedColour(Rgb6 colour) const {
  if (!greyscale_) return colour;
  // The weights add up to 100 and the 50 rounds to the nearest: pure red 63 gives 1940 / 100 = 19,
  // and full white stays 63.
  const uint8_t grey =
      static_cast<uint8_t>((30 * colour.r + 59 * colour.g + 11 * colour.b + 50) / 100);
  return Rgb6{grey, grey, grey};
}

void Graph::SetRGBPalette(int colour_register, int red, int green, int blue) {
  if (colour_register < 0 || colour_register > 63) {
    result_ = kGrError;
    return;
  }
  // Each part keeps its low six bits, so 64 becomes 0. Masking comes before the grey sum, which
  // therefore stays within 63 too.
  const Rgb6 colour{static_cast<uint8_t>(red & 63), static_cast<uint8_t>(green & 63),
                    static_cast<uint8_t>(blue & 63)};
  screen_.registers[colour_register] = SummedColour(colour);
}

}  // namespace platform
