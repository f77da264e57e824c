// Scripts, recordings and the headless host's directives.
#include "hosts/script.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "hosts/headless/headless_host.h"
#include "hosts/png.h"
#include "platform/pc.h"

namespace {

// Each text is parsed by itself, and the error must carry the right line number both as a field
// and at the head of the message.
TEST(Script, BadLinesAreNamedByNumber) {
  struct Case {
    const char* text;
    int line;
    const char* words;
  };
  // The limits are tried from both sides: 1000000000001 is refused as a time, while 1000000000000
  // passes as one but leaves no room for a key press, and 999999999999 none for three typed
  // letters. The hour 4294967308 is 2^32 + 12, which would pass as 12 if it were cut to 32 bits.
  const Case cases[] = {
      {"10 key Up\nbanana\n", 2, "time in milliseconds"},
      {"1000000000001 key Up\n", 1, "time in milliseconds"},
      {"99999999999999999999 stop\n", 1, "time in milliseconds"},
      {"1000000000000 key Up\n", 1, "past the latest time"},
      {"999999999999 type abc\n", 1, "past the latest time"},
      {"10 key Hyperspace\n", 1, "unknown key"},
      {"# fine\n20 key Up\n10 key Down\n", 3, "backwards"},
      {"time 25:00:00.00\n", 1, "time of day"},
      {"5 mouse down middle\n", 1, "button"},
      {"5 screenshot\n", 1, "file name"},
      {"5 stop now\n", 1, "unexpected"},
      {"5 jump\n", 1, "unknown command"},
      {"100 key down\n", 1, "key down NAME"},
      {"100 key up\n", 1, "key down NAME"},
      {"100 key\n", 1, "key down NAME"},
      {"time 12:00:00junk\n", 1, "time of day"},
      {"time 12:00:00.5x\n", 1, "time of day"},
      {"time 12:00:00.5\n", 1, "time of day"},
      {"time 4294967308:00:00\n", 1, "time of day"},
      {"time 12:00:00.00 extra\n", 1, "time of day"},
      {"time\n", 1, "time of day"},
  };
  for (const Case& c : cases) {
    hosts::ScriptError error;
    EXPECT_FALSE(hosts::ParseScript(c.text, error)) << c.text;
    EXPECT_EQ(error.line, c.line) << c.text;
    EXPECT_NE(error.message.find(c.words), std::string::npos) << error.message;
    EXPECT_EQ(error.message.rfind("line " + std::to_string(c.line) + ":", 0), 0u);
  }
}

// The 3000 letters of the key name must not all come back: the whole message stays under 100
// characters.
TEST(Script, ALineAtFaultIsQuotedShortAndALongLineIsRefused) {
  hosts::ScriptError error;
  EXPECT_FALSE(hosts::ParseScript("10 key " + std::string(3000, 'x') + "\n", error));
  EXPECT_NE(error.message.find("unknown key 'xxx"), std::string::npos) << error.message;
  EXPECT_LT(error.message.size(), 100u);
  // The long line is a comment, so the limit on length holds even for text that gives no command.
  EXPECT_FALSE(hosts::ParseScript("10 stop\n# " + std::string(5000, 'y') + "\n", error));
  EXPECT_EQ(error.line, 2);
  EXPECT_NE(error.message.find("longer than"), std::string::npos) << error.message;
}

TEST(Script, TimesOfDayAreReadStrictly) {
  // The unit is hundredths of a second, 360000 to the hour; 23:59:59.99 gives 8639999, the last
  // value of a day.
  EXPECT_EQ(hosts::ParseTimeOfDay("12:00:00"), 12 * 360000);
  EXPECT_EQ(hosts::ParseTimeOfDay("7:30:15.25"), (7 * 3600 + 30 * 60 + 15) * 100 + 25);
  EXPECT_EQ(hosts::ParseTimeOfDay("23:59:59.99"), 24 * 360000 - 1);
  for (const char* bad : {"24:00:00", "12:60:00", "12:0:00", "12:00:00.", "-1:00:00", "12:00",
                          " 12:00:00", "12:00:00.005", "120:00:00"}) {
    EXPECT_FALSE(hosts::ParseTimeOfDay(bad)) << bad;
  }
}

// The text must already be in the form the formatters write, since it is compared character by
// character.
TEST(Script, RecordedEventsReadBackTheSame) {
  const char* text =
      "time 07:30:15.25\n"
      "0 key down Left\n3 key up Left\n17 key down #1E:41\n18 key up #1E:41\n"
      "40 mouse move -12 7\n41 mouse down right\n42 mouse up right\n";
  hosts::ScriptError error;
  auto script = hosts::ParseScript(text, error);
  ASSERT_TRUE(script) << error.message;
  // The start time is kept apart from the events, so its line is put back first by hand.
  std::string again = "time " + hosts::FormatTimeOfDay(*script->start_centiseconds) + "\n";
  for (const auto& e : script->input) again += hosts::FormatEvent(e) + "\n";
  EXPECT_EQ(again, text);
}

TEST(HeadlessHost, ScreenshotsAndStopFollowTheScript) {
  const std::string png = testing::TempDir() + "headless_shot.png";
  // A picture left by an earlier run would hide that none was written this time.
  std::filesystem::remove(png);
  hosts::ScriptError error;
  auto script = hosts::ParseScript("100 screenshot headless_shot.png\n200 stop\n", error);
  ASSERT_TRUE(script);
  hosts::HeadlessHost host(std::move(*script), platform::UnitsFromMs(10'000));
  host.SetOutputDir(testing::TempDir());
  platform::Pc pc({}, host);
  const int code = pc.runtime.Run([&] {
    pc.graph.InitGraph(platform::kDriverVga, platform::kModeVgaHigh);
    pc.graph.SetColor(14);
    pc.graph.Line(0, 0, 639, 0);
    for (;;) pc.Delay(10);  // the run is ended by the script
  });
  EXPECT_EQ(code, 0);
  // Ending at 200 and not at 10000 shows that the script's stop ended the run.
  EXPECT_EQ(platform::WholeMs(pc.Now()), 200);
  std::vector<uint8_t> rgb;
  int w = 0, h = 0;
  ASSERT_TRUE(hosts::ReadPng(png, rgb, w, h));
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
  // One channel gives 255 at most, so a sum over 300 needs both red and green. With three bytes to
  // a pixel, index 9600 below is the red of the first pixel in row 5.
  EXPECT_GT(rgb[0] + rgb[1], 300);  // yellow top line
  EXPECT_EQ(rgb[640 * 3 * 5], 0);   // black below it
}

}  // namespace
