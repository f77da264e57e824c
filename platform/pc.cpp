#include "platform/pc.h"

#include <algorithm>

namespace platform {

namespace {

// Input is fetched from the host in slices this long, so that a window host can show frames
// and take input smoothly during long waits.
constexpr VirtualTime kHostSlice = UnitsFromMs(2);

// The BIOS counts 1,573,040 (0x1800B0) timer ticks a day at the standard rate.
constexpr uint32_t kTicksPerDay = 0x1800B0;

uint32_t TicksFromCentiseconds(int cs) {
  // ticks = seconds * 1193182 / 65536
  return static_cast<uint32_t>(static_cast<int64_t>(cs) * kPitClockHz / (65536LL * 100));
}

}  // namespace

Pc::Pc(const MachineConfig& cfg, Host& h)
    : config(cfg),
      host(h),
      graph(screen, cfg.card),
      display_memory(screen),
      text(screen, *this),
      keyboard(cfg.keyboard_answers),
      mouse(cfg.mouse),
      files(cfg.game_dir, cfg.data_dir) {
  ResetColours(screen);
  screen.mode = VideoMode::Text;
  bios_ticks_ = TicksFromCentiseconds(cfg.start_centiseconds) % kTicksPerDay;
  // Vector 8 starts as the BIOS tick handler: it keeps the time of day and acknowledges.
  vectors_[8] = [this] { BiosTimerTick(); };
  next_tick_ = TimerPeriod();
  host.Attach(screen);
  host.AttachMouse(mouse);
}

VirtualTime Pc::TimerPeriod() const {
  const int64_t divisor = pit_divisor_ == 0 ? 65536 : pit_divisor_;
  return divisor * kUnitsPerPitTick;
}

void Pc::Delay(int64_t ms) {
  if (ms > 0) AdvanceTo(now_ + UnitsFromMs(ms));
}

void Pc::AdvanceTo(VirtualTime target) {
  while (now_ < target) {
    const VirtualTime slice_end = std::min(target, now_ + kHostSlice);
    incoming_.clear();
    host.Advance(now_, slice_end, incoming_);
    for (const InputEvent& e : incoming_) pending_.push_back(e);

    // Deliver, in time order, everything up to the end of the slice. At equal times the timer
    // comes first, then the keyboard's own repeat, then the player's input.
    for (;;) {
      VirtualTime next = slice_end + 1;
      int which = -1;
      if (next_tick_ < next) next = next_tick_, which = 0;
      if (auto r = keyboard.NextRepeat(); r && *r < next) next = *r, which = 1;
      if (!pending_.empty() && pending_.front().time < next)
        next = std::max(pending_.front().time, now_), which = 2;
      if (which < 0 || next > slice_end) break;
      now_ = std::max(now_, next);
      if (which == 0) {
        next_tick_ += TimerPeriod();
        DeliverTimerTick();
      } else if (which == 1) {
        keyboard.Repeat();
      } else {
        InputEvent e = pending_.front();
        pending_.pop_front();
        DeliverInput(e);
      }
    }
    now_ = slice_end;
  }
}

void Pc::DeliverTimerTick() {
  if (!interrupts_enabled_) {
    tick_pending_ = true;  // the interrupt controller holds one request until interrupts return
    return;
  }
  if (vectors_[8]) vectors_[8]();
}

void Pc::EnableInterrupts() {
  interrupts_enabled_ = true;
  if (tick_pending_) {
    tick_pending_ = false;
    if (vectors_[8]) vectors_[8]();
  }
}

void Pc::BiosTimerTick() {
  if (++bios_ticks_ >= kTicksPerDay) bios_ticks_ = 0;
}

void Pc::DeliverInput(const InputEvent& e) {
  switch (e.kind) {
    case InputKind::KeyDown:
      keyboard.KeyDown(now_, e.scan, e.ch);
      break;
    case InputKind::KeyUp:
      keyboard.KeyUp(e.scan);
      break;
    case InputKind::MouseMove:
      mouse.Move(now_, e.dx, e.dy);
      break;
    case InputKind::MouseButtonDown:
      mouse.Button(e.button, true);
      break;
    case InputKind::MouseButtonUp:
      mouse.Button(e.button, false);
      break;
  }
}

void Pc::SpinCheck() {
  // An empty poll that finds the clock where the previous empty poll left it is a spin: let a
  // millisecond pass so that the loop sees the world move.
  if (now_ == last_empty_poll_) AdvanceTo(now_ + kUnitsPerMs);
  last_empty_poll_ = now_;
}

void Pc::Sound(int freq_hz) {
  if (freq_hz <= 18) return;
  speaker_hz_ = freq_hz;
  host.SpeakerChanged(now_, freq_hz);
}

void Pc::NoSound() {
  speaker_hz_ = 0;
  host.SpeakerChanged(now_, 0);
}

InterruptHandler Pc::GetIntVec(int number) const {
  return number >= 0 && number < 256 ? vectors_[number] : InterruptHandler{};
}

void Pc::SetIntVec(int number, InterruptHandler handler) {
  if (number >= 0 && number < 256) vectors_[number] = std::move(handler);
}

uint8_t Pc::InPortB(uint16_t port) {
  switch (port) {
    case 0x60:
      return keyboard.InData();
    case 0x64:
      return keyboard.InStatus();
    default:
      return 0xFF;
  }
}

void Pc::OutPortB(uint16_t port, uint8_t value) {
  switch (port) {
    case 0x20:  // end of interrupt: nothing is held back in this machine
      break;
    case 0x43:  // channel 0, low byte then high byte
      if ((value & 0xC0) == 0) pit_write_phase_ = 0;
      break;
    case 0x40:
      if (pit_write_phase_ == 0) {
        pit_low_ = value;
        pit_write_phase_ = 1;
      } else {
        pit_divisor_ = static_cast<uint16_t>(pit_low_ | value << 8);
        pit_write_phase_ = 0;
        next_tick_ = now_ + TimerPeriod();
      }
      break;
    case 0x60:
      keyboard.OutData(value);
      break;
    case 0x3CE:
      display_memory.OutIndex(value);
      break;
    case 0x3CF:
      display_memory.OutData(value);
      break;
    default:
      break;
  }
}

bool Pc::KeystrokeWaiting() {
  if (keyboard.HasKeystroke()) return true;
  SpinCheck();
  return keyboard.HasKeystroke();
}

Keystroke Pc::TakeKeystroke() {
  while (!keyboard.HasKeystroke()) AdvanceTo(now_ + kUnitsPerMs);
  return keyboard.Take();
}

bool Pc::KeyPressed() {
  return pending_scan_.has_value() || KeystrokeWaiting();
}

uint8_t Pc::ReadKey() {
  if (pending_scan_) {
    const uint8_t scan = *pending_scan_;
    pending_scan_.reset();
    return scan;
  }
  const Keystroke k = TakeKeystroke();
  if (k.ch == 0) pending_scan_ = k.scan;
  return k.ch;
}

TimeOfDay Pc::GetTime() const {
  const int64_t cs = static_cast<int64_t>(bios_ticks_) * 65536 * 100 / kPitClockHz;
  TimeOfDay t;
  t.hours = static_cast<int>(cs / 360000);
  t.minutes = static_cast<int>(cs / 6000 % 60);
  t.seconds = static_cast<int>(cs / 100 % 60);
  t.hundredths = static_cast<int>(cs % 100);
  return t;
}

void Pc::Randomize() {
  const TimeOfDay t = GetTime();
  random.Seed(
      static_cast<uint32_t>(((t.hours * 60 + t.minutes) * 60 + t.seconds) * 100 + t.hundredths));
}

}  // namespace platform
