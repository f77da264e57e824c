/*
 * Turns a waiting keystroke into a key code by its scan code, and sets the keyboard's repeat rate
 * through ports 0x60 and 0x64. SetTypematic sends a command byte and then its value, each through
 * SendKeyboardByte, which polls the status port, writes the byte and checks the reply.
 */
#include "machine/keyboard.h"

namespace kroly {
namespace {

constexpr uint16_t kDataPort = 0x60;
constexpr uint16_t kStatusPort = 0x64;
constexpr uint8_t kInputBufferFull = 0x02;
constexpr uint8_t kOutputBufferFull = 0x01;
constexpr uint8_t kAcknowledge = 0xFA;
constexpr uint8_t kSetTypematicCommand = 0xF3;

constexpr uint8_t kScanEnter = 0x1C, kScanUp = 0x48, kScanDown = 0x50, kScanLeft = 0x4B,
                  kScanRight = 0x4D, kScanS = 0x1F, kScanP = 0x19, kScanEsc = 0x01;

// Polls the status port until `done` holds or the shared counter runs out. The counter is a
// 16-bit count: starting a poll at 0 counts a full 65,536 reads.
template <typename Done>
void PollStatus(platform::Pc& pc, uint16_t& counter, Done done) {
  do {
    if (done(pc.InPortB(kStatusPort))) return;
    --counter;
  } while (counter != 0);
}

uint8_t CodeOfScan(SoundSwitch& sound, uint8_t scan) {
  switch (scan) {
    case kScanEnter:
      return kKeyEnter;
    case kScanUp:
      return kKeyUp;
    case kScanDown:
      return kKeyDown;
    case kScanLeft:
      return kKeyLeft;
    case kScanRight:
      return kKeyRight;
    case kScanS:
      sound.SoundFactor = sound.SoundFactor == 1 ? 0 : 1;
      return kKeyNone;
    case kScanP:
      return kKeyPause;
    case kScanEsc:
      return kKeyEsc;
    default:
      return kKeyNone;
  }
}

}  // namespace

// Takes at most one keystroke a call. With none waiting, LastKeyCode is overwritten with kKeyNone,
// so it tells the latest call's result and not the last key pressed.
uint8_t ReadKeyCode(platform::Pc& pc, KeyboardState& keyboard, SoundSwitch& sound) {
  uint8_t code = kKeyNone;
  if (pc.KeystrokeWaiting()) code = CodeOfScan(sound, pc.TakeKeystroke().scan);
  keyboard.LastKeyCode = code;
  return code;
}

bool SendKeyboardByte(platform::Pc& pc, uint8_t value) {
  uint16_t counter = 0;  // 65,536 reads for all tries of this byte together
  for (int attempt = 0; attempt < 3; ++attempt) {
    PollStatus(pc, counter, [](uint8_t s) { return (s & kInputBufferFull) == 0; });
    pc.OutPortB(kDataPort, value);
    PollStatus(pc, counter, [](uint8_t s) { return (s & kOutputBufferFull) != 0; });
    // A reply other than 0xFA, or a poll that ran out without one, leads to the next of three
    // tries.
    if (pc.InPortB(kDataPort) == kAcknowledge) return true;
  }
  return false;
}

bool SetTypematic(platform::Pc& pc, uint8_t value) {
  // With interrupts on, the keyboard's own handler could take the reply from port 0x60 first.
  pc.DisableInterrupts();
  bool acknowledged = SendKeyboardByte(pc, kSetTypematicCommand);
  // The value follows only an acknowledged command; alone, the keyboard could read it as a
  // command.
  if (acknowledged) acknowledged = SendKeyboardByte(pc, value);
  pc.EnableInterrupts();
  return acknowledged;
}

}  // namespace kroly
