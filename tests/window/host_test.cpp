// The window host driven in-process, with SDL's dummy video driver and its disk audio driver:
// what the player does becomes the PC's input, the host's own keys stay the host's, closing
// the window is a normal stop, recordings replay, and the speaker sounds as asked.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include "hosts/script.h"
#include "hosts/sdl/pacer.h"
#include "hosts/sdl/sdl_host.h"
#include "hosts/sdl/speaker_output.h"
#include "platform/mouse_driver.h"
#include "platform/runtime.h"
#include "platform/screen.h"
#include "tests/support/test_dir.h"

namespace hosts {
namespace {

namespace fs = std::filesystem;
using platform::InputEvent;
using platform::InputKind;
using platform::UnitsFromMs;
using platform::VirtualTime;

class SdlHostTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = kroly_test::FreshTestDir("kroly-window");
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("SDL_DISKAUDIODELAY");
    options_.game_dir = dir_;
    options_.start_centiseconds = 12 * 360000;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::unique_ptr<platform::Host> Open() {
    std::string error;
    auto host = MakeSdlHost(options_, error);
    EXPECT_TRUE(host) << error;
    if (host) {
      host->Attach(screen_);
      host->AttachMouse(mouse_);
    }
    return host;
  }

  // Runs virtual time on in slices of 2 ms, gathering the input.
  void Run(platform::Host& host, VirtualTime to, std::vector<InputEvent>& input) {
    while (now_ < to) {
      const VirtualTime next = std::min(to, now_ + UnitsFromMs(2));
      host.Advance(now_, next, input);
      now_ = next;
    }
  }
  void PlayBlips(const fs::path& file, int count, const std::function<void(int)>& before_blip);
  // Runs on until `count` events have come in (the host fetches its events every few ms).
  void RunUntil(platform::Host& host, size_t count, std::vector<InputEvent>& input) {
    const VirtualTime give_up = now_ + UnitsFromMs(1000);
    while (input.size() < count && now_ < give_up) Run(host, now_ + UnitsFromMs(2), input);
  }

  static void PushKey(Uint32 type, SDL_Scancode code, uint16_t mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = code;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
  }
  static void Tap(SDL_Scancode code, uint16_t mod = KMOD_NONE) {
    PushKey(SDL_KEYDOWN, code, mod);
    PushKey(SDL_KEYUP, code, mod);
  }
  static void PushQuit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
  }

  fs::path dir_;
  SdlOptions options_;
  platform::Screen screen_;
  platform::MouseDriver mouse_{true};
  VirtualTime now_ = 0;
};

TEST_F(SdlHostTest, WithoutADisplayThereIsNoWindowAndAReason) {
  setenv("SDL_VIDEODRIVER", "x11", 1);
  unsetenv("DISPLAY");
  std::string error;
  EXPECT_FALSE(MakeSdlHost(options_, error));
  EXPECT_NE(error.find("no display"), std::string::npos) << error;
}

TEST_F(SdlHostTest, HostKeysNeverReachTheGame) {
  std::vector<bool> fullscreen;  // what the host told of its fullscreen switches
  options_.on_fullscreen = [&](bool on) { fullscreen.push_back(on); };
  auto host = Open();
  ASSERT_TRUE(host);
  std::vector<InputEvent> input;
  Tap(SDL_SCANCODE_F12);                // screenshot
  Tap(SDL_SCANCODE_RETURN, KMOD_LALT);  // fullscreen on
  Tap(SDL_SCANCODE_F11);                // and off again
  Tap(SDL_SCANCODE_F10, KMOD_LCTRL);    // let go of the mouse
  Tap(SDL_SCANCODE_A);
  RunUntil(*host, 2, input);
  Run(*host, now_ + UnitsFromMs(20), input);
  ASSERT_EQ(input.size(), 2u);
  EXPECT_EQ(input[0].kind, InputKind::KeyDown);
  EXPECT_EQ(input[0].scan, 0x1E);
  EXPECT_EQ(input[0].ch, 'a');
  EXPECT_EQ(input[1].kind, InputKind::KeyUp);
  for (const InputEvent& e : input) {
    EXPECT_EQ(e.time % platform::kUnitsPerMs, 0) << "input lies on whole milliseconds";
  }
  EXPECT_TRUE(fs::exists(dir_ / "kroly-001.png"));
  EXPECT_EQ(fullscreen, (std::vector<bool>{true, false}));
}

void PushMouse(Uint32 type, int dx = 0, int dy = 0) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.xrel = dx;
    e.motion.yrel = dy;
  } else {
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  }
  SDL_PushEvent(&e);
}

void PushFocus(bool gained) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
  SDL_PushEvent(&e);
}

TEST_F(SdlHostTest, TheMouseIsTheGamesOnlyWhileTheGameListensAndTheWindowHoldsIt) {
  auto host = Open();
  ASSERT_TRUE(host);
  std::vector<InputEvent> input;
  // The host fetches its events at most every 2 ms of wall time, however fast the game runs.
  const auto settle = [&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    Run(*host, now_ + UnitsFromMs(10), input);
  };
  // (SDL drops the motion still queued when the capture changes, as the pointer jumps then.)
  // The game has not taken the driver yet: the pointer stays the desktop's.
  PushMouse(SDL_MOUSEBUTTONDOWN);
  PushMouse(SDL_MOUSEBUTTONUP);
  settle();
  PushMouse(SDL_MOUSEMOTION, 4, 4);
  settle();
  EXPECT_TRUE(input.empty());

  mouse_.Reset();
  mouse_.SetEventHandler(platform::kMouseMoved, [](uint16_t, uint16_t, int, int) {});
  // The first click takes the mouse; it is not the game's click.
  PushMouse(SDL_MOUSEBUTTONDOWN);
  PushMouse(SDL_MOUSEBUTTONUP);
  settle();
  EXPECT_TRUE(input.empty());
  PushMouse(SDL_MOUSEMOTION, 5, -2);
  PushMouse(SDL_MOUSEMOTION, 3, 0);
  PushMouse(SDL_MOUSEBUTTONDOWN);
  RunUntil(*host, 2, input);
  ASSERT_EQ(input.size(), 2u);
  EXPECT_EQ(input[0].kind, InputKind::MouseMove);
  EXPECT_EQ(input[0].dx, 8);
  EXPECT_EQ(input[0].dy, -2);
  EXPECT_EQ(input[1].kind, InputKind::MouseButtonDown);

  // Ctrl+F10 lets go of it: the release of the held button still reaches the game, motion no
  // longer does.
  input.clear();
  Tap(SDL_SCANCODE_F10, KMOD_LCTRL);
  settle();
  PushMouse(SDL_MOUSEMOTION, 7, 7);
  PushMouse(SDL_MOUSEBUTTONUP);
  RunUntil(*host, 1, input);
  settle();
  ASSERT_EQ(input.size(), 1u);
  EXPECT_EQ(input[0].kind, InputKind::MouseButtonUp);

  // The focus comes back to a window whose player let go: still the desktop's until a click.
  input.clear();
  PushFocus(false);
  PushFocus(true);
  settle();
  PushMouse(SDL_MOUSEMOTION, 1, 0);
  settle();
  EXPECT_TRUE(input.empty());
  PushMouse(SDL_MOUSEBUTTONDOWN);
  PushMouse(SDL_MOUSEBUTTONUP);
  settle();
  PushMouse(SDL_MOUSEMOTION, 2, 0);
  RunUntil(*host, 1, input);
  ASSERT_EQ(input.size(), 1u);
  EXPECT_EQ(input[0].dx, 2);

  // Losing the focus lets go; gaining it takes the mouse again without a click.
  input.clear();
  PushFocus(false);
  settle();
  PushMouse(SDL_MOUSEMOTION, 3, 0);
  settle();
  EXPECT_TRUE(input.empty());
  PushFocus(true);
  settle();
  PushMouse(SDL_MOUSEMOTION, 4, 0);
  RunUntil(*host, 1, input);
  ASSERT_EQ(input.size(), 1u);
  EXPECT_EQ(input[0].dx, 4);

  // The game gives the driver back (at its end): nothing more of the mouse reaches it.
  input.clear();
  mouse_.Reset();
  settle();
  PushMouse(SDL_MOUSEMOTION, 5, 0);
  PushMouse(SDL_MOUSEBUTTONDOWN);
  PushMouse(SDL_MOUSEBUTTONUP);
  settle();
  EXPECT_TRUE(input.empty());
}

TEST_F(SdlHostTest, WithoutAMouseNothingOfItReachesTheGame) {
  options_.mouse = false;
  auto host = Open();
  ASSERT_TRUE(host);
  std::vector<InputEvent> input;
  PushMouse(SDL_MOUSEBUTTONDOWN);
  PushMouse(SDL_MOUSEMOTION, 5, 5);
  PushMouse(SDL_MOUSEBUTTONDOWN);
  Tap(SDL_SCANCODE_B);
  RunUntil(*host, 2, input);
  Run(*host, now_ + UnitsFromMs(10), input);
  ASSERT_EQ(input.size(), 2u);
  EXPECT_EQ(input[0].kind, InputKind::KeyDown);
  EXPECT_EQ(input[1].kind, InputKind::KeyUp);
}

TEST_F(SdlHostTest, ClosingTheWindowStopsNormallyAndARecordingReplays) {
  options_.record_path = (dir_ / "game.rec").string();
  VirtualTime stop_time = 0;
  std::vector<InputEvent> played;
  {
    auto host = Open();
    ASSERT_TRUE(host);
    Run(*host, UnitsFromMs(6), played);
    Tap(SDL_SCANCODE_P, KMOD_LSHIFT);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_LEFT);
    RunUntil(*host, 3, played);
    PushQuit();
    try {
      Run(*host, now_ + UnitsFromMs(1000), played);
      FAIL() << "closing the window did not stop the program";
    } catch (const platform::ProgramStop& stop) {
      EXPECT_EQ(stop.exit_code, 0);
      EXPECT_FALSE(stop.runtime_error);
    }
    stop_time = now_;
  }
  ASSERT_EQ(played.size(), 3u);

  ScriptError error;
  const auto recording = LoadScript(options_.record_path, error);
  ASSERT_TRUE(recording) << error.message;
  EXPECT_EQ(recording->start_centiseconds, 12 * 360000);
  ASSERT_EQ(recording->input.size(), played.size());
  for (size_t i = 0; i < played.size(); ++i) {
    EXPECT_EQ(recording->input[i].time, played[i].time);
    EXPECT_EQ(recording->input[i].kind, played[i].kind);
    EXPECT_EQ(recording->input[i].scan, played[i].scan);
    EXPECT_EQ(recording->input[i].ch, played[i].ch);
  }
  ASSERT_EQ(recording->directives.size(), 1u);
  EXPECT_EQ(recording->directives[0].kind, DirectiveKind::Stop);

  // Played back, the same input arrives at the same virtual times; the keys pressed meanwhile
  // are not the game's, and the run stops where the window was closed.
  options_.record_path.clear();
  options_.replay = recording;
  now_ = 0;
  std::vector<InputEvent> replayed;
  auto host = Open();
  ASSERT_TRUE(host);
  Tap(SDL_SCANCODE_X);
  EXPECT_THROW(Run(*host, UnitsFromMs(1000), replayed), platform::ProgramStop);
  EXPECT_EQ(now_, stop_time);
  ASSERT_EQ(replayed.size(), played.size());
  for (size_t i = 0; i < played.size(); ++i) {
    EXPECT_EQ(replayed[i].time, played[i].time);
    EXPECT_EQ(replayed[i].scan, played[i].scan);
  }
}

// Samples the disk audio driver wrote, 16-bit mono.
std::vector<int16_t> ReadSamples(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

TEST_F(SdlHostTest, TheSpeakerSoundsAtTheRequestedPitchAndSilenceIsSilent) {
  const fs::path file = dir_ / "sound.raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  options_.volume = 100;
  {
    auto host = Open();
    ASSERT_TRUE(host);
    std::vector<InputEvent> input;
    Run(*host, UnitsFromMs(200), input);
    host->SpeakerChanged(now_, 1000);  // the PC stamps its changes with its own time
    Run(*host, UnitsFromMs(1200), input);
    host->SpeakerChanged(now_, 0);
    Run(*host, UnitsFromMs(1600), input);
  }
  const auto s = ReadSamples(file);
  constexpr size_t kPerMs = 48;
  const auto loud = [](int16_t v) { return v != 0; };
  const auto first = std::find_if(s.begin(), s.end(), loud);
  ASSERT_NE(first, s.end()) << "no sound at all";
  const auto last = std::find_if(s.rbegin(), s.rend(), loud).base();
  const size_t begin = first - s.begin(), end = last - s.begin();

  // Silence before the tone and after it: nothing but zeros, for as long as it lasted. The
  // disk driver paces itself with millisecond sleeps and falls behind the wall clock, the more
  // so on a busy machine; the renderer then skips ahead to keep its latency, so the stretches
  // come out shorter than they were asked for, never longer.
  EXPECT_GE(begin, 100 * kPerMs);
  EXPECT_GE(s.size() - end, 150 * kPerMs);
  EXPECT_GT(end - begin, 500 * kPerMs);
  EXPECT_LT(end - begin, 1040 * kPerMs);
  // Skipping keeps the wave's phase: the pitch is true, twice a cycle the wave crosses zero.
  const size_t from = begin + 20 * kPerMs, to = end - 20 * kPerMs;
  int crossings = 0;
  for (size_t i = from + 1; i < to; ++i) crossings += (s[i - 1] < 0) != (s[i] < 0);
  const double hz = crossings / 2.0 / (static_cast<double>(to - from) / 48000);
  EXPECT_NEAR(hz, 1000.0, 10.0);
  int16_t peak = 0;
  for (size_t i = from; i < to; ++i) peak = std::max<int16_t>(peak, std::abs(s[i]));
  EXPECT_GT(peak, 5000) << "the tone is audible";
}

TEST_F(SdlHostTest, ClosingWhileAToneSoundsEndsInSilence) {
  // The program can end in the middle of a tone (the window closed during a crash sound); the
  // sound device must not be cut off mid-wave, which clicks.
  const fs::path file = dir_ / "sound.raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  {
    auto host = Open();
    ASSERT_TRUE(host);
    std::vector<InputEvent> input;
    Run(*host, UnitsFromMs(100), input);
    host->SpeakerChanged(now_, 440);
    Run(*host, UnitsFromMs(400), input);
  }
  const auto s = ReadSamples(file);
  ASSERT_TRUE(std::any_of(s.begin(), s.end(), [](int16_t v) { return v != 0; })) << "no tone";
  ASSERT_GE(s.size(), 48u);
  for (size_t i = s.size() - 48; i < s.size(); ++i) EXPECT_EQ(s[i], 0) << "sample " << i;
}

// Runs of sound in the samples, as (first sample, length), split by 1 ms of silence.
std::vector<std::pair<size_t, size_t>> SoundRuns(const std::vector<int16_t>& s) {
  std::vector<std::pair<size_t, size_t>> runs;
  size_t zeros = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == 0) {
      ++zeros;
    } else if (runs.empty() || zeros >= 48) {
      runs.emplace_back(i, 1);
      zeros = 0;
    } else {
      runs.back().second = i + 1 - runs.back().first;
      zeros = 0;
    }
  }
  return runs;
}

// Blips lost, or not 6 ms long (with the step into silence that follows), among `count`.
int DamagedBlips(const std::vector<int16_t>& samples, int count) {
  const auto runs = SoundRuns(samples);
  int damaged = std::abs(static_cast<int>(runs.size()) - count);
  for (const auto& [first, length] : runs)
    if (length < 6 * 48 || length > 7 * 48) ++damaged;
  return damaged;
}

// Plays `count` blips of 6 ms (a low and a high tone), one every 26 ms, into the disk driver's
// file; `before_blip` runs ahead of each.
void SdlHostTest::PlayBlips(const fs::path& file, int count,
                            const std::function<void(int)>& before_blip) {
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  auto host = Open();
  ASSERT_TRUE(host);
  std::vector<InputEvent> input;
  for (int i = 0; i < count; ++i) {
    const VirtualTime at = UnitsFromMs(100 + 26 * i);
    Run(*host, at, input);
    before_blip(i);
    host->SpeakerChanged(now_, 80);
    Run(*host, at + UnitsFromMs(4), input);
    host->SpeakerChanged(now_, 1000);
    Run(*host, at + UnitsFromMs(6), input);
    host->SpeakerChanged(now_, 0);
  }
  Run(*host, now_ + UnitsFromMs(100), input);
}

TEST_F(SdlHostTest, ABurstOfShortSoundsComesOutWhole) {
  // The game's sounds are mostly blips of a few milliseconds. A sound device that takes its
  // samples more slowly than the wall clock runs (here the disk driver, made to take 5 ms of
  // samples every 6 ms) makes the renderer give up time to keep its latency; no blip may be
  // lost or cut for it.
  const fs::path file = dir_ / "sound.raw";
  setenv("SDL_DISKAUDIODELAY", "6", 1);
  constexpr int kBlips = 120;
  PlayBlips(file, kBlips, [](int) {});
  unsetenv("SDL_DISKAUDIODELAY");
  // A test thread held up by a busy machine (the tests run side by side) may hand over a
  // change too late now and then; the device's slowness alone would damage one blip in five.
  EXPECT_LE(DamagedBlips(ReadSamples(file), kBlips), 6);
}

TEST_F(SdlHostTest, AGameHeldUpForAMomentSoundsOnUnharmed) {
  // The game can be held up for a moment (the machine busy, the window being drawn) and then
  // catches up. What it asks for while it catches up must still come out as asked: each blip
  // 6 ms long, none lost.
  const fs::path file = dir_ / "sound.raw";
  constexpr int kBlips = 40;
  PlayBlips(file, kBlips, [](int i) {
    if (i % 10 == 5) std::this_thread::sleep_for(std::chrono::milliseconds(60));
  });
  // Room for the odd change a busy machine makes late; the four hold-ups alone cost eight.
  EXPECT_LE(DamagedBlips(ReadSamples(file), kBlips), 2);
}

TEST_F(SdlHostTest, AfterALongSilenceTheDeviceRestsAndTheNextToneIsHeardWhole) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
  {
    Pacer pacer;
    SpeakerOutput speaker(pacer, 50, false);
    ASSERT_TRUE(speaker.open());
    VirtualTime t = 0;
    const auto run_to = [&](VirtualTime end) {
      for (; t < end; t += UnitsFromMs(5)) {
        pacer.WaitUntil(t, t + UnitsFromMs(5));
        speaker.Reached(t + UnitsFromMs(5));
      }
    };
    run_to(UnitsFromMs(2600));
    EXPECT_TRUE(speaker.open()) << "a device resting for a silence is still the speaker's";
    speaker.Change(t, 440);
    run_to(t + UnitsFromMs(60));
    speaker.Change(t, 0);
    run_to(t + UnitsFromMs(200));  // time for a busy machine's callbacks to play it
    speaker.Close();
    const SpeakerOutput::Figures& f = speaker.figures();
    EXPECT_EQ(f.sleeps, 1);
    // Both changes came out of the device, in about the usual time.
    ASSERT_EQ(f.latency_ms.size(), 2u);
    for (double ms : f.latency_ms) EXPECT_LT(ms, 60) << "heard late";
  }
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace
}  // namespace hosts
