// The help texts as the viewer pages through them: DOS text in code page 437, every line exactly
// one screen row of 80 characters, more lines than one page holds and no more than it stores.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/assets/asset_files.h"

namespace {

constexpr size_t kWidth = 80;

std::vector<std::string> SplitDosLines(const std::vector<uint8_t>& bytes, std::string& fault) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r') {
      if (i + 1 >= bytes.size() || bytes[i + 1] != '\n') fault = "a CR without LF";
      lines.push_back(line);
      line.clear();
      ++i;
    } else if (bytes[i] == '\n') {
      fault = "a line ends without CR";
      lines.push_back(line);
      line.clear();
    } else {
      line.push_back(static_cast<char>(bytes[i]));
    }
  }
  if (!line.empty()) fault = "the last line has no line end";
  return lines;
}

// Printable ASCII, and the code page 437 letters the German text needs plus a few line and
// bracket characters. Control characters would be acted on (0x1A even ends a DOS text file).
bool IsTextCharacter(uint8_t c) {
  static const std::string kExtra = "\x84\x94\x81\x8E\x99\x9A\xE1\xC4\xCD\xFE\xAE\xAF";
  return (c >= 0x20 && c < 0x7F) || kExtra.find(static_cast<char>(c)) != std::string::npos;
}

class HelpText : public testing::TestWithParam<const char*> {};

TEST_P(HelpText, IsOneScreenRowPerLineOfCodePage437) {
  const std::vector<uint8_t> bytes = assets_test::ReadAsset(GetParam());
  ASSERT_FALSE(bytes.empty());
  std::string fault;
  const std::vector<std::string> lines = SplitDosLines(bytes, fault);
  EXPECT_EQ(fault, "");
  EXPECT_GT(lines.size(), 24u) << "more than one page, so that paging matters";
  EXPECT_LE(lines.size(), 80u) << "the viewer keeps 80 lines";
  bool has_umlaut = false;
  for (size_t n = 0; n < lines.size(); ++n) {
    const std::string& line = lines[n];
    EXPECT_EQ(line.size(), kWidth) << "line " << n + 1;
    for (char ch : line) {
      const uint8_t c = static_cast<uint8_t>(ch);
      EXPECT_TRUE(IsTextCharacter(c)) << "line " << n + 1 << ": byte " << int{c};
      has_umlaut |= c >= 0x80;
    }
  }
  EXPECT_TRUE(has_umlaut) << "German text written in code page 437, not plain ASCII";
}

INSTANTIATE_TEST_SUITE_P(BothGames, HelpText, testing::Values("howplay1.kry", "howplay2.kry"));

}  // namespace
