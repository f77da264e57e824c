/*
 * Answers video BIOS calls and gives byte-wise planar access to a framebuffer that holds one
 * colour per pixel. DisplayMemory maps each byte offset to eight neighbouring pixels. OutIndex
 * selects the register that OutData then sets. Pixels a Write leaves unmasked are filled from the
 * latches, not from the screen, so the same byte must be Read first if they are to keep their
 * colours.
 */
#include "platform/video.h"

#include "platform/graph.h"

namespace platform {
namespace {

constexpr uint8_t kAlternateSelect = 0x12;
constexpr uint8_t kEgaInformation = 0x10;
constexpr uint8_t kGreyscaleSumming = 0x33;
constexpr uint8_t kVideoRefresh = 0x36;

constexpr uint8_t kRegSetReset = 0;
constexpr uint8_t kRegReadMap = 4;
constexpr uint8_t kRegMode = 5;
constexpr uint8_t kRegBitMask = 8;
constexpr int kBytesPerLine = 80;

void AlternateSelect(Screen& screen, Graph& graph, Registers& regs) {
  switch (regs.bl()) {
    case kEgaInformation:
      regs.set_bh(0);  // colour display
      regs.set_bl(3);  // 256 KB of display memory
      regs.cx = 0x0009;
      break;
    case kGreyscaleSumming:
      if (regs.al() > 1) return;
      // AL 0 turns summing on and 1 turns it off. It is read before the answer 12h overwrites it.
      graph.SetGreyscaleSumming(regs.al() == 0);
      regs.set_al(kAlternateSelect);
      break;
    case kVideoRefresh:
      if (regs.al() > 1) return;
      screen.blanked = regs.al() == 1;
      regs.set_al(kAlternateSelect);
      break;
    default:
      break;
  }
}

}  // namespace

void VideoBios(Screen& screen, Graph& graph, Card card, Registers& regs) {
  if (card == Card::None) return;
  if (regs.ax == 0x1A00) {
    // Leaving the registers as they were tells the caller that the card does not know this call.
    if (card != Card::Vga) return;
    regs.set_al(0x1A);
    regs.set_bl(0x08);  // VGA with an analogue colour display
    regs.set_bh(0x00);
    return;
  }
  if (regs.ah() == kAlternateSelect) AlternateSelect(screen, graph, regs);
}

void DisplayMemory::OutData(uint8_t value) {
  regs_[index_] = value;
}

uint8_t DisplayMemory::Read(uint32_t offset) {
  // An offset past the last line gives 0 and leaves the latches as they were.
  if (offset >= static_cast<uint32_t>(kBytesPerLine * screen_.height)) return 0;
  // Offset 81 is the second byte of the second line: x = 8, y = 1.
  const int x = static_cast<int>(offset % kBytesPerLine) * 8,
            y = static_cast<int>(offset / kBytesPerLine);
  uint8_t plane_bits = 0;
  const int plane = regs_[kRegReadMap] & 3;
  for (int bit = 0; bit < 8; ++bit) {
    // The latch takes all four colour bits, whichever plane is selected. A pixel of colour 5 sets
    // its result bit for planes 0 and 2 only.
    latch_[bit] = screen_.At(x + bit, y) & 15;
    if ((latch_[bit] >> plane) & 1) plane_bits |= 0x80 >> bit;
  }
  return plane_bits;  // read mode 0: the bits of the selected plane
}

void DisplayMemory::Write(uint32_t offset, uint8_t value) {
  if (offset >= static_cast<uint32_t>(kBytesPerLine * screen_.height)) return;
  const int x = static_cast<int>(offset % kBytesPerLine) * 8,
            y = static_cast<int>(offset / kBytesPerLine);
  const uint8_t mask = regs_[kRegBitMask];
  const int write_mode = regs_[kRegMode] & 3;
  for (int bit = 0; bit < 8; ++bit) {
    const uint8_t pixel_bit = 0x80 >> bit;
    // With mask 0x80 and value 4 in mode 2, the leftmost pixel becomes 4 and the other seven get
    // their latched colours.
    uint8_t colour = latch_[bit];
    switch (write_mode) {
      case 0:
        if (mask & pixel_bit) colour = (value & pixel_bit) ? 15 : 0;
        break;
      case 2:
        if (mask & pixel_bit) colour = value & 15;
        break;
      case 3:
        // Here the value is a second mask, and the colour comes from the set/reset register.
        if (mask & value & pixel_bit) colour = regs_[kRegSetReset] & 15;
        break;
      default:  // mode 1 writes the latches back
        break;
    }
    screen_.At(x + bit, y) = colour;
  }
}

}  // namespace platform
