// The game's web page in a real browser: the page is built, served on 127.0.0.1 and opened in
// Chromium, headless, whose test page (harness.html) replays recordings through the page
// script's own entry and posts back the game's picture at each stop time and the files the game
// wrote. Each must be what the native headless program gives for the same recording and stop
// time: the picture pixel for pixel, the files byte for byte. One browser plays every run.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "hosts/png.h"
#include "tests/support/test_dir.h"
#include "tests/web/devtools.h"
#include "tests/web/page_support.h"
#include "tests/web/test_server.h"

namespace {

using namespace web_test;

constexpr auto kBrowserTimeout = 5min;

// One recording replayed to several stop times, on one graphics card.
struct Case {
  std::string name;
  fs::path script;
  fs::path seed;  // files the game directory starts with; empty for none
  std::string card;
  std::vector<int> stops_ms;
  std::string message = {};  // what the page must say, in part
};

const fs::path kWeb = kSource / "tests" / "web";
const fs::path kGolden = kSource / "tests" / "golden";

// The intro and the title, a level in play, a crash message, the help viewer and the
// high-score table, on both cards; a game that ends in the high-score list writes its file, and
// a damaged score file is put aside, said on the page, and the lists start empty.
const std::vector<Case> kCases = {
    {"title", kWeb / "title.script", {}, "vga", {2000, 4400, 5200}},
    {"title", kWeb / "title.script", {}, "ega", {2000, 5200}},
    {"help", kGolden / "help.script", {}, "vga", {6500, 8500}},
    {"help", kGolden / "help.script", {}, "ega", {8500}},
    {"high_scores", kGolden / "high_scores.script", kGolden / "high_scores.files", "vga", {9000}},
    {"high_scores", kGolden / "high_scores.script", kGolden / "high_scores.files", "ega", {9000}},
    {"damaged_scores",
     kGolden / "high_scores.script",
     kWeb / "damaged_scores.files",
     "vga",
     {9000},
     "hscore1.kry"},
    {"game_over", kWeb / "game_over.script", {}, "vga", {8000, 29000, 36000, 40000}},
    {"game_over", kWeb / "game_over.script", {}, "ega", {12000, 40000}},
    {"game2", kWeb / "game2.script", {}, "vga", {9500, 12000}},
    {"game2", kWeb / "game2.script", {}, "ega", {12000}},
};

// Input the game cannot use: the page must say what is wrong (a replay's line, the file that
// is missing) instead of staying blank. Nothing to compare with the native program.
struct BadInput {
  std::string name;
  std::string replay_text;
  std::string data_url;  // where the page looks for the game's data; empty: its own
  std::string message;
};

const std::vector<BadInput> kBadInputs = {
    {"unparsable_replay", "time 12:00:00.00\n100 key Down\n200 press the red button\n", "",
     "line 3"},
    {"missing_data", "time 12:00:00.00\n", "no-data-here/", "kroly_fg.ld"},
};

// One replay to one stop time: what the browser and the native program gave.
struct Replay {
  std::string name;
  std::string card;
  int stop_ms = 0;
  std::string replay_text;
  fs::path seed;
  std::string data_url;
  std::string message;
  bool native = true;  // compared with the native program
  std::string Label() const { return name + "-" + card + "-" + std::to_string(stop_ms); }

  // The native program's.
  std::vector<uint8_t> native_rgb;
  int native_width = 0, native_height = 0;
  std::map<std::string, std::string> native_files;  // the game directory at the end
  std::map<std::string, std::string> seed_files;

  // The browser's, as the harness posted them.
  std::vector<uint8_t> browser_rgba;
  int browser_width = 0, browser_height = 0;
  std::map<std::string, std::string> browser_files;
  std::string browser_recording;  // what the page recorded while it replayed
  std::vector<std::string> browser_messages;
  std::string browser_error;
  bool done = false;
};

std::map<std::string, std::string> FilesIn(const fs::path& dir) {
  std::map<std::string, std::string> files;
  if (!fs::is_directory(dir)) return files;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.is_regular_file()) files[entry.path().filename().string()] = ReadBytes(entry.path());
  return files;
}

// The recording with a screenshot line at the stop time, where its time belongs among the
// others: the picture the run shows when the clock reaches the stop.
std::string WithScreenshotAt(const std::string& script, int stop_ms, const std::string& name) {
  std::istringstream lines(script);
  std::string out;
  bool placed = false;
  for (std::string line; std::getline(lines, line);) {
    char* end = nullptr;
    const long at = std::strtol(line.c_str(), &end, 10);
    if (!placed && end != line.c_str() && at >= stop_ms) {
      out += std::to_string(stop_ms) + " screenshot " + name + "\n";
      placed = true;
    }
    out += line + "\n";
  }
  if (!placed) out += std::to_string(stop_ms) + " screenshot " + name + "\n";
  return out;
}

// What the native program showed at the stop time and left in its game directory.
struct NativeOutcome {
  std::string error;  // empty when it ran
  std::vector<uint8_t> rgb;
  int width = 0, height = 0;
  std::map<std::string, std::string> files;
};

// Replays `script` natively, headless, to the stop time, in the directory `base`, its game
// directory seeded with the files of `seed`.
NativeOutcome ReplayNatively(const std::string& script, const std::string& card, int stop_ms,
                             const fs::path& seed, const fs::path& base) {
  const fs::path game = base / "game", out = base / "out";
  fs::create_directories(game);
  fs::create_directories(out);
  if (!seed.empty()) fs::copy(seed, game, fs::copy_options::recursive);
  std::ofstream(base / "replay.script", std::ios::binary)
      << WithScreenshotAt(script, stop_ms, "reference.png");
  const std::string command =
      "cd '" + game.string() + "' && '" KROLY_BINARY "' --headless --dir . --data '" +
      (kSource / "assets").string() + "' --card " + card + " --output '" + out.string() +
      "' --script '" + (base / "replay.script").string() + "' --stop " + std::to_string(stop_ms) +
      " 2>'" + (base / "stderr").string() + "'";
  NativeOutcome o;
  const int status = std::system(command.c_str());
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    o.error = "the native replay failed: " + command + "\n" + ReadBytes(base / "stderr");
  } else if (!hosts::ReadPng((out / "reference.png").string(), o.rgb, o.width, o.height)) {
    o.error = "the native replay wrote no picture: " + command;
  }
  o.files = FilesIn(game);
  return o;
}

// The base64 text of bytes, for the run list the harness reads.
std::string Base64(const std::string& bytes) {
  static const char* kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    uint32_t v = uint32_t(uint8_t(bytes[i])) << 16;
    if (i + 1 < bytes.size()) v |= uint32_t(uint8_t(bytes[i + 1])) << 8;
    if (i + 2 < bytes.size()) v |= uint8_t(bytes[i + 2]);
    out += kDigits[v >> 18 & 63];
    out += kDigits[v >> 12 & 63];
    out += i + 1 < bytes.size() ? kDigits[v >> 6 & 63] : '=';
    out += i + 2 < bytes.size() ? kDigits[v & 63] : '=';
  }
  return out;
}

std::string RunList(const std::vector<Replay>& runs) {
  std::string json = "[";
  for (size_t i = 0; i < runs.size(); ++i) {
    const Replay& r = runs[i];
    std::string files = "{";
    for (const auto& [name, bytes] : r.seed_files)
      files += (files.size() > 1 ? "," : "") + JsonQuote(name) + ":" + JsonQuote(Base64(bytes));
    files += "}";
    json += (i ? ",\n" : "") + std::string("{\"id\":") + std::to_string(i) +
            ",\"label\":" + JsonQuote(r.Label()) + ",\"mode\":" + JsonQuote(r.card) +
            ",\"stopAtMs\":" + std::to_string(r.stop_ms) +
            ",\"replayText\":" + JsonQuote(r.replay_text) + ",\"files\":" + files +
            (r.data_url.empty() ? "" : ",\"dataUrl\":" + JsonQuote(r.data_url)) + "}";
  }
  return json + "]";
}

// What the harness posts, gathered for the test.
class Results {
 public:
  explicit Results(std::vector<Replay>& runs) : runs_(runs) {}

  web_test::Response Handle(const web_test::Request& request) {
    if (request.method == "GET" && request.path == "/harness.html")
      return {200, "text/html; charset=utf-8", ReadBytes(kWeb / "harness.html")};
    if (request.method == "GET" && request.path == "/test/runs")
      return {200, "application/json", RunList(runs_)};
    if (request.method != "POST") return {404, "text/plain", "not found"};
    std::lock_guard lock(mutex_);
    if (request.path == "/test/log") {
      log_ += request.body + "\n";
      return {};
    }
    if (request.path == "/test/page") {
      page_ = request.body;
      return {};
    }
    if (request.path == "/test/finished") {
      finished_ = true;
      changed_.notify_all();
      return {};
    }
    const auto id = request.query.find("run");
    const size_t index = id == request.query.end() ? runs_.size() : std::stoul(id->second);
    if (index >= runs_.size()) return {400, "text/plain", "no such run"};
    Replay& run = runs_[index];
    if (request.path == "/test/picture") {
      run.browser_width = std::stoi(request.query.at("width"));
      run.browser_height = std::stoi(request.query.at("height"));
      run.browser_rgba.assign(request.body.begin(), request.body.end());
    } else if (request.path == "/test/file") {
      run.browser_files[request.query.at("name")] = request.body;
    } else if (request.path == "/test/recording") {
      run.browser_recording = request.body;
    } else if (request.path == "/test/message") {
      run.browser_messages.push_back(request.body);
    } else if (request.path == "/test/error") {
      run.browser_error += request.body;
    } else if (request.path == "/test/done") {
      run.done = true;
    } else {
      return {404, "text/plain", "not found"};
    }
    return {};
  }

  // True when the harness said it went through every run before `timeout`.
  bool WaitFinished(Clock::duration timeout, Child& browser) {
    const auto end = Clock::now() + timeout;
    std::unique_lock lock(mutex_);
    while (!finished_ && Clock::now() < end) {
      changed_.wait_for(lock, 200ms);
      lock.unlock();
      const bool ended = browser.Wait(0s).has_value();
      lock.lock();
      if (ended) break;
    }
    return finished_;
  }

  std::string log() {
    std::lock_guard lock(mutex_);
    return log_;
  }
  // What the game's own page showed, as the harness saw it.
  std::string page() {
    std::lock_guard lock(mutex_);
    return page_;
  }

 private:
  std::vector<Replay>& runs_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool finished_ = false;
  std::string log_;
  std::string page_;
};

// How the browser's picture differs from the native one, or "" when it does not; on a
// difference both are written as PNG files into `dir`.
std::string ComparePictures(const Replay& run, const fs::path& dir) {
  if (!run.browser_error.empty()) return "the page said: " + run.browser_error;
  if (run.browser_width != run.native_width || run.browser_height != run.native_height ||
      run.browser_rgba.size() != size_t(run.browser_width) * run.browser_height * 4) {
    return "the picture is " + std::to_string(run.browser_width) + " x " +
           std::to_string(run.browser_height) + " (" + std::to_string(run.browser_rgba.size()) +
           " bytes) in the browser, " + std::to_string(run.native_width) + " x " +
           std::to_string(run.native_height) + " natively";
  }
  std::vector<uint8_t> rgb(run.native_rgb.size());
  size_t differing = 0, first = 0;
  for (size_t p = 0; p < rgb.size() / 3; ++p) {
    for (int k = 0; k < 3; ++k) rgb[p * 3 + k] = run.browser_rgba[p * 4 + k];
    if (!std::equal(&rgb[p * 3], &rgb[p * 3] + 3, &run.native_rgb[p * 3]) && differing++ == 0)
      first = p;
  }
  if (differing == 0) return "";
  const fs::path browser_png = dir / (run.Label() + "-browser.png");
  const fs::path native_png = dir / (run.Label() + "-native.png");
  hosts::WritePng(browser_png.string(), rgb, run.browser_width, run.browser_height);
  hosts::WritePng(native_png.string(), run.native_rgb, run.native_width, run.native_height);
  const auto colour = [](const std::vector<uint8_t>& c, size_t p) {
    return "rgb(" + std::to_string(c[p * 3]) + "," + std::to_string(c[p * 3 + 1]) + "," +
           std::to_string(c[p * 3 + 2]) + ")";
  };
  return std::to_string(differing) + " of " + std::to_string(rgb.size() / 3) +
         " pixels differ, the first at (" + std::to_string(first % run.native_width) + ", " +
         std::to_string(first / run.native_width) + "): " + colour(rgb, first) +
         " in the browser, " + colour(run.native_rgb, first) + " natively; see " +
         browser_png.string() + " and " + native_png.string();
}

// The files the browser's game wrote against the native game directory: every file the page
// gives back must be the native one, and every file the native game wrote or changed must be
// among them.
std::string CompareFiles(const Replay& run) {
  std::string problems;
  for (const auto& [name, bytes] : run.browser_files) {
    const auto native = run.native_files.find(name);
    if (native == run.native_files.end()) {
      problems += name + " was written in the browser only; ";
    } else if (native->second != bytes) {
      problems += name + " differs (" + std::to_string(bytes.size()) + " bytes in the browser, " +
                  std::to_string(native->second.size()) + " natively); ";
    }
  }
  for (const auto& [name, bytes] : run.native_files) {
    const auto seed = run.seed_files.find(name);
    const bool written = seed == run.seed_files.end() || seed->second != bytes;
    if (written && !run.browser_files.contains(name))
      problems += name + " was written natively but not in the browser; ";
  }
  return problems;
}

class WebPage : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"chromium", "emcc"}) {
      if (!HaveTool(tool)) GTEST_SKIP() << tool << " is missing: tools/setup.sh test installs it";
    }
    dir_ = kroly_test::FreshTestDir("kroly-web");
  }

  static void Say(const std::string& what, Clock::time_point start) {
    std::printf("%s took %.1f s\n", what.c_str(),
                std::chrono::duration<double>(Clock::now() - start).count());
  }

  fs::path dir_;
};

TEST_F(WebPage, ReplaysShowAndWriteWhatTheNativeGameDoes) {
  ASSERT_EQ(BuildPage(dir_ / "build.log"), "");

  auto start = Clock::now();
  std::vector<Replay> runs;
  for (const Case& c : kCases) {
    for (const int stop : c.stops_ms) {
      Replay& run = runs.emplace_back();
      run.name = c.name;
      run.card = c.card;
      run.stop_ms = stop;
      run.replay_text = ReadBytes(c.script);
      run.seed = c.seed;
      if (!c.seed.empty()) run.seed_files = FilesIn(c.seed);
      run.message = c.message;
      NativeOutcome native = ReplayNatively(run.replay_text, run.card, stop, run.seed,
                                            dir_ / ("native-" + run.Label()));
      ASSERT_EQ(native.error, "") << run.Label();
      run.native_rgb = std::move(native.rgb);
      run.native_width = native.width;
      run.native_height = native.height;
      run.native_files = std::move(native.files);
    }
  }
  for (const BadInput& bad : kBadInputs) {
    Replay& run = runs.emplace_back();
    run.name = bad.name;
    run.card = "vga";
    run.stop_ms = 2000;
    run.replay_text = bad.replay_text;
    run.data_url = bad.data_url;
    run.message = bad.message;
    run.native = false;
  }
  Say("the native replays", start);

  start = Clock::now();
  Results results(runs);
  web_test::TestServer server({{"/", kSite}},
                              [&](const web_test::Request& r) { return results.Handle(r); });
  ASSERT_NE(server.port(), 0) << "the test server could not listen on 127.0.0.1";
  const std::string url = "http://127.0.0.1:" + std::to_string(server.port()) + "/harness.html";
  Child browser({"chromium", "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
                 "--no-first-run", "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--disable-background-timer-throttling",
                 "--disable-renderer-backgrounding", "--autoplay-policy=no-user-gesture-required",
                 "--user-data-dir=" + (dir_ / "profile").string(), url},
                dir_ / "browser.log");
  const bool finished = results.WaitFinished(kBrowserTimeout, browser);
  browser.Stop();
  Say("the browser's replays", start);
  EXPECT_TRUE(finished) << "the harness did not finish; the page's log:\n"
                        << results.log() << "the browser's log:\n"
                        << Tail(ReadBytes(dir_ / "browser.log"), 20);

  for (const Replay& run : runs) {
    if (!run.done) {
      ADD_FAILURE() << run.Label() << ": the browser gave no result";
      continue;
    }
    if (run.native) {
      EXPECT_EQ(ComparePictures(run, dir_), "") << run.Label() << " ms: the picture";
      EXPECT_EQ(CompareFiles(run), "") << run.Label() << " ms: the files";
      // What the page recorded replays natively to the same picture: a game played in the
      // browser replays in the window.
      const NativeOutcome again = ReplayNatively(run.browser_recording, run.card, run.stop_ms,
                                                 run.seed, dir_ / ("recorded-" + run.Label()));
      EXPECT_TRUE(again.error.empty() && again.rgb == run.native_rgb)
          << run.Label() << " ms: the page's recording does not replay natively to the same "
          << "picture " << again.error << "; it is kept in " << dir_;
    }
    if (!run.message.empty()) {
      std::string said;
      for (const std::string& m : run.browser_messages) said += m + "\n";
      EXPECT_NE(said.find(run.message), std::string::npos)
          << run.Label() << ": the page does not say \"" << run.message << "\"; it said:\n"
          << said;
    }
  }
  // The shipped page ignores a test's parameters: it waits for the player, and says nothing.
  EXPECT_EQ(results.page(), "{\"overlay\":\"Click or press a key to start\",\"messages\":\"\"}");
  if (!HasFailure()) fs::remove_all(dir_);
}

}  // namespace
