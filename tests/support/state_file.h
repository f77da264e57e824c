// The state file the headless program writes (its format: core/describe_state.h), read back for
// the tests that drive the real program.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace kroly_test {

struct StateFile {
  std::map<std::string, std::string> values;  // each key's words as written
  std::vector<std::string> grid;              // 29 rows of 40 cell characters

  std::vector<long> Numbers(const std::string& key) const {
    std::vector<long> numbers;
    const auto it = values.find(key);
    if (it == values.end()) return numbers;
    std::istringstream words(it->second);
    long v = 0;
    while (words >> v) numbers.push_back(v);
    return numbers;
  }
  // The i-th number after `key`; one that is not there fails the test.
  long Get(const std::string& key, size_t i = 0) const {
    const std::vector<long> numbers = Numbers(key);
    if (numbers.size() <= i) {
      ADD_FAILURE() << "no value " << i << " of " << key << " in the state file";
      return -1;
    }
    return numbers[i];
  }
  // The cell under pixel (x, y).
  char Cell(long x, long y) const { return grid.at(y / 16).at(x / 16); }
  int Count(char c) const {
    int n = 0;
    for (const std::string& row : grid)
      for (char x : row) n += x == c;
    return n;
  }
  // The GAME 2 steering marker's cells (drawn as its arrow), and the last of them.
  struct Markers {
    int count = 0, row = -1, column = -1;
  };
  Markers FindMarkers() const {
    Markers m;
    for (size_t row = 0; row < grid.size(); ++row) {
      for (size_t column = 0; column < grid[row].size(); ++column) {
        if (std::string("^>v<").find(grid[row][column]) == std::string::npos) continue;
        ++m.count;
        m.row = static_cast<int>(row);
        m.column = static_cast<int>(column);
      }
    }
    return m;
  }
  std::string GridText() const {
    std::string text;
    for (const std::string& row : grid) text += row + "\n";
    return text;
  }
};

inline std::optional<StateFile> ReadStateFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  StateFile s;
  std::string line;
  bool grid = false;
  while (std::getline(in, line)) {
    if (grid) {
      s.grid.push_back(line);
    } else if (line == "grid") {
      grid = true;
    } else {
      const auto space = line.find(' ');
      s.values[line.substr(0, space)] = space == std::string::npos ? "" : line.substr(space + 1);
    }
  }
  return s;
}

}  // namespace kroly_test
