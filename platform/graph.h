// The graphics kernel: a 16-colour, pixel-exact drawing library over the framebuffer of
// palette indices in Screen. Everything is clipped to the screen; no coordinate, however wild,
// writes outside the framebuffer.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/screen.h"

namespace platform {

// Driver and mode numbers as the game passes them to InitGraph.
constexpr int kDriverEga = 3;
constexpr int kDriverVga = 9;
constexpr int kModeEgaHigh = 1;  // 640 x 350
constexpr int kModeVgaHigh = 2;  // 640 x 480

enum WriteMode : int { kCopyPut = 0, kXorPut = 1, kOrPut = 2, kAndPut = 3, kNotPut = 4 };
enum LineStyle : int {
  kSolidLine = 0,
  kDottedLine = 1,
  kCenterLine = 2,
  kDashedLine = 3,
  kUserBitLine = 4
};
enum LineWidth : int { kNormalWidth = 1, kThickWidth = 3 };
enum FillStyle : int {
  kEmptyFill = 0,
  kSolidFill,
  kLineFill,
  kLightSlashFill,
  kSlashFill,
  kBackSlashFill,
  kLightBackSlashFill,
  kHatchFill,
  kCrossHatchFill,
  kInterleaveFill,
  kWideDotFill,
  kCloseDotFill,
  kUserFill
};
constexpr int kDefaultFont = 0;
constexpr int kHorizontalDirection = 0;
constexpr int kLeftText = 0, kCenterText = 1, kRightText = 2;
constexpr int kBottomText = 0, kTopText = 2;
constexpr int kGrNotDetected = -2, kGrInvalidMode = -10, kGrError = -11;

using FillPattern = std::array<uint8_t, 8>;  // row 0 first; bit 7 is the leftmost pixel

// A captured rectangle of the screen. The game never looks inside.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // row by row, one palette index per pixel
  bool Empty() const { return width == 0; }
};

class Graph {
 public:
  explicit Graph(Screen& screen, Card card);

  // Mode control. InitGraph with a driver the card cannot show sets GraphResult to -2 and
  // leaves text mode in place.
  void InitGraph(int driver, int mode);
  int GraphResult();  // the last error (0 ok), cleared by reading
  void SetGraphMode(int mode);
  int GetMaxX() const;
  int GetMaxY() const;
  int GetMaxMode() const;
  void ClearDevice();
  void GraphDefaults();
  void CloseGraph();  // back to the 80 x 25 text mode

  // Drawing.
  void PutPixel(int x, int y, int colour);  // always copies, whatever the write mode
  int GetPixel(int x, int y) const;
  void Line(int x1, int y1, int x2, int y2);  // current colour, line style and write mode
  void Rectangle(int x1, int y1, int x2, int y2);
  void Bar(int x1, int y1, int x2, int y2);  // current fill, no outline
  void FloodFill(int x, int y, int border);  // current fill, 4-connected, bounded by `border`

  // Images. ImageSize is a small header plus one byte a pixel of the rectangle. GetImage takes
  // the part of the rectangle that lies on the screen (corners in either order). PutImage draws
  // nothing when the image would start left of, above or below the screen or end right of it; an
  // image reaching below the bottom edge is cut there. Put modes: copy, XOR, OR, AND, NOT.
  unsigned ImageSize(int x1, int y1, int x2, int y2) const;
  void GetImage(int x1, int y1, int x2, int y2, Image& image) const;
  void PutImage(int x, int y, const Image& image, int mode);

  // State.
  void SetColor(int colour);
  int GetColor() const { return colour_; }
  void SetFillStyle(int style, int colour);
  void SetFillPattern(const FillPattern& pattern, int colour);
  void SetLineStyle(int style, uint16_t pattern, int thickness);
  void SetWriteMode(int mode);
  void SetTextStyle(int font, int direction, int size);  // text is always drawn horizontally
  void SetTextJustify(int horizontal, int vertical);
  void OutTextXY(int x, int y, std::string_view cp437_text);
  int TextWidth(std::string_view cp437_text) const;
  void SetPalette(int index, int colour_register);
  // Only the low 6 bits of each component take effect.
  void SetRGBPalette(int colour_register, int red, int green, int blue);

  // Grey-scale summing (video BIOS): while on, colour register loads are summed to grey.
  void SetGreyscaleSumming(bool on) { greyscale_ = on; }
  bool GreyscaleSumming() const { return greyscale_; }

 private:
  bool SetMode(int driver, int mode);
  void Plot(int64_t x, int64_t y, int colour);      // clipped, copy
  void PlotLine(int64_t x, int64_t y, int colour);  // clipped, honours the write mode
  void PlotFilled(int x, int y);                    // the current fill at an on-screen pixel
  bool FillBit(int x, int y) const;
  void ResetDrawingState();
  Rgb6 SummedColour(Rgb6 colour) const;

  Screen& screen_;
  Card card_;
  int result_ = 0;
  int driver_ = kDriverVga;
  int mode_ = kModeVgaHigh;
  int colour_ = 15;
  int fill_colour_ = 15;
  FillPattern fill_pattern_{};
  FillPattern user_pattern_{};
  int line_style_ = kSolidLine;
  uint16_t line_pattern_ = 0xFFFF;
  int line_width_ = kNormalWidth;
  int write_mode_ = kCopyPut;
  int text_size_ = 1;
  int justify_x_ = kLeftText;
  int justify_y_ = kTopText;
  bool greyscale_ = false;
};

// The 8 x 8 graphics font and the 8 x 16 text font, code page 437, generated at build time.
// Each glyph is its rows from the top, bit 7 the leftmost pixel.
const std::array<uint8_t, 256 * 8>& Font8x8();
const std::array<uint8_t, 256 * 16>& Font8x16();

}  // namespace platform
