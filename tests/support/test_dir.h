// A directory of the running test's own, empty at the start. The process id keeps suites that
// run at the same time from different checkouts apart; the test's name keeps tests apart.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace kroly_test {

inline std::filesystem::path FreshTestDir(const std::string& prefix) {
  const auto* test = testing::UnitTest::GetInstance()->current_test_info();
  const auto dir = std::filesystem::temp_directory_path() /
                   (prefix + "-" + std::to_string(::getpid()) + "-" + test->name());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace kroly_test
