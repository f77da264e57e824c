// The recorder both hosts share: what it replays, what it lets through of the wrapped host's own
// input, and what it writes down.
#include "hosts/recorder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/runtime.h"
#include "tests/support/test_dir.h"

namespace hosts {
namespace {

namespace fs = std::filesystem;
using platform::InputEvent;
using platform::InputKind;
using platform::UnitsFromMs;
using platform::VirtualTime;

// A host with a player of its own: it presses the keys it is given at their times, and the run
// ends (as a closed window ends it) when `close_at` comes.
class PlayerHost : public platform::Host {
 public:
  void Advance(VirtualTime from, VirtualTime to, std::vector<InputEvent>& input) override {
    if (from >= close_at) throw platform::ProgramStop{0, false};
    for (const InputEvent& e : keys)
      if (e.time > from && e.time <= to) input.push_back(e);
  }
  void SpeakerChanged(VirtualTime, int freq_hz) override { last_hz = freq_hz; }
  void Attach(const platform::Screen&) override {}

  std::vector<InputEvent> keys;
  VirtualTime close_at = UnitsFromMs(1000);
  int last_hz = -1;
};

InputEvent Key(int64_t ms, uint8_t scan, InputKind kind = InputKind::KeyDown) {
  InputEvent e;
  e.time = UnitsFromMs(ms);
  e.kind = kind;
  e.scan = scan;
  return e;
}

Script ParseOrDie(const std::string& text) {
  ScriptError error;
  auto script = ParseScript(text, error);
  EXPECT_TRUE(script) << error.message;
  return script.value_or(Script{});
}

std::string Slurp(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs time on in slices of 4 ms until the run stops; returns the input and the stop time.
VirtualTime RunToStop(platform::Host& host, std::vector<InputEvent>& input) {
  VirtualTime now = 0;
  try {
    for (;; now += UnitsFromMs(4)) host.Advance(now, now + UnitsFromMs(4), input);
  } catch (const platform::ProgramStop& stop) {
    EXPECT_EQ(stop.exit_code, 0);
  }
  return now;
}

class RecorderTest : public testing::Test {
 protected:
  void SetUp() override { dir_ = kroly_test::FreshTestDir("kroly-recorder"); }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(RecorderTest, AReplaySetsThePlayerAsideUntilItsInputIsOver) {
  PlayerHost player;
  player.keys = {Key(10, 0x10), Key(50, 0x11), Key(90, 0x12)};
  Recorder recorder(player);
  recorder.Replay(ParseOrDie("20 key down A\n60 key up A\n200 stop\n"));
  std::vector<InputEvent> input;
  EXPECT_EQ(RunToStop(recorder, input), UnitsFromMs(200));
  // The player's keys at 10 and 50 ms fall into the replay; the one at 90 ms is the game's.
  ASSERT_EQ(input.size(), 3u);
  EXPECT_EQ(input[0].time, UnitsFromMs(20));
  EXPECT_EQ(input[1].kind, InputKind::KeyUp);
  EXPECT_EQ(input[2].scan, 0x12);
  EXPECT_EQ(input[2].time, UnitsFromMs(90));

  recorder.SpeakerChanged(0, 440);
  EXPECT_EQ(player.last_hz, 440) << "the speaker is the wrapped host's";
}

TEST_F(RecorderTest, ARecordingHoldsTheInputTheScreenshotsAndTheStopAndReplaysAlike) {
  PlayerHost player;
  player.keys = {Key(10, 0x48), Key(17, 0x48, InputKind::KeyUp), Key(30, 0x1E)};
  player.close_at = UnitsFromMs(120);
  const fs::path recording = dir_ / "game.rec";
  std::vector<InputEvent> played;
  {
    Recorder recorder(player);
    std::string error;
    ASSERT_TRUE(recorder.Record(recording, 7 * 360000, error)) << error;
    recorder.Advance(0, UnitsFromMs(4), played);
    recorder.NoteScreenshot("kroly-001.png");  // the window's own screenshot key
    EXPECT_EQ(RunToStop(recorder, played), UnitsFromMs(120));
  }
  EXPECT_EQ(Slurp(recording),
            "time 07:00:00.00\n"
            "0 screenshot kroly-001.png\n"
            "10 key down Up\n"
            "17 key up Up\n"
            "30 key down #1E:00\n"
            "120 stop\n");

  // Played back headless (a host without a player of its own), it gives the same input, stops
  // at the same time and takes the screenshot.
  PlayerHost nobody;
  nobody.close_at = UnitsFromMs(100'000);
  Recorder replay(nobody);
  replay.output_dir = dir_;
  std::vector<fs::path> shots;
  replay.write_screenshot = [&](const fs::path& path, std::string&) {
    shots.push_back(path);
    return true;
  };
  ScriptError error;
  auto script = LoadScript(recording.string(), error);
  ASSERT_TRUE(script) << error.message;
  replay.Replay(std::move(*script));
  std::vector<InputEvent> replayed;
  EXPECT_EQ(RunToStop(replay, replayed), UnitsFromMs(120));
  ASSERT_EQ(replayed.size(), played.size());
  for (size_t i = 0; i < played.size(); ++i) {
    EXPECT_EQ(replayed[i].time, played[i].time);
    EXPECT_EQ(replayed[i].kind, played[i].kind);
    EXPECT_EQ(replayed[i].scan, played[i].scan);
  }
  EXPECT_EQ(shots, std::vector<fs::path>{dir_ / "kroly-001.png"});
}

TEST_F(RecorderTest, WhatCannotBeWrittenIsSaidInALine) {
  PlayerHost player;
  Recorder recorder(player);
  recorder.Replay(ParseOrDie("0 state now.txt\n0 screenshot shot.png\n8 stop\n"));
  recorder.write_screenshot = [](const fs::path& path, std::string& error) {
    error = "cannot write " + path.string();
    return false;
  };
  std::vector<std::string> messages;
  recorder.on_error = [&](const std::string& m) { messages.push_back(m); };
  std::vector<InputEvent> input;
  RunToStop(recorder, input);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_NE(messages[0].find("no state file"), std::string::npos) << messages[0];
  EXPECT_NE(messages[1].find("shot.png"), std::string::npos) << messages[1];

  std::string error;
  EXPECT_FALSE(recorder.Record(dir_ / "missing" / "game.rec", 0, error));
  EXPECT_NE(error.find("game.rec"), std::string::npos) << error;
}

}  // namespace
}  // namespace hosts
