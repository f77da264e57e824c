// The real program in a real window on a virtual X server: the test picture is drawn, keys
// typed with xdotool reach it, and screenshots of the whole screen show the picture at 4:3 in
// its window, 640 x 480 at twice its size and 640 x 350 and the text screen stretched to fit.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "hosts/png.h"
#include "hosts/script.h"
#include "hosts/sdl/test_pattern.h"
#include "tests/support/state_file.h"
#include "tests/support/xwd.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using kroly_test::ParseXwd;
using kroly_test::Rgb;
using kroly_test::Shot;
using namespace std::chrono_literals;

// A child process that is always ended, however the test ends.
class Child {
 public:
  // Starts `argv` with extra environment `env` (a bare name takes the variable away); its stdout
  // goes to the pipe read by Output().
  Child(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      if (out[1] != STDOUT_FILENO) close(out[1]);
      for (const std::string& e : env) {
        if (e.find('=') == std::string::npos) {
          unsetenv(e.c_str());
        } else {
          putenv(const_cast<char*>(e.c_str()));
        }
      }
      std::vector<char*> args;
      for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      execvp(args[0], args.data());
      _exit(127);
    }
    close(out[1]);
    out_ = out[0];
  }
  ~Child() {
    if (pid_ > 0 && !exit_code_) {
      kill(pid_, SIGTERM);
      if (!Wait(2s)) {
        kill(pid_, SIGKILL);
        Wait(2s);
      }
    }
    if (out_ >= 0) close(out_);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

  // Waits for the exit; the exit code, or nullopt when it did not end in time.
  std::optional<int> Wait(Clock::duration timeout) {
    const auto end = Clock::now() + timeout;
    while (!exit_code_) {
      int status = 0;
      const pid_t r = waitpid(pid_, &status, WNOHANG);
      if (r == pid_) {
        exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      } else if (r < 0 || Clock::now() > end) {
        break;
      } else {
        std::this_thread::sleep_for(10ms);
      }
    }
    return exit_code_;
  }

  // Everything the child writes on stdout until it closes it or the time is up.
  std::string Output(Clock::duration timeout) {
    std::string text;
    const auto end = Clock::now() + timeout;
    char buffer[65536];
    while (Clock::now() < end) {
      pollfd p{out_, POLLIN, 0};
      const int left = static_cast<int>(
          std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count());
      if (poll(&p, 1, std::max(left, 1)) <= 0) break;
      const ssize_t n = read(out_, buffer, sizeof buffer);
      if (n <= 0) break;
      text.append(buffer, static_cast<size_t>(n));
    }
    return text;
  }

  // Reads up to the first newline (for Xvfb's display number).
  std::string Line(Clock::duration timeout) {
    std::string text;
    const auto end = Clock::now() + timeout;
    while (Clock::now() < end && text.find('\n') == std::string::npos) {
      pollfd p{out_, POLLIN, 0};
      if (poll(&p, 1, 50) <= 0) continue;
      char c;
      if (read(out_, &c, 1) != 1) break;
      text.push_back(c);
    }
    return text;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::optional<int> exit_code_;
};

// Runs a short command to its end; its stdout, or nullopt when it failed or hung.
std::optional<std::string> RunCommand(const std::vector<std::string>& argv,
                                      const std::vector<std::string>& env,
                                      Clock::duration timeout = 10s) {
  Child child(argv, env);
  if (!child.started()) return std::nullopt;
  std::string out = child.Output(timeout);
  const auto code = child.Wait(1s);
  if (!code || *code != 0) return std::nullopt;
  return out;
}

Rgb PatternColour(int i) {
  const auto c = hosts::TestPatternColour(i);
  const auto expand = [](uint8_t v) { return uint8_t((v * 255 + 31) / 63); };
  return {expand(c.r), expand(c.g), expand(c.b)};
}

// In builds with the leak checker: the graphics and D-Bus libraries below SDL keep memory to
// the end of the process (some of it in libraries already unloaded, beyond any suppression).
// The program's own code is leak-checked by the tests that run it headless and in-process.
const std::string kNoLeakCheck = "ASAN_OPTIONS=detect_leaks=0";

bool HaveTool(const char* name) {
  return RunCommand({"sh", "-c", std::string("command -v ") + name}, {}, 5s).has_value();
}

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Rect&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Rect& r) {
  return os << r.w << "x" << r.h << "+" << r.x << "+" << r.y;
}

class XvfbTest : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "xwd"}) {
      ASSERT_TRUE(HaveTool(tool)) << tool << " is missing: tools/setup.sh installs it";
    }
    dir_ = fs::temp_directory_path() / ("kroly-xvfb-" + std::to_string(getpid()));
    fs::create_directories(dir_);
    // Xvfb picks a free display itself and names it on the descriptor it is given.
    xvfb_ =
        std::make_unique<Child>(std::vector<std::string>{"Xvfb", "-displayfd", "1", "-screen", "0",
                                                         screen_size_, "-br", "-nolisten", "tcp"},
                                std::vector<std::string>{});
    const std::string number = xvfb_->Line(15s);
    ASSERT_FALSE(number.empty()) << "Xvfb did not start";
    display_ = "DISPLAY=:" + number.substr(0, number.find('\n'));
  }
  void TearDown() override {
    game_.reset();
    xvfb_.reset();
    fs::remove_all(dir_);
  }

  std::vector<std::string> Env() const {
    return {display_, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy", "HOME=" + dir_.string(),
            kNoLeakCheck};
  }

  std::optional<Shot> Screenshot() {
    const auto dump = RunCommand({"xwd", "-root", "-silent"}, Env());
    if (!dump) return std::nullopt;
    return ParseXwd(*dump);
  }

  // Takes screenshots until `ready` holds for one (the window draws at its own pace).
  std::optional<Shot> ScreenshotWhen(const std::function<bool(const Shot&)>& ready) {
    const auto end = Clock::now() + 10s;
    std::optional<Shot> shot;
    while (Clock::now() < end) {
      shot = Screenshot();
      if (shot && ready(*shot)) return shot;
      std::this_thread::sleep_for(100ms);
    }
    return shot;
  }

  // Starts the program and waits for its window.
  void StartGame(const std::vector<std::string>& args, const fs::path& program = KROLY_BINARY) {
    std::vector<std::string> argv = {program.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    game_ = std::make_unique<Child>(argv, Env());
    const auto found = RunCommand(
        {"xdotool", "search", "--sync", "--onlyvisible", "--name", "^kroly$"}, Env(), 60s);
    ASSERT_TRUE(found) << "no window appeared";
    window_ = found->substr(0, found->find('\n'));
  }

  void Key(const std::string& key) {
    ASSERT_TRUE(RunCommand({"xdotool", "key", "--window", window_, key}, Env())) << key;
  }

  // The window's place on the screen, from the X server.
  Rect Geometry() {
    const auto geometry = RunCommand({"xdotool", "getwindowgeometry", "--shell", window_}, Env());
    Rect r{-1, -1, 0, 0};
    if (!geometry) return r;
    for (const char* field : {"X=", "Y=", "WIDTH=", "HEIGHT="}) {
      const size_t at = geometry->find(std::string("\n") + field);
      const int v =
          at == std::string::npos ? -1 : std::stoi(geometry->substr(at + 1 + strlen(field)));
      (field[0] == 'X' ? r.x : field[0] == 'Y' ? r.y : field[0] == 'W' ? r.w : r.h) = v;
    }
    return r;
  }

  std::string screen_size_ = "1600x1200x24";
  fs::path dir_;
  std::string display_;
  std::unique_ptr<Child> xvfb_;
  std::unique_ptr<Child> game_;
  std::string window_;
};

TEST_F(XvfbTest, TheWindowShowsThePictureAtFourByThreeAndAnswersKeys) {
  const fs::path recording = dir_ / "keys.rec";
  StartGame({"--test-pattern", "--dir", dir_.string(), "--record", recording.string()});
  if (HasFatalFailure()) return;
  const auto geometry = RunCommand({"xdotool", "getwindowgeometry", "--shell", window_}, Env());
  ASSERT_TRUE(geometry);
  int x = -1, y = -1, w = 0, h = 0;
  for (const char* field : {"X=", "Y=", "WIDTH=", "HEIGHT="}) {
    const size_t at = geometry->find(std::string("\n") + field);
    const int v =
        at == std::string::npos ? -1 : std::stoi(geometry->substr(at + 1 + strlen(field)));
    (field[0] == 'X' ? x : field[0] == 'Y' ? y : field[0] == 'W' ? w : h) = v;
  }
  // The default window: 640 x 480 twice over.
  ASSERT_EQ(w, 1280);
  ASSERT_EQ(h, 960);
  ASSERT_GE(x, 0);
  ASSERT_GE(y, 0);

  const Rgb white = PatternColour(15), black{};
  auto shot = ScreenshotWhen([&](const Shot& s) { return s.At(x + 1279, y + 959) == white; });
  ASSERT_TRUE(shot);
  // The frame round the picture covers the window edge to edge, two pixels thick; the screen
  // outside the window stays black.
  EXPECT_EQ(shot->At(x, y), white);
  EXPECT_EQ(shot->At(x + 1, y + 1), white);
  EXPECT_EQ(shot->At(x + 2, y + 2), black);
  EXPECT_EQ(shot->At(x + 1279, y + 959), white);
  EXPECT_EQ(shot->At(x + 1278, y + 957), white);
  if (x > 0) {
    EXPECT_EQ(shot->At(x - 1, y + 100), black);
  }
  // Sixteen bars of 40 pixels, 80 in the window, down to line 239 (window line 479).
  for (int i = 1; i < 16; ++i) {
    EXPECT_EQ(shot->At(x + 80 * i + 40, y + 100), PatternColour(i)) << "bar " << i;
    EXPECT_EQ(shot->At(x + 80 * i, y + 479), PatternColour(i)) << "bar " << i;
    EXPECT_EQ(shot->At(x + 80 * i, y + 480), black) << "bar " << i;
  }

  // A key reaches the program: the square takes the colour of its scan code (Left, 4Bh).
  const int square_x = x + 640, square_y_vga = y + 2 * (240 + 72);
  Key("Left");
  shot = ScreenshotWhen([&](const Shot& s) { return s.At(square_x, square_y_vga) != black; });
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->At(square_x, square_y_vga), PatternColour(0x4B & 15));

  // 640 x 350 fills the same 4:3 window: the bars end at line 174, window line 174 * 960 / 350.
  Key("e");
  // The square, lower than before, covers window line 720 once the picture is the new one.
  shot = ScreenshotWhen([&](const Shot& s) { return s.At(square_x, y + 720) != black; });
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->At(x + 1279, y + 959), white);
  EXPECT_EQ(shot->At(x + 120, y + 476), PatternColour(1));
  EXPECT_EQ(shot->At(x + 120, y + 484), black);
  EXPECT_EQ(shot->At(square_x, y + 247 * 960 / 350), PatternColour(0x12 & 15));  // its middle

  // The text screen, 640 x 400, fills it too: its first cell is white on blue.
  Key("t");
  shot = ScreenshotWhen([&](const Shot& s) { return s.At(x + 1279, y + 959) == black; });
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->At(x + 2, y + 2), (Rgb{0, 0, 170}));
  EXPECT_EQ(shot->At(x + 2, y + 16 * 960 / 400 + 2), black);

  // On a German keyboard: keys keep their place (scan code), the letters are the layout's, in
  // code page 437.
  ASSERT_TRUE(RunCommand({"setxkbmap", "de"}, Env()));
  std::this_thread::sleep_for(300ms);
  for (const char* key : {"a", "adiaeresis", "ssharp", "z"}) Key(key);
  Key("Escape");
  EXPECT_EQ(game_->Wait(10s), std::optional<int>(0));

  hosts::ScriptError error;
  const auto keys = hosts::LoadScript(recording.string(), error);
  ASSERT_TRUE(keys) << error.message;
  std::vector<std::pair<int, int>> pressed;
  for (const platform::InputEvent& e : keys->input) {
    if (e.kind == platform::InputKind::KeyDown) pressed.emplace_back(e.scan, e.ch);
  }
  const std::vector<std::pair<int, int>> expected = {{0x4B, 0},   {0x12, 'e'},  {0x14, 't'},
                                                     {0x1E, 'a'}, {0x28, 0x84}, {0x0C, 0xE1},
                                                     {0x15, 'z'}, {0x01, 0x1B}};
  EXPECT_EQ(pressed, expected);
}

TEST_F(XvfbTest, AGamePlayedInTheWindowReplaysHeadlessToTheSameScreen) {
  const fs::path played = dir_ / "window", replayed = dir_ / "headless";
  fs::create_directories(played);
  fs::create_directories(replayed);
  const fs::path recording = played / "game.rec";
  StartGame({"--dir", played.string(), "--record", recording.string(), "--mute"});
  if (HasFatalFailure()) return;
  for (const char* key : {"Return", "Return", "Right", "Down"}) {
    std::this_thread::sleep_for(1500ms);
    Key(key);
  }
  std::this_thread::sleep_for(500ms);
  Key("F12");  // the screenshot key: it goes into the recording too
  const fs::path shot = played / "kroly-001.png";
  for (auto end = Clock::now() + 10s; !fs::exists(shot) && Clock::now() < end;) {
    std::this_thread::sleep_for(50ms);
  }
  ASSERT_TRUE(fs::exists(shot));
  // What was done is on the disk already, should the program end badly.
  {
    hosts::ScriptError error;
    const auto so_far = hosts::LoadScript(recording.string(), error);
    ASSERT_TRUE(so_far) << error.message;
    EXPECT_GE(so_far->input.size(), 8u);
    EXPECT_EQ(so_far->directives.size(), 1u);
  }
  // The window closes as when its close button is clicked: SDL hands SIGTERM on the same way.
  kill(game_->pid(), SIGTERM);
  EXPECT_EQ(game_->Wait(10s), std::optional<int>(0));

  ASSERT_TRUE(RunCommand(
      {"sh", "-c",
       "cd '" + replayed.string() + "' && exec '" KROLY_BINARY "' --headless --replay '" +
           recording.string() + "'"},
      {}, 60s));
  std::vector<uint8_t> window_rgb, headless_rgb;
  int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
  ASSERT_TRUE(hosts::ReadPng(shot.string(), window_rgb, w1, h1));
  ASSERT_TRUE(hosts::ReadPng((replayed / "kroly-001.png").string(), headless_rgb, w2, h2));
  EXPECT_EQ(w1, w2);
  EXPECT_EQ(h1, h2);
  EXPECT_TRUE(window_rgb == headless_rgb) << "the replay shows another screen";
}

// GAME 2 chosen and played with the mouse alone: the window holds the pointer while the game
// listens, its motion and buttons reach the title menu and the steering marker, and the
// recording replays headless to the same screens and a GAME 2 level with the marker on it.
TEST_F(XvfbTest, GameTwoIsChosenAndSteeredWithTheMouse) {
  const fs::path played = dir_ / "window", replayed = dir_ / "headless";
  fs::create_directories(played);
  fs::create_directories(replayed);
  const fs::path recording = played / "game.rec";
  StartGame({"--scale", "1", "--dir", played.string(), "--record", recording.string(), "--mute"});
  if (HasFatalFailure()) return;
  const Rect window = Geometry();
  // Without a window manager the focus follows the pointer; put it on the window.
  ASSERT_TRUE(RunCommand(
      {"xdotool", "mousemove", std::to_string(window.x + 320), std::to_string(window.y + 240)},
      Env()));
  // The title menu is up once its SELECT panel shows (yellow).
  const auto menu = ScreenshotWhen([&](const Shot& s) {
    const Rgb c = s.At(window.x + 40, window.y + 218);
    return c.r > 200 && c.g > 200 && c.b < 128;
  });
  ASSERT_TRUE(menu);
  const auto mouse = [&](std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    ASSERT_TRUE(RunCommand(args, Env()));
    std::this_thread::sleep_for(500ms);
  };
  // A cell of the menu takes 400 mickeys sideways, 200 up or down: left to the selector, down
  // to GAME 2, a click chooses it; right to the items, down to Run, a click starts the level.
  mouse({"mousemove_relative", "--", "-500", "0"});
  mouse({"mousemove_relative", "--", "0", "250"});
  mouse({"click", "1"});
  mouse({"mousemove_relative", "--", "500", "0"});
  for (int i = 0; i < 3; ++i) mouse({"mousemove_relative", "--", "0", "250"});
  mouse({"click", "1"});
  // The level is set up once its status bar shows (dark red) and the items, placed one by one,
  // stand still; the marker comes with the last of them.
  std::optional<Shot> before;
  ASSERT_TRUE(ScreenshotWhen([&](const Shot& s) {
    const Rgb c = s.At(window.x + 2, window.y + 478);
    const bool still = before && before->pixels == s.pixels;
    before = s;
    if (still) return c.r > 100 && c.g < 64 && c.b < 64;
    std::this_thread::sleep_for(400ms);
    return false;
  }));
  std::this_thread::sleep_for(500ms);
  // In play a mickey is a pixel: the marker walks down the diagonal from its start a cell a
  // move, onto the free cells.
  for (int i = 0; i < 6; ++i) mouse({"mousemove_relative", "--", "16", "16"});
  Key("F12");
  const fs::path shot = played / "kroly-001.png";
  for (auto end = Clock::now() + 10s; !fs::exists(shot) && Clock::now() < end;) {
    std::this_thread::sleep_for(50ms);
  }
  ASSERT_TRUE(fs::exists(shot));
  kill(game_->pid(), SIGTERM);
  EXPECT_EQ(game_->Wait(10s), std::optional<int>(0));

  const fs::path state = replayed / "state.txt";
  ASSERT_TRUE(RunCommand(
      {"sh", "-c",
       "cd '" + replayed.string() + "' && exec '" KROLY_BINARY "' --headless --replay '" +
           recording.string() + "' --state '" + state.string() + "'"},
      {}, 60s));
  const auto game = kroly_test::ReadStateFile(state);
  ASSERT_TRUE(game);
  EXPECT_EQ(game->Get("mode"), 2);
  const std::string grid = game->GridText();
  const auto marker = game->FindMarkers();
  EXPECT_EQ(marker.count, 1) << grid;
  EXPECT_EQ(marker.row, marker.column) << grid;
  EXPECT_GT(marker.row, 0) << "the marker stayed in the corner\n" << grid;
  std::vector<uint8_t> window_rgb, headless_rgb;
  int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
  ASSERT_TRUE(hosts::ReadPng(shot.string(), window_rgb, w1, h1));
  ASSERT_TRUE(hosts::ReadPng((replayed / "kroly-001.png").string(), headless_rgb, w2, h2));
  EXPECT_TRUE(window_rgb == headless_rgb) << "the replay shows another screen";
}

// The front door as a player meets it: the intro draws over several frames, the menu's
// highlight and tempo box answer the keys, and the help text comes up and goes again. Every
// wait is for a changed picture, with a generous limit, so a busy machine is only slower.
TEST_F(XvfbTest, TheIntroPlaysTheMenuAnswersAndTheHelpShowsAndLeaves) {
  StartGame({"--scale", "1", "--dir", dir_.string(), "--mute", "--no-mouse"});
  if (HasFatalFailure()) return;
  const Rect window = Geometry();
  ASSERT_EQ(window.w, 640) << window;
  // The pixels of a part of the picture (its coordinates at 640 x 480), for comparing frames.
  const auto area = [&](const Shot& s, int x0, int y0, int x1, int y1) {
    std::vector<Rgb> pixels;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) pixels.push_back(s.At(window.x + x, window.y + y));
    }
    return pixels;
  };
  const auto share = [&](const Shot& s, int y0, int y1, const std::function<bool(Rgb)>& is) {
    int count = 0, all = 0;
    for (int y = y0; y < y1; y += 2) {
      for (int x = 0; x < 640; x += 2, ++all) count += is(s.At(window.x + x, window.y + y));
    }
    return static_cast<double>(count) / all;
  };
  const auto red = [](Rgb c) { return c.r > 150 && c.g < 100 && c.b < 100; };
  const auto grey = [](Rgb c) { return c == Rgb{170, 170, 170}; };
  const auto whole = [&](const Shot& s) { return area(s, 0, 0, 640, 480); };

  // The intro: frames that differ, until the title stands still with its lettering and panels.
  std::vector<std::vector<Rgb>> seen;
  std::optional<Shot> title;
  for (auto end = Clock::now() + 60s; Clock::now() < end && !title;) {
    const auto shot = Screenshot();
    if (!shot) continue;
    const auto frame = whole(*shot);
    if (!seen.empty() && frame == seen.back() && share(*shot, 0, 150, red) > 0.15) {
      std::this_thread::sleep_for(1500ms);
      const auto again = Screenshot();
      if (again && whole(*again) == frame) title = again;
      continue;
    }
    if (seen.empty() || frame != seen.back()) seen.push_back(frame);
  }
  ASSERT_TRUE(title) << "the title never stood still";
  EXPECT_GE(seen.size(), 3u) << "the intro showed no drawing in between";

  // Each key is answered by a change in its part of the screen.
  const auto after_key = [&](const std::string& key, const std::function<bool(const Shot&)>& done) {
    Key(key);
    const auto end = Clock::now() + 20s;
    std::optional<Shot> shot;
    while (Clock::now() < end) {
      shot = Screenshot();
      if (shot && done(*shot)) return shot;
      std::this_thread::sleep_for(100ms);
    }
    ADD_FAILURE() << key << " was not answered";
    return shot;
  };
  const auto first_item = area(*title, 235, 212, 385, 232);
  const auto second_item = area(*title, 235, 236, 385, 256);
  const auto tempo_box = area(*title, 405, 236, 440, 260);
  const auto moved = after_key("Down", [&](const Shot& s) {
    return area(s, 235, 212, 385, 232) != first_item && area(s, 235, 236, 385, 256) != second_item;
  });
  if (!moved) return;
  after_key("Return", [&](const Shot& s) { return area(s, 405, 236, 440, 260) != tempo_box; });
  after_key("Up", [&](const Shot& s) { return area(s, 235, 212, 385, 232) == first_item; });
  // The help text: the grey page of the text screen, and the title again after Return.
  after_key("Return", [&](const Shot& s) { return share(s, 0, 480, grey) > 0.5; });
  const auto back = after_key("Return", [&](const Shot& s) {
    return share(s, 0, 480, grey) < 0.01 && share(s, 0, 150, red) > 0.15 &&
           area(s, 235, 212, 385, 232) == first_item;
  });
  ASSERT_TRUE(back);
  EXPECT_NE(area(*back, 405, 236, 440, 260), tempo_box) << "the tempo chosen is forgotten";
}

TEST_F(XvfbTest, TheInstalledWindowRemembersFullscreenAsItsKeyLeftIt) {
  // An installation of its own: the program with its data at ../share/kroly. Its config
  // directory is ~/.config/kroly in the test's home.
  const fs::path prefix = dir_ / "prefix";
  fs::create_directories(prefix / "bin");
  fs::create_directories(prefix / "share/kroly");
  fs::copy_file(KROLY_BINARY, prefix / "bin/kroly");
  for (const auto& entry : fs::directory_iterator(fs::path(KROLY_BINARY).parent_path() / "data"))
    fs::copy_file(entry.path(), prefix / "share/kroly" / entry.path().filename());
  const fs::path conf = dir_ / ".config/kroly/window.conf";
  const auto remembered = [&] {
    std::ifstream in(conf);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const auto size_becomes = [&](int w, int h) {
    Rect now;
    for (auto end = Clock::now() + 10s; Clock::now() < end; std::this_thread::sleep_for(100ms)) {
      now = Geometry();
      if (now.w == w && now.h == h) break;
    }
    return now;
  };

  StartGame({"--test-pattern", "--no-mouse", "--scale", "1"}, prefix / "bin/kroly");
  if (HasFatalFailure()) return;
  EXPECT_EQ(size_becomes(640, 480).w, 640);
  Key("F11");
  EXPECT_EQ(size_becomes(1600, 1200).w, 1600);
  Key("Escape");
  ASSERT_EQ(game_->Wait(10s), std::optional<int>(0));
  EXPECT_NE(remembered().find("fullscreen 1\n"), std::string::npos) << remembered();

  // The next start, without options, is fullscreen; leaving it is remembered as well, and the
  // scale of the command line before stays.
  StartGame({"--test-pattern", "--no-mouse"}, prefix / "bin/kroly");
  if (HasFatalFailure()) return;
  EXPECT_EQ(size_becomes(1600, 1200).w, 1600);
  Key("alt+Return");
  EXPECT_EQ(size_becomes(640, 480).w, 640);
  Key("Escape");
  ASSERT_EQ(game_->Wait(10s), std::optional<int>(0));
  EXPECT_NE(remembered().find("fullscreen 0\n"), std::string::npos) << remembered();
  EXPECT_NE(remembered().find("scale 1\n"), std::string::npos) << remembered();
}

TEST_F(XvfbTest, WithoutADisplayTheProgramPointsToTheHeadlessOption) {
  // SDL would fall back on a driver that draws into memory, and the game would run unseen.
  // Without a display the program says so on one line and fails, whatever the environment.
  const std::vector<std::vector<std::string>> environments = {
      {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "SDL_VIDEODRIVER"},
      {"DISPLAY=:99999", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"},
      {"DISPLAY=:99999", "SDL_VIDEODRIVER=x11"},
  };
  for (std::vector<std::string> env : environments) {
    env.push_back(kNoLeakCheck);
    env.push_back("SDL_AUDIODRIVER=dummy");
    // exec: should the program run on, the test ends the program and not only the shell.
    Child game({"sh", "-c", "exec " + std::string(KROLY_BINARY) + " --test-pattern 2>&1"}, env);
    const std::string out = game.Output(20s);
    EXPECT_NE(game.Wait(5s).value_or(0), 0) << env[0];
    EXPECT_NE(out.find("--headless"), std::string::npos) << env[0] << ": " << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << env[0] << ": " << out;
  }
}

TEST_F(XvfbTest, AStartThatCannotWorkSaysWhyOnOneLine) {
  // With a display at hand: the reason is the player's mistake, and no hint about displays.
  struct Case {
    std::vector<std::string> args;
    std::string named;  // what the line must name
  };
  const std::vector<Case> cases = {
      {{"--record", (dir_ / "missing" / "game.rec").string()}, "game.rec"},
      {{"--dir", (dir_ / "missing").string()}, "missing"},
      {{"--headless", "--dir", (dir_ / "missing").string()}, "missing"},
  };
  for (const Case& c : cases) {
    std::string command = std::string(KROLY_BINARY);
    for (const std::string& a : c.args) command += " '" + a + "'";
    Child game({"sh", "-c", "exec " + command + " 2>&1"}, Env());
    const std::string out = game.Output(20s);
    EXPECT_EQ(game.Wait(5s).value_or(0), 2) << command;
    EXPECT_NE(out.find(c.named), std::string::npos) << out;
    EXPECT_EQ(out.find("--headless"), std::string::npos) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
  }
}

// Lengths of the runs of pure `a` or `b` along a line of pixels, and the longest stretch of
// pixels between runs (the smooth edges, mixes of the two).
struct Runs {
  std::vector<int> pure;
  int longest_edge = 0;
};

Runs RunsOf(const std::vector<Rgb>& line, Rgb a, Rgb b) {
  Runs runs;
  int run = 0, edge = 0;
  Rgb last{};
  for (const Rgb& c : line) {
    if (c == a || c == b) {
      if (run > 0 && c == last) {
        ++run;
      } else {
        if (run > 0) runs.pure.push_back(run);
        run = 1;
      }
      last = c;
      edge = 0;
    } else {
      if (run > 0) runs.pure.push_back(run);
      run = 0;
      runs.longest_edge = std::max(runs.longest_edge, ++edge);
    }
  }
  // The runs at either end may be cut by the span measured.
  if (!runs.pure.empty()) runs.pure.erase(runs.pure.begin());
  return runs;
}

// Fullscreen on a 16:9 screen, where 640 x 350 cannot be a whole multiple: with a window manager
// to carry out the request, and without one, when the program has to do it itself; drawn into
// the window's pixels, and through the renderer (--gpu).
struct FullscreenCase {
  bool window_manager = false;
  bool gpu = false;
  const char* name = "";
};

class XvfbFullscreenTest : public XvfbTest, public testing::WithParamInterface<FullscreenCase> {
 protected:
  void SetUp() override {
    screen_size_ = "1920x1080x24";
    XvfbTest::SetUp();
    if (HasFatalFailure() || !GetParam().window_manager) return;
    ASSERT_TRUE(HaveTool("matchbox-window-manager")) << "tools/setup.sh test installs it";
    manager_ = std::make_unique<Child>(
        std::vector<std::string>{"matchbox-window-manager", "-use_titlebar", "no"}, Env());
    // The manager is there once it has claimed the root window for its own.
    for (auto end = Clock::now() + 20s; Clock::now() < end;) {
      const auto props = RunCommand({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, Env());
      if (props && props->find("window id") != std::string::npos) return;
      std::this_thread::sleep_for(100ms);
    }
    FAIL() << "the window manager did not start";
  }
  void TearDown() override {
    game_.reset();
    manager_.reset();
    XvfbTest::TearDown();
  }

  std::unique_ptr<Child> manager_;
};

TEST_P(XvfbFullscreenTest, FullscreenFillsTheScreenEvenlyAndComesBack) {
  std::vector<std::string> args = {"--test-pattern", "--scale", "1", "--no-mouse"};
  if (GetParam().gpu) args.push_back("--gpu");
  StartGame(args);
  if (HasFatalFailure()) return;
  const Rect windowed = Geometry();
  ASSERT_GT(windowed.w, 0);

  // 4:3 at the full height of the screen, in the middle: 1440 x 1080 from x = 240.
  const Rgb white = PatternColour(15), blue = PatternColour(1), black{};
  constexpr int kLeft = 240, kWidth = 1440, kHeight = 1080;
  Key("F11");
  const auto fills = [&](const Shot& s) {
    return s.At(kLeft, 0) == white && s.At(kLeft + kWidth - 1, kHeight - 1) == white &&
           s.At(kLeft - 1, 540) == black && s.At(kLeft + kWidth, 540) == black;
  };
  auto shot = ScreenshotWhen(fills);
  ASSERT_TRUE(shot);
  ASSERT_TRUE(fills(*shot)) << "the picture does not fill the screen";
  EXPECT_EQ(shot->At(0, 0), black);
  EXPECT_EQ(shot->At(1919, 1079), black);

  // The EGA screen: 350 lines in 1080, 3.09 window lines each; 640 columns in 1440, 2.25 each.
  Key("e");
  const int lines_x = kLeft + (hosts::kLinesLeft + 80) * kWidth / 640;
  const int first_line = (175 + hosts::kStripesTop) * kHeight / 350 + 4;
  const int last_line = (350 - hosts::kStripesTop) * kHeight / 350 - 4;
  shot = ScreenshotWhen([&](const Shot& s) { return s.At(lines_x, last_line) != black; });
  ASSERT_TRUE(shot);
  std::vector<Rgb> column, row;
  for (int y = first_line; y < last_line; ++y) column.push_back(shot->At(lines_x, y));
  const int columns_from = kLeft + (hosts::kColumnsLeft + 4) * kWidth / 640;
  const int columns_to = kLeft + (hosts::kColumnsLeft + hosts::kStripesWidth - 4) * kWidth / 640;
  for (int x = columns_from; x < columns_to; ++x) row.push_back(shot->At(x, last_line - 10));
  for (const auto& [name, line] : {std::pair{"lines", column}, std::pair{"columns", row}}) {
    SCOPED_TRACE(name);
    const Runs runs = RunsOf(line, white, blue);
    ASSERT_GE(runs.pure.size(), 20u);
    const auto [least, most] = std::minmax_element(runs.pure.begin(), runs.pure.end());
    EXPECT_LE(*most - *least, 1) << "unevenly thick";
    EXPECT_LE(runs.longest_edge, 1) << "softer than one pixel";
    // Nearest-neighbour alone would make some lines a whole window line thicker instead.
    EXPECT_EQ(runs.longest_edge, 1) << "no mixed line between the stripes";
  }

  // Back in the window, where it was and as large as it was.
  Key("F11");
  Rect back;
  for (auto end = Clock::now() + 10s; Clock::now() < end;) {
    back = Geometry();
    if (back == windowed) break;
    std::this_thread::sleep_for(100ms);
  }
  EXPECT_EQ(back, windowed);
  // A window manager may have made the window larger than 640 x 480 (this one fills the
  // screen): the picture is at 4:3 in its middle.
  Rect picture = windowed;
  if (windowed.w * 3 <= windowed.h * 4) {
    picture.h = windowed.w * 3 / 4;
  } else {
    picture.w = windowed.h * 4 / 3;
  }
  picture.x += (windowed.w - picture.w) / 2;
  picture.y += (windowed.h - picture.h) / 2;
  const auto in_window = [&](const Shot& s) {
    return s.At(picture.x, picture.y) == white &&
           s.At(picture.x + picture.w - 1, picture.y + picture.h - 1) == white;
  };
  shot = ScreenshotWhen(in_window);
  ASSERT_TRUE(shot);
  EXPECT_TRUE(in_window(*shot)) << "the picture is not in the window " << windowed;
  if (picture.x > 0) {
    EXPECT_EQ(shot->At(picture.x - 1, picture.y + 100), black);
  }
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutAWindowManager, XvfbFullscreenTest,
                         testing::Values(FullscreenCase{false, false, "AloneOnTheScreen"},
                                         FullscreenCase{true, false, "WithAWindowManager"},
                                         FullscreenCase{false, true, "ThroughTheRenderer"}),
                         [](const testing::TestParamInfo<FullscreenCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
