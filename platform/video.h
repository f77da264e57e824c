// The video BIOS and the display memory of the emulated card.
#pragma once

#include <array>
#include <cstdint>

#include "platform/screen.h"

namespace platform {

class Graph;

struct Registers {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
  uint8_t al() const { return ax & 0xFF; }
  uint8_t ah() const { return ax >> 8; }
  uint8_t bl() const { return bx & 0xFF; }
  uint8_t bh() const { return bx >> 8; }
  void set_al(uint8_t v) { ax = (ax & 0xFF00) | v; }
  void set_bl(uint8_t v) { bx = (bx & 0xFF00) | v; }
  void set_bh(uint8_t v) { bx = (bx & 0x00FF) | (v << 8); }
};

// Interrupt 10h, the functions the game uses: AX=1A00h display combination (VGA answers
// AL=1Ah), AH=12h with BL=10h EGA information, BL=33h grey-scale summing, BL=36h video refresh.
// Other calls return with the registers unchanged.
void VideoBios(Screen& screen, Graph& graph, Card card, Registers& regs);

// The planar display memory as the graphics controller (ports 3CEh/3CFh) shows it: 80 bytes a
// pixel line, write modes 0 and 2, the bit mask register and the latches that a read loads.
class DisplayMemory {
 public:
  explicit DisplayMemory(Screen& screen) : screen_(screen) {}
  void OutIndex(uint8_t index) { index_ = index & 0x0F; }
  void OutData(uint8_t value);
  uint8_t Read(uint32_t offset);  // loads the latches
  void Write(uint32_t offset, uint8_t value);

 private:
  Screen& screen_;
  uint8_t index_ = 0;
  std::array<uint8_t, 16> regs_{0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0};
  std::array<uint8_t, 8> latch_{};  // the colours of the 8 pixels of the last byte read
};

}  // namespace platform
