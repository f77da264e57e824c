// The program refuses input it cannot use with one short line on stderr and exit code 2, before
// the game starts.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/test_dir.h"

namespace {

namespace fs = std::filesystem;

class CommandLineTest : public testing::Test {
 protected:
  // Each test gets a directory of its own, so the scripts and the captured stderr of one cannot
  // reach another.
  void SetUp() override { dir_ = kroly_test::FreshTestDir("kroly-cli"); }
  void TearDown() override { fs::remove_all(dir_); }

  void Write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }
  // Runs the program in the test's directory; returns its exit code, its stderr in `err`.
  int Run(const std::string& args, std::string& err) {
    // The arguments are put in unquoted, so the shell splits them into words. A program that hangs
    // is ended by timeout after 20 seconds with a code other than 2, so it cannot pass for a
    // refusal.
    const fs::path err_file = dir_ / "stderr.txt";
    const std::string command = "cd '" + dir_.string() + "' && timeout 20 '" KROLY_BINARY "' " +
                                args + " >/dev/null 2>'" + err_file.string() + "'";
    const int status = std::system(command.c_str());
    std::ifstream in(err_file);
    std::stringstream text;
    text << in.rdbuf();
    err = text.str();
    // -1 means that the shell could not be started or did not exit normally; it equals no expected
    // code.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path dir_;
};

TEST_F(CommandLineTest, BadScriptsAndOptionsGetOneShortLineAndExitCodeTwo) {
  fs::create_directories(dir_ / "folder");
  // The first three scripts are each broken in one way. fine.txt is valid, so in the cases that
  // use it the option must be what is refused.
  Write("no_key.txt", "100 key down\n");
  Write("junk_time.txt", "time 12:00:00junk\n");
  Write("long_name.txt", "10 key " + std::string(3000, 'k') + "\n");
  Write("fine.txt", "10 stop\n");
  struct Case {
    std::string args;
    const char* words;
  };
  // /dev/zero never ends, so the reader needs a limit on length. The hour 4294967308 is 2^32 + 12
  // and would pass as 12 if it were cut to 32 bits. The names of 3000 and 5000 letters show that
  // long input does not make a long message.
  const std::vector<Case> cases = {
      {"--headless --script folder", "directory"},
      {"--headless --script /dev/zero", "longer than"},
      {"--headless --script no_key.txt", "line 1"},
      {"--headless --script junk_time.txt", "time of day"},
      {"--headless --script long_name.txt", "unknown key"},
      {"--headless --script fine.txt --time 12:00:00junk", "--time"},
      {"--headless --script fine.txt --time 12:00:00.5x", "--time"},
      {"--headless --script fine.txt --time 4294967308:00:00", "--time"},
      {"--headless --script fine.txt --scale 3", "--scale"},
      {"--headless --script fine.txt --test-pattern", "--test-pattern"},
      {"--headless --script fine.txt --mute", "--mute"},
      {"--headless --script fine.txt --gpu", "--gpu"},
      {"--headless --script fine.txt --figures", "--figures"},
      {"--headless --script fine.txt --data missing", "no directory 'missing'"},
      {"--headless --script fine.txt --" + std::string(5000, 'z'), "unknown option"},
  };
  for (const Case& c : cases) {
    std::string err;
    EXPECT_EQ(Run(c.args, err), 2) << c.args.substr(0, 80) << ": " << err;
    EXPECT_NE(err.find(c.words), std::string::npos) << c.args.substr(0, 80) << ": " << err;
    // Exactly one line break means one line of output, with no usage text after it.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_LT(err.size(), 200u) << err.substr(0, 200);
  }
}

}  // namespace
