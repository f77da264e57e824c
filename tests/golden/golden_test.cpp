// Golden replays: recorded sessions that the real program replays headless, compared with what
// they gave when they were last blessed. Each NAME.script is replayed in a fresh game directory
// (seeded with the files of NAME.files/, if any) and must end in the state of NAME.state, with
// the speaker log, the screenshots' pixels and the files the game wrote hashing as NAME.golden
// lists them. A change that means to alter the game blesses them anew:
// `cmake --build build --target bless_golden` (see HACKING.md).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "hosts/png.h"

namespace {

namespace fs = std::filesystem;

const fs::path kCases = fs::path(KROLY_SOURCE_DIR) / "tests" / "golden";

bool Blessing() {
  const char* bless = std::getenv("KROLY_BLESS_GOLDEN");
  return bless && *bless && std::string(bless) != "0";
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// 64-bit FNV-1a: enough to tell any change, and the same on every machine.
std::string Hash(const void* data, size_t size) {
  uint64_t h = 14695981039346656037ull;
  const auto* p = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
  return hex;
}

std::string HashFile(const fs::path& path) {
  const std::string bytes = ReadText(path);
  return Hash(bytes.data(), bytes.size());
}

// The pixels, not the file: a different zlib may pack the same picture otherwise.
std::string HashPicture(const fs::path& path) {
  std::vector<uint8_t> rgb;
  int width = 0, height = 0;
  if (!hosts::ReadPng(path.string(), rgb, width, height)) return "unreadable";
  return std::to_string(width) + "x" + std::to_string(height) + ":" + Hash(rgb.data(), rgb.size());
}

// What a replay gave: the end state and, by name, the hashes of everything else it produced.
struct Outcome {
  std::string state;
  std::map<std::string, std::string> hashes;  // "speaker", "screenshot X.png", "file X"
};

std::string FormatHashes(const std::map<std::string, std::string>& hashes) {
  std::string text;
  for (const auto& [name, hash] : hashes) text += name + " " + hash + "\n";
  return text;
}

std::map<std::string, std::string> ParseHashes(const std::string& text) {
  std::map<std::string, std::string> hashes;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const size_t space = line.rfind(' ');
    if (space != std::string::npos) hashes[line.substr(0, space)] = line.substr(space + 1);
  }
  return hashes;
}

class Golden : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    dir_ =
        fs::temp_directory_path() / ("kroly_golden_" + GetParam() + "_" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "run");
    if (const fs::path seed = kCases / (GetParam() + ".files"); fs::is_directory(seed))
      fs::copy(seed, dir_ / "run", fs::copy_options::recursive);
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir_);
  }

  // Replays the session in run/ (the game directory, and the directory it is started in), with
  // the game's own pictures and texts as the repository keeps them.
  Outcome Replay() {
    const fs::path run = dir_ / "run";
    const std::string command =
        "cd '" + run.string() + "' && '" KROLY_BINARY "' --headless --dir . --data '" +
        (fs::path(KROLY_SOURCE_DIR) / "assets").string() + "' --script '" +
        (kCases / (GetParam() + ".script")).string() + "' --speaker-log '" +
        (dir_ / "speaker.log").string() + "' --state '" + (dir_ / "end.state").string() + "'";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    Outcome o;
    o.state = ReadText(dir_ / "end.state");
    o.hashes["speaker"] = HashFile(dir_ / "speaker.log");
    for (const auto& entry : fs::directory_iterator(run)) {
      const std::string name = entry.path().filename().string();
      if (entry.path().extension() == ".png")
        o.hashes["screenshot " + name] = HashPicture(entry.path());
      else
        o.hashes["file " + name] = HashFile(entry.path());
    }
    return o;
  }

  fs::path dir_;
};

TEST_P(Golden, ReplaysAsBlessed) {
  const Outcome got = Replay();
  const fs::path state_file = kCases / (GetParam() + ".state");
  const fs::path hash_file = kCases / (GetParam() + ".golden");
  if (Blessing()) {
    std::ofstream(state_file, std::ios::binary) << got.state;
    std::ofstream(hash_file, std::ios::binary) << FormatHashes(got.hashes);
    std::printf("blessed %s\n", GetParam().c_str());
    return;
  }
  ASSERT_TRUE(fs::is_regular_file(hash_file)) << "never blessed: " << hash_file;
  EXPECT_EQ(got.state, ReadText(state_file))
      << "the end state differs; the run is kept in " << dir_;
  const auto expected = ParseHashes(ReadText(hash_file));
  for (const auto& [name, hash] : expected) {
    const auto found = got.hashes.find(name);
    EXPECT_TRUE(found != got.hashes.end() && found->second == hash)
        << name << " differs (or is missing); the run is kept in " << dir_;
  }
  for (const auto& [name, hash] : got.hashes)
    EXPECT_TRUE(expected.contains(name)) << name << " is new; the run is kept in " << dir_;
}

std::vector<std::string> Cases() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(kCases))
    if (entry.path().extension() == ".script") names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

INSTANTIATE_TEST_SUITE_P(Sessions, Golden, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param; });

}  // namespace
