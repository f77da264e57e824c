/*
 * Puts the adapter into a 16-colour mode through BIOS calls and serves the drawing that depends on
 * it. StartGraphics must come first, because SetDisplayValues derives the geometry from the height
 * of the mode, and DrawHeadSprite clips against that geometry. The guarded calls draw through the
 * graph unit behind a closed gate, while head sprites go straight to display memory and take no
 * gate here.
 */
#include "graphics/display.h"

#include "data/level_palette.h"
#include "platform/video.h"

namespace kroly {
namespace {

constexpr int kVgaBottom = 479;
constexpr int kRightmostX = (kColumns - 1) * kCellSize;  // 624

constexpr const char* kRefusal[] = {
    "Das Programm kann aus einem der folgenden Gruende nicht gestartet werden :",
    "1.Ihr Computer verfuegt nicht ueber eine VGA - o. EGA - Karte .",
    "2.Die VGA - o. EGA - Karte ist nicht aktiv .",
    "3.Die VGA - o. EGA - Karte simuliert zur Zeit eine andere Grafikkarte ->",
    "4.Wechseln Sie in den VGA - o. EGA - Mode !",
};

// Display memory and the graphics controller's registers.
constexpr uint16_t kGraphicsIndexPort = 0x3CE;
constexpr uint16_t kGraphicsDataPort = 0x3CF;
constexpr uint8_t kModeRegister = 5;
constexpr uint8_t kBitMaskRegister = 8;
constexpr uint8_t kWriteMode2 = 2;
constexpr int kBytesPerLine = 80;

// A colour display answers with BH 0. A BIOS without this function leaves BL at 10h, which
// StartGraphics takes as having no EGA.
platform::Registers AskEgaInformation(platform::Pc& pc) {
  platform::Registers regs;
  regs.ax = 0x1200;
  regs.bx = 0x0010;
  pc.Int10(regs);
  return regs;
}

void RefuseToStart(platform::Pc& pc) {
  pc.text.ClrScr();
  for (const char* line : kRefusal) pc.text.WriteLn(line);
  pc.runtime.Halt(0);
}

void SetGraphicsRegister(platform::Pc& pc, uint8_t index, uint8_t value) {
  pc.OutPortB(kGraphicsIndexPort, index);
  pc.OutPortB(kGraphicsDataPort, value);
}

}  // namespace

void StartGraphics(platform::Pc& pc) {
  platform::Graph& graph = pc.graph;
  platform::Registers combination;
  combination.ax = 0x1A00;
  pc.Int10(combination);
  if (combination.al() == 0x1A) {
    graph.InitGraph(platform::kDriverVga, platform::kModeVgaHigh);
    const bool colour_display = AskEgaInformation(pc).bh() == 0;
    platform::Registers summing;
    summing.ax = colour_display ? 0x1201 : 0x1200;  // AL 1 switches grey-scale summing off
    summing.bx = 0x0033;
    pc.Int10(summing);
  } else {
    if (AskEgaInformation(pc).bl() == 0x10) RefuseToStart(pc);
    graph.InitGraph(platform::kDriverEga, platform::kModeEgaHigh);
  }
  // The usual default palette sends colour 6 to register 20 and colour 8 to 56; with this
  // one-to-one map a colour number is also its register number.
  for (int i = 0; i < 16; ++i) graph.SetPalette(i, i);
}

void SetDisplayValues(platform::Pc& pc, DisplayGeometry& display) {
  DisplayGeometry& v = display;
  v.ScreenBottom = static_cast<int16_t>(pc.graph.GetMaxY());
  const bool vga = v.ScreenBottom == kVgaBottom;
  v.BarOffset = vga ? 0 : 2;
  v.TextOffset = vga ? 0 : 1;
  v.LastRow = vga ? 28 : 20;
}

void PrepareLevelScreen(platform::Pc& pc, int phase) {
  platform::Graph& graph = pc.graph;
  if (phase == 0) {
    graph.SetTextStyle(platform::kDefaultFont, platform::kHorizontalDirection, 1);
    graph.ClearDevice();
    BlankDisplay(pc, 1);  // the level is drawn in the dark
    return;
  }
  for (const PaletteEntry& e : LevelPalette())
    graph.SetRGBPalette(e.colour, e.red, e.green, e.blue);
  BlankDisplay(pc, 0);
  graph.SetColor(kYellow);
  graph.SetFillStyle(platform::kSolidFill, kDarkRed);
}

void BlankDisplay(platform::Pc& pc, int blank) {
  platform::Registers regs;
  // The mask keeps a stray blank value out of AH, which must stay 12h.
  regs.ax = static_cast<uint16_t>(0x1200 | (blank & 0xFF));
  regs.bx = 0x0036;
  pc.Int10(regs);
}

void GuardedPutImage(platform::Pc& pc, DrawingGates& gates, int x, int y,
                     const platform::Image& image, int mode) {
  // The named object holds the gate closed until the function returns; an unnamed temporary would
  // be gone before PutImage.
  const ClosedGate closed(gates.GraphicsFree);
  pc.graph.PutImage(x, y, image, mode);
}

void GuardedSetRGBPalette(platform::Pc& pc, DrawingGates& gates, int colour, int red, int green,
                          int blue) {
  const ClosedGate closed(gates.GraphicsFree);
  pc.graph.SetRGBPalette(colour, red, green, blue);
}

void DrawHeadSprite(platform::Pc& pc, const DisplayGeometry& display, int x, int y, int width,
                    int height, const uint8_t* bitmap) {
  // A negative x becomes a huge unsigned number, so one comparison rejects both sides. At 624 a
  // 16-pixel sprite ends at column 639; a wider one would run into the next line.
  if (static_cast<unsigned>(x) > static_cast<unsigned>(kRightmostX)) return;
  const int screen_height = display.ScreenBottom + 1;
  // In write mode 2 the low four bits of the byte written are the colour, one per plane, and the
  // bit mask picks the pixel.
  SetGraphicsRegister(pc, kModeRegister, kWriteMode2);
  for (int row = 0; row < height; ++row) {
    const int py = y + row;
    for (int column = 0; column < width; ++column) {
      const uint8_t colour = bitmap[row * width + column];
      // Rows above or below the screen would land outside the picture.
      if (colour > 15 || py < 0 || py >= screen_height) continue;
      const int px = x + column;
      // For px = 100 and py = 10 the offset is 10 * 80 + 12 = 812 and the mask 80h >> 4 = 08h.
      const uint32_t offset = static_cast<uint32_t>(py * kBytesPerLine + px / 8);
      SetGraphicsRegister(pc, kBitMaskRegister, static_cast<uint8_t>(0x80 >> (px % 8)));
      // Masked-off bits are written back from the latches; without this read the seven
      // neighbouring pixels would take stale values.
      pc.display_memory.Read(offset);  // loads the latches
      pc.display_memory.Write(offset, colour);
    }
  }
  SetGraphicsRegister(pc, kBitMaskRegister, 0xFF);
  SetGraphicsRegister(pc, kModeRegister, 0);
}

}  // namespace kroly
