// The game's own page in Chromium with a real window on a virtual X server with a small window
// manager, played with real X input (xdotool): a click catches the pointer and its motion steers
// the GAME 2 marker, the browser's Esc lets go of it without the game noticing, the Fullscreen
// button fills the screen with the picture in whole steps and the browser's Esc leaves it again,
// and a hidden page stops the game's clock until a key that the game never sees. The page's state
// is read through the browser's DevTools protocol, the screen through xwd; what the page
// recorded is replayed natively to see where the marker went. The time to the first picture and
// the sound's figures are printed.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <sstream>

#include "hosts/png.h"
#include "hosts/script.h"
#include "tests/support/state_file.h"
#include "tests/support/test_dir.h"
#include "tests/support/xwd.h"
#include "tests/web/devtools.h"
#include "tests/web/page_support.h"
#include "tests/web/test_server.h"

namespace {

using namespace web_test;
using kroly_test::Rgb;
using kroly_test::Shot;

// 16:9, where the game's 4:3 picture cannot fill the width: 1440 x 1080 from x = 240.
constexpr int kScreenWidth = 1920, kScreenHeight = 1080;
constexpr int kPictureLeft = 240, kPictureWidth = 1440;

// Generous: a busy machine is only slower.
constexpr auto kPatience = 30s;

class WindowedPage : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool :
         {"chromium", "emcc", "Xvfb", "xdotool", "xwd", "xprop", "matchbox-window-manager"}) {
      if (!HaveTool(tool)) GTEST_SKIP() << tool << " is missing: tools/setup.sh test installs it";
    }
    dir_ = kroly_test::FreshTestDir("kroly-web-window");
    ASSERT_EQ(BuildPage(dir_ / "build.log"), "");
    StartDisplay();
  }

  void TearDown() override {
    browser_.reset();
    sound_.reset();
    manager_.reset();
    xvfb_.reset();
    if (!HasFailure() && !dir_.empty()) fs::remove_all(dir_);
  }

  // A virtual screen (it picks a free display and names it) with a window manager on it.
  void StartDisplay() {
    const fs::path named = dir_ / "display";
    xvfb_ =
        std::make_unique<Child>(std::vector<std::string>{"Xvfb", "-displayfd", "1", "-screen", "0",
                                                         std::to_string(kScreenWidth) + "x" +
                                                             std::to_string(kScreenHeight) + "x24",
                                                         "-nolisten", "tcp"},
                                named);
    for (auto end = Clock::now() + kPatience; Clock::now() < end && display_.empty();) {
      // Its complaints share the file: the number is the line of digits alone.
      std::istringstream lines(ReadBytes(named));
      for (std::string line; std::getline(lines, line) && display_.empty();) {
        if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos)
          display_ = ":" + line;
      }
      std::this_thread::sleep_for(50ms);
    }
    ASSERT_FALSE(display_.empty()) << "Xvfb did not start";
    manager_ = std::make_unique<Child>(
        std::vector<std::string>{"matchbox-window-manager", "-use_titlebar", "no"},
        dir_ / "manager.log", Env());
    ASSERT_TRUE(Eventually([&] {
      return Run({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).find("window id") !=
             std::string::npos;
    })) << "the window manager did not start";
  }

  // A sound server of the test's own that plays into nothing, where there is one: the browser's
  // audio then runs as on a desktop, with a real output's delays.
  std::vector<std::string> StartSound() {
    if (!HaveTool("pulseaudio")) return {};
    const fs::path home = dir_ / "sound";
    fs::create_directories(home);
    const std::string socket = (home / "socket").string();
    sound_ = std::make_unique<Child>(
        std::vector<std::string>{
            "pulseaudio", "--daemonize=no", "--exit-idle-time=-1", "-n", "--use-pid-file=no",
            "--load=module-null-sink sink_name=nowhere",
            "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket},
        dir_ / "sound.log",
        std::vector<std::string>{"HOME=" + home.string(), "XDG_RUNTIME_DIR=" + home.string()});
    if (!Eventually([&] { return fs::exists(socket); })) return {};
    return {"PULSE_SERVER=unix:" + socket};
  }

  std::vector<std::string> Env() const { return {"DISPLAY=" + display_, "HOME=" + dir_.string()}; }

  // Runs a short command on the display; its output.
  std::string Run(const std::vector<std::string>& argv) {
    const fs::path out = dir_ / "command.out";
    Child command(argv, out, Env());
    command.Wait(10s);
    return ReadBytes(out);
  }

  static bool Eventually(const std::function<bool()>& holds, Clock::duration timeout = kPatience) {
    for (const auto end = Clock::now() + timeout; Clock::now() < end;) {
      if (holds()) return true;
      std::this_thread::sleep_for(100ms);
    }
    return false;
  }

  void OpenPage(const std::string& url, const std::vector<std::string>& sound) {
    devtools_ = std::make_unique<DevTools>();
    std::vector<std::string> env = Env();
    env.insert(env.end(), sound.begin(), sound.end());
    browser_ = std::make_unique<Child>(
        std::vector<std::string>{
            "chromium", "--no-sandbox", "--test-type", "--disable-gpu", "--disable-quic",
            "--no-first-run", "--no-default-browser-check", "--disable-background-networking",
            "--disable-component-update", "--disable-sync", "--password-store=basic",
            "--remote-debugging-pipe", "--user-data-dir=" + (dir_ / "profile").string(), url},
        dir_ / "browser.log", env,
        std::vector<int>{devtools_->command_end(), devtools_->answer_end()});
    devtools_->Started();
    ASSERT_TRUE(devtools_->AttachToPage(60s)) << "no page to attach to; the browser's log:\n"
                                              << Tail(ReadBytes(dir_ / "browser.log"), 20);
    ASSERT_TRUE(devtools_->Call(
        "Browser.setDownloadBehavior",
        "{\"behavior\":\"allow\",\"downloadPath\":" + JsonQuote(dir_.string()) + "}", false));
  }

  // What a JavaScript expression gives in the page, as text; "" when it threw.
  std::string Js(const std::string& expression) {
    return devtools_->Evaluate(expression).value_or("");
  }
  bool WaitForJs(const std::string& expression, const std::string& want) {
    return Eventually([&] { return Js(expression) == want; });
  }

  // A pixel of the game's picture as the display canvas holds it (game coordinates, 640 x 480).
  Rgb Pixel(int x, int y) {
    std::istringstream rgb(
        Js("(() => { const c = document.getElementById('kroly-display');"
           "const d = c.getContext('2d').getImageData(Math.floor((" +
           std::to_string(x) + " + 0.5) * c.width / 640), Math.floor((" + std::to_string(y) +
           " + 0.5) * c.height / 480), 1, 1).data;"
           "return d[0] + ' ' + d[1] + ' ' + d[2]; })()"));
    int r = 0, g = 0, b = 0;
    rgb >> r >> g >> b;
    return {uint8_t(r), uint8_t(g), uint8_t(b)};
  }
  // A fingerprint of the whole picture on the canvas.
  std::string Picture() {
    return Js(
        "(() => { const c = document.getElementById('kroly-display');"
        "const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data; let h = 0;"
        "for (let i = 0; i < d.length; i += 4) h = (h * 31 + d[i] + d[i + 1] * 7 + d[i + 2] * 13)"
        " | 0; return h; })()");
  }
  // The level's status bar is along the bottom of the picture (dark red).
  bool InALevel() {
    const Rgb c = Pixel(4, 478);
    return c.r > 100 && c.g < 64 && c.b < 64;
  }
  std::string Overlay() {
    return Js(
        "(() => { const o = document.getElementById('kroly-overlay'); return o.hidden ? '' : "
        "o.textContent; })()");
  }
  std::string Locked() { return Js("document.pointerLockElement ? 'locked' : 'free'"); }

  void Xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    Run(args);
  }
  void Key(const std::string& key) {
    Xdotool({"key", key});
    std::this_thread::sleep_for(300ms);
  }
  void MoveTo(int x, int y) { Xdotool({"mousemove", std::to_string(x), std::to_string(y)}); }
  void Click(int button = 1) {
    Xdotool({"click", std::to_string(button)});
    std::this_thread::sleep_for(300ms);
  }
  // Pointer motion by counts of the mouse, as a hand makes it.
  void MoveBy(int dx, int dy) {
    Xdotool({"mousemove_relative", "--", std::to_string(dx), std::to_string(dy)});
    std::this_thread::sleep_for(300ms);
  }
  // The middle of a page element on the screen.
  std::pair<int, int> OnScreen(const std::string& id) {
    std::istringstream xy(
        Js("(() => { const r = document.getElementById('" + id +
           "').getBoundingClientRect(); return Math.round(screenX + r.x + r.width / 2) + ' ' + "
           "Math.round(screenY + outerHeight - innerHeight + r.y + r.height / 2); })()"));
    int x = -1, y = -1;
    xy >> x >> y;
    return {x, y};
  }
  void ClickOn(const std::string& id) {
    const auto [x, y] = OnScreen(id);
    MoveTo(x, y);
    Click();
  }

  // Whether a window (a menu, say) has its corner at the point.
  bool WindowAt(int x, int y) {
    std::istringstream windows(Run({"xdotool", "search", "--onlyvisible", "--name", ""}));
    for (std::string window; windows >> window;) {
      const std::string place = Run({"xdotool", "getwindowgeometry", "--shell", window});
      if (place.find("\nX=" + std::to_string(x) + "\nY=" + std::to_string(y) + "\n") !=
          std::string::npos)
        return true;
    }
    return false;
  }

  std::optional<Shot> Screenshot() {
    const fs::path out = dir_ / "screen.xwd";
    Child xwd({"xwd", "-root", "-silent", "-out", out.string()}, dir_ / "xwd.log", Env());
    xwd.Wait(10s);
    return kroly_test::ParseXwd(ReadBytes(out));
  }

  // The screen as it is, kept as a PNG file for a failure to name.
  std::string Keep(const std::string& name) {
    const auto shot = Screenshot();
    if (!shot) return "no screenshot";
    std::vector<uint8_t> rgb;
    for (const Rgb& c : shot->pixels) rgb.insert(rgb.end(), {c.r, c.g, c.b});
    const fs::path png = dir_ / (name + ".png");
    hosts::WritePng(png.string(), rgb, shot->width, shot->height);
    return "the screen: " + png.string();
  }

  fs::path dir_;
  std::string display_;
  std::unique_ptr<Child> xvfb_, manager_, sound_, browser_;
  std::unique_ptr<DevTools> devtools_;
};

TEST_F(WindowedPage, RealInputPlaysTheGameThroughLockFullscreenAndAHiddenPage) {
  web_test::TestServer server({{"/", kSite}}, [](const Request&) {
    return Response{404, "text/plain", ""};
  });
  ASSERT_NE(server.port(), 0);
  const auto sound = StartSound();
  OpenPage("http://127.0.0.1:" + std::to_string(server.port()) + "/", sound);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(Eventually([&] {
    return Js("performance.getEntriesByType('navigation')[0].loadEventEnd > 0") == "true";
  }));
  ASSERT_TRUE(Eventually([&] { return Overlay() == "Click or press a key to start"; }));
  std::printf("the page loaded in %s ms\n",
              Js("Math.round(performance.getEntriesByType('navigation')[0].loadEventEnd)").c_str());

  // A click into the box starts the game; a key ends the intro at the title menu, which is up
  // once its SELECT panel shows (yellow).
  const auto [middle_x, middle_y] = OnScreen("kroly-box");
  MoveTo(middle_x, middle_y);
  Click();
  ASSERT_TRUE(Eventually([&] { return Js("kroly.figures().firstPictureMs !== null") == "true"; }));
  std::printf("the first picture came %s ms after the click\n",
              Js("Math.round(kroly.figures().firstPictureMs - kroly.figures().startedMs)").c_str());
  Key("Down");
  ASSERT_TRUE(Eventually([&] {
    const Rgb c = Pixel(33, 225);
    return c.r > 200 && c.g > 200 && c.b < 128;
  })) << "no title menu; "
      << Keep("title");

  // GAME 2 chosen and its level run with the keys; the level is set up (the items placed one by
  // one, the marker with the last of them) a while after its status bar shows.
  for (const char* key : {"Left", "Down", "Return", "Right", "Down", "Down", "Return"}) Key(key);
  ASSERT_TRUE(Eventually([&] { return InALevel(); })) << "no level; " << Keep("level");
  std::this_thread::sleep_for(3s);

  // A click catches the pointer (the click is not the game's); in play a mickey is a pixel, and
  // the marker walks down the diagonal a cell a move.
  Click();
  ASSERT_TRUE(Eventually([&] { return Locked() == "locked"; })) << "the click caught nothing";
  for (int i = 0; i < 4; ++i) MoveBy(16, 16);

  // The browser's Esc lets go of the pointer; the game does not see it and plays on.
  Key("Escape");
  EXPECT_TRUE(WaitForJs("document.pointerLockElement ? 'locked' : 'free'", "free"));
  std::this_thread::sleep_for(1s);
  EXPECT_TRUE(InALevel()) << "the Esc that let go of the pointer reached the game";
  // Motion of the pointer that is free is not the game's; a click catches it again, with the
  // right button too, which brings up no menu of the browser's over the picture.
  MoveTo(middle_x, middle_y);
  Click(3);
  EXPECT_TRUE(Eventually([&] { return Locked() == "locked"; }))
      << "the pointer was not caught again";
  EXPECT_FALSE(WindowAt(middle_x, middle_y)) << "a menu came up; " << Keep("menu");
  for (int i = 0; i < 2; ++i) MoveBy(16, 16);
  Key("Escape");
  EXPECT_TRUE(WaitForJs("document.pointerLockElement ? 'locked' : 'free'", "free"));

  // Another tab hides the page, or another program's window: the game's clock stands still and
  // the picture with it, until a click on the message that says so, or a key, which the game
  // does not get (an Esc would end the level). A key held as the window comes over the page is
  // let go for the game too (the recording shows it).
  for (const bool tab : {true, false}) {
    SCOPED_TRACE(tab ? "another tab, a click plays on" : "another window, Esc plays on");
    std::unique_ptr<Child> other;
    if (tab) {
      Key("ctrl+t");
    } else {
      Xdotool({"keydown", "a"});
      std::this_thread::sleep_for(300ms);
      other = std::make_unique<Child>(std::vector<std::string>{"xmessage", "another program"},
                                      dir_ / "xmessage.log", Env());
    }
    EXPECT_TRUE(WaitForJs("document.visibilityState", "hidden"));
    if (!tab) Xdotool({"keyup", "a"});
    std::this_thread::sleep_for(1s);
    if (tab) {
      Key("ctrl+w");
    } else {
      other.reset();
    }
    EXPECT_TRUE(WaitForJs("document.visibilityState", "visible"));
    EXPECT_TRUE(
        Eventually([&] { return Overlay() == "Paused. Press a key or click to play on."; }));
    const std::string paused = Picture();
    std::this_thread::sleep_for(1500ms);
    EXPECT_EQ(Picture(), paused) << "the game went on while paused";
    if (tab) {
      ClickOn("kroly-overlay");
    } else {
      MoveTo(middle_x, middle_y);
      Key("Escape");
    }
    EXPECT_TRUE(Eventually([&] { return Overlay().empty(); })) << "no play on; " << Keep("paused");
    std::this_thread::sleep_for(1s);
    EXPECT_NE(Picture(), paused) << "the game's clock stands still";
    EXPECT_TRUE(InALevel()) << "what played on reached the game";
    EXPECT_EQ(Locked(), "free");
  }

  // The Fullscreen button: the picture 4:3 at the screen's full height, drawn at a whole
  // multiple of its size and shown smoothly at the screen's; the browser's Esc leaves, and the
  // game, which does not get that Esc, is shown as before. (Under a window manager Chromium keeps
  // F11 for its own fullscreen of the whole window: the page never sees it.)
  const std::string size_expression =
      "(() => { const c = document.getElementById('kroly-display'); return c.width + ' ' + "
      "c.height + ' ' + c.style.width + ' ' + c.style.height; })()";
  const std::string windowed = Js(size_expression);
  ClickOn("fullscreen");
  EXPECT_TRUE(
      WaitForJs("document.fullscreenElement ? document.fullscreenElement.id : ''", "kroly-box"));
  EXPECT_TRUE(WaitForJs(size_expression, "1920 1440 1440px 1080px"));
  MoveTo(middle_x, middle_y);
  std::this_thread::sleep_for(1s);
  const auto shot = Screenshot();
  ASSERT_TRUE(shot);
  ASSERT_EQ(shot->width, kScreenWidth);
  const auto status_bar = [](Rgb c) { return c.r > 100 && c.g < 64 && c.b < 64; };
  const int bar_y = 478 * kScreenHeight / 480;
  EXPECT_TRUE(status_bar(shot->At(kPictureLeft + 9, bar_y))) << shot->At(kPictureLeft + 9, bar_y);
  EXPECT_TRUE(status_bar(shot->At(kPictureLeft + kPictureWidth - 9, bar_y)));
  EXPECT_EQ(shot->At(kPictureLeft - 4, bar_y), Rgb{});
  EXPECT_EQ(shot->At(kPictureLeft + kPictureWidth + 3, bar_y), Rgb{});
  Key("Escape");
  EXPECT_TRUE(WaitForJs("document.fullscreenElement ? 'full' : 'windowed'", "windowed"));
  EXPECT_TRUE(WaitForJs(size_expression, windowed));
  EXPECT_TRUE(InALevel());

  // What the page recorded: the motion of the caught pointer alone, a mickey a pixel.
  ClickOn("save-recording");
  const fs::path recording = dir_ / "kroly-recording.txt";
  EXPECT_TRUE(Eventually([&] { return fs::exists(recording); })) << "no recording came";
  hosts::ScriptError error;
  const auto script = hosts::LoadScript(recording.string(), error);
  ASSERT_TRUE(script) << error.message;
  int mickeys_x = 0, mickeys_y = 0;
  for (const platform::InputEvent& e : script->input) {
    if (e.kind != platform::InputKind::MouseMove) continue;
    mickeys_x += e.dx;
    mickeys_y += e.dy;
  }
  EXPECT_EQ(mickeys_x, 6 * 16);
  EXPECT_EQ(mickeys_y, 6 * 16);
  // Every key pressed was let go: none stays held in the game.
  std::vector<int> held;
  for (const platform::InputEvent& e : script->input) {
    if (e.kind == platform::InputKind::KeyDown) held.push_back(e.scan);
    if (e.kind == platform::InputKind::KeyUp) std::erase(held, e.scan);
  }
  EXPECT_TRUE(held.empty()) << "scan code " << held.front() << " stays held";
  std::printf("sound: %s\n", Js("JSON.stringify(kroly.figures().sound)").c_str());

  // A second Esc, with the pointer free, is the game's: the level ends.
  MoveTo(middle_x, middle_y);
  Key("Escape");
  EXPECT_TRUE(Eventually([&] { return !InALevel(); })) << "the game did not get the Esc";

  // The recording replays natively to GAME 2 with the marker where the motion put it.
  const fs::path replayed = dir_ / "replayed";
  fs::create_directories(replayed);
  const std::string command = "cd '" + replayed.string() +
                              "' && '" KROLY_BINARY "' --headless --data '" +
                              (kSource / "assets").string() + "' --replay '" + recording.string() +
                              "' --state state.txt >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const auto game = kroly_test::ReadStateFile(replayed / "state.txt");
  ASSERT_TRUE(game);
  EXPECT_EQ(game->Get("mode"), 2);
  const std::string grid = game->GridText();
  const auto marker = game->FindMarkers();
  // The marker starts on the first free cell of the diagonal from its corner and walks down it
  // a cell a move, onto the free cells: six moves at most.
  int start = 0;
  while (start < marker.row && game->grid[start][start] != '.') ++start;
  EXPECT_EQ(marker.count, 1) << grid;
  EXPECT_EQ(marker.row, marker.column) << grid;
  EXPECT_GT(marker.row, 0) << "the marker stayed in the corner\n" << grid;
  EXPECT_LE(marker.row, start + 6) << grid;
}

}  // namespace
