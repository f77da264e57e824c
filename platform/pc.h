// The emulated PC: one object that owns every service the game reaches below itself, and the
// virtual clock that drives interrupts. Nothing here knows the game.
//
// Time moves only in Delay, in the blocking reads, and in polling loops (the spin rule: an
// empty poll that finds no time passed since the previous empty poll advances the clock by
// 1 ms). While it moves, the timer interrupt, the keyboard's repeats and the player's input are
// delivered in time order, so interrupt-time code runs only between main-program steps.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/graph.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "platform/random.h"
#include "platform/runtime.h"
#include "platform/screen.h"
#include "platform/text_console.h"
#include "platform/time.h"
#include "platform/video.h"

namespace platform {

struct MachineConfig {
  Card card = Card::Vga;
  bool mouse = true;
  bool at_class = true;                  // model byte FCh; otherwise FEh (an older machine)
  bool keyboard_answers = true;          // false: the keyboard never acknowledges a command
  int start_centiseconds = 12 * 360000;  // time of day at power-on, in hundredths since midnight
  std::filesystem::path game_dir = ".";
  std::filesystem::path data_dir = ".";
};

struct TimeOfDay {
  int hours = 0, minutes = 0, seconds = 0, hundredths = 0;
};

using InterruptHandler = std::function<void()>;

class Pc {
 public:
  Pc(const MachineConfig& config, Host& host);
  Pc(const Pc&) = delete;
  Pc& operator=(const Pc&) = delete;

  const MachineConfig config;
  Host& host;
  Screen screen;
  Graph graph;
  DisplayMemory display_memory;
  TextConsole text;
  Keyboard keyboard;
  MouseDriver mouse;
  Random random;
  FileSystem files;
  Runtime runtime;

  // Time.
  VirtualTime Now() const { return now_; }
  void Delay(int64_t ms);
  void AdvanceTo(VirtualTime target);

  // Speaker: a tone of 18 Hz or less changes nothing.
  void Sound(int freq_hz);
  void NoSound();
  int speaker_hz() const { return speaker_hz_; }

  // Interrupt vectors, ports and the interrupt flag.
  InterruptHandler GetIntVec(int number) const;
  void SetIntVec(int number, InterruptHandler handler);
  uint8_t InPortB(uint16_t port);
  void OutPortB(uint16_t port, uint8_t value);
  void DisableInterrupts() { interrupts_enabled_ = false; }
  void EnableInterrupts();

  // BIOS keyboard (interrupt 16h): function 01h and 00h.
  bool KeystrokeWaiting();
  Keystroke TakeKeystroke();  // waits for one
  // Character reads: an extended key gives 0 first, then its scan code.
  bool KeyPressed();
  uint8_t ReadKey();  // waits

  // Video BIOS (interrupt 10h).
  void Int10(Registers& regs) { VideoBios(screen, graph, config.card, regs); }

  // BIOS data: model byte at F000:FFFE, time of day from the tick count.
  uint8_t ModelByte() const { return config.at_class ? 0xFC : 0xFE; }
  TimeOfDay GetTime() const;
  // Seeds the random generator from the time of day, as the run-time's Randomize does.
  void Randomize();
  uint32_t BiosTicks() const { return bios_ticks_; }
  uint16_t timer_divisor() const { return pit_divisor_; }

 private:
  void SpinCheck();
  void DeliverTimerTick();
  void DeliverInput(const InputEvent& event);
  void BiosTimerTick();
  VirtualTime TimerPeriod() const;

  VirtualTime now_ = 0;
  VirtualTime last_empty_poll_ = -1;
  std::array<InterruptHandler, 256> vectors_{};
  bool interrupts_enabled_ = true;
  bool tick_pending_ = false;

  // Programmable interval timer, channel 0.
  uint16_t pit_divisor_ = 0;  // 0 means 65,536
  VirtualTime next_tick_ = 0;
  int pit_write_phase_ = 0;
  uint8_t pit_low_ = 0;
  uint32_t bios_ticks_ = 0;

  int speaker_hz_ = 0;
  std::vector<InputEvent> incoming_;
  std::deque<InputEvent> pending_;
  std::optional<uint8_t> pending_scan_;  // ReadKey's second half of an extended key
};

}  // namespace platform
