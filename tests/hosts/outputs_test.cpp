// The files a run writes: only inside the output directory when a script names them, whole or
// absent whatever happens to the disk or the program, and never a failure without a word.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "hosts/script.h"
#include "tests/support/test_dir.h"

namespace {

namespace fs = std::filesystem;

// The menu answers once the title has faded in; Down three times and Enter start a game, whose
// first notes are heard at once.
constexpr const char* kStartGame = "5000 key Down\n5050 key Down\n5100 key Down\n5150 key Enter\n";

// A file that cannot be opened gives an empty string, so callers check for existence or for
// content where the difference matters.
std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The game directory lies inside the test's directory, which leaves room beside it for files that
// the program must not touch and for scripts that are no part of the game's data.
class OutputsTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = kroly_test::FreshTestDir("kroly-outputs");
    fs::create_directories(game_dir());
  }
  void TearDown() override {
    // Unmounting has to come first, because a directory cannot be removed while a file system is
    // mounted on it.
    if (mounted_) ::umount(game_dir().c_str());
    fs::remove_all(dir_);
  }

  fs::path game_dir() const { return dir_ / "game"; }
  void Write(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  // Relative paths in the arguments start from the test's directory, not from the game directory.
  // exec puts the program in the shell's place, so a signal sent to the process that Start returns
  // reaches the program itself.
  std::string Command(const std::string& args) const {
    return "cd '" + dir_.string() + "' && exec '" KROLY_BINARY "' --headless --dir '" +
           game_dir().string() + "' --data '" KROLY_SOURCE_DIR "/assets' " + args;
  }
  // Runs the program to its end; returns its exit code, its stderr in `err`.
  int Run(const std::string& args, std::string& err) {
    // timeout can run only a program, and the command begins with the shell's own cd, hence the
    // inner sh. The command stands in double quotes there, so the arguments must not contain any.
    const int status = std::system(("timeout 60 sh -c \"" + Command(args) + "\" 2>'" +
                                    (dir_ / "stderr.txt").string() + "' >/dev/null")
                                       .c_str());
    err = Slurp(dir_ / "stderr.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Starts the program; it runs on until signalled.
  pid_t Start(const std::string& args) {
    // The child becomes the program. If that fails, it leaves through _exit, which skips the test
    // process's exit handlers and buffered output. The caller has to end the process and collect
    // it with waitpid.
    const pid_t pid = ::fork();
    if (pid == 0) {
      const std::string command = Command(args) + " >/dev/null 2>&1";
      ::execl("/bin/sh", "sh", "-c", command.c_str(), nullptr);
      ::_exit(127);
    }
    return pid;
  }
  // A small file system of the test's own in the game directory, filled up to `free_bytes`.
  bool MountSmallDisk(size_t free_bytes) {
    // Mounting needs rights that the test may not have; false lets the caller skip instead of
    // fail.
    if (::mount("tmpfs", game_dir().c_str(), "tmpfs", 0, "size=256k") != 0) return false;
    // Set at once, so that TearDown unmounts even if a later step throws.
    mounted_ = true;
    const fs::path filler = game_dir() / "filler";
    {
      // Blocks are written until the disk refuses one. The inner scope then closes the file, so
      // that nothing is still buffered when its size is changed.
      std::ofstream out(filler, std::ios::binary);
      const std::string block(4096, 'x');
      while (out.write(block.data(), block.size())) {
      }
    }
    // The size is rounded down to whole blocks of 4096 bytes and then cut by the space wanted:
    // 8192 gives two blocks back, 0 none.
    fs::resize_file(filler, fs::file_size(filler) / 4096 * 4096 - free_bytes);
    return true;
  }

  fs::path dir_;
  bool mounted_ = false;
};

TEST_F(OutputsTest, AScriptWritesOnlyInsideTheOutputDirectory) {
  Write(dir_ / "victim.txt", "precious");
  fs::create_directories(game_dir() / "sub");
  // The link leads from inside the game directory back out to the test's directory, so
  // out/victim.txt reaches the victim without any "..".
  fs::create_directory_symlink(dir_, game_dir() / "out");
  struct Case {
    std::string line;
    int line_number;
  };
  // The line number is 2 throughout, because the script below starts with a time line.
  const Case cases[] = {
      {"500 screenshot ../victim.txt", 2},
      {"500 screenshot " + (dir_ / "victim.txt").string(), 2},
      {"500 state sub/../../victim.txt", 2},
      {"500 state /victim.txt", 2},
      {"500 state out/victim.txt", 2},  // through a symbolic link
      {"500 screenshot sub/../out/victim.txt", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Write(dir_ / "script.txt", "time 12:00:00.00\n" + c.line + "\n600 stop\n");
    std::string err;
    EXPECT_EQ(Run("--script script.txt", err), 2) << err;
    EXPECT_NE(err.find("line " + std::to_string(c.line_number) + ":"), std::string::npos) << err;
    // The refusal alone is not enough: the file outside must still hold its old text.
    EXPECT_EQ(Slurp(dir_ / "victim.txt"), "precious");
  }
}

TEST_F(OutputsTest, AScriptsFilesGoToTheOutputDirectoryOrTheGameDirectory) {
  Write(dir_ / "script.txt", "500 screenshot shot.png\n500 state sub/now.txt\n600 stop\n");
  fs::create_directories(game_dir() / "sub");
  std::string err;
  ASSERT_EQ(Run("--script script.txt", err), 0) << err;
  EXPECT_TRUE(fs::exists(game_dir() / "shot.png"));
  EXPECT_TRUE(fs::exists(game_dir() / "sub" / "now.txt"));
  EXPECT_FALSE(fs::exists(dir_ / "shot.png")) << "not the current directory";

  // The same script runs again; only --output decides where its relative names lead.
  fs::create_directories(dir_ / "elsewhere" / "sub");
  ASSERT_EQ(Run("--script script.txt --output elsewhere", err), 0) << err;
  EXPECT_TRUE(fs::exists(dir_ / "elsewhere" / "shot.png"));
  EXPECT_TRUE(fs::exists(dir_ / "elsewhere" / "sub" / "now.txt"));
}

TEST_F(OutputsTest, ADeviceIsWrittenInPlaceAndItsFailureIsSaid) {
  // A game is started so that notes are played and the speaker log has something to write.
  Write(dir_ / "script.txt", std::string(kStartGame) + "9000 stop\n");
  for (const char* option : {"--speaker-log", "--state", "--record"}) {
    SCOPED_TRACE(option);
    std::string err;
    EXPECT_NE(Run(std::string("--script script.txt ") + option + " /dev/full", err), 0);
    EXPECT_NE(err.find("/dev/full"), std::string::npos) << err;
    // Replacing the target with a finished temporary file would leave an ordinary file where the
    // device was, so its type is checked after each run.
    struct stat st;
    ASSERT_EQ(::stat("/dev/full", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode)) << "/dev/full is no longer a device";
  }
  // Written in place, a device that takes what it is given is no failure.
  std::string err;
  EXPECT_EQ(Run("--script script.txt --state /dev/null --speaker-log /dev/null", err), 0) << err;
}

TEST_F(OutputsTest, OnAFullDiskFilesAreWholeOrAbsentAndTheRunPlaysOn) {
  Write(dir_ / "script.txt",
        "time 12:00:00.00\n" + std::string(kStartGame) +
            "8000 key Left\n9000 screenshot shot.png\n9000 state now.txt\n11000 key Up\n");
  // With no free space no file can hold anything; with 8192 bytes some may fit and others not,
  // which tests the choice between whole and absent.
  for (size_t free_bytes : {size_t{0}, size_t{8192}}) {
    SCOPED_TRACE(free_bytes);
    // The second round needs a freshly filled disk, so the first one is taken off the directory
    // before another is mounted there.
    if (mounted_) {
      ASSERT_EQ(::umount(game_dir().c_str()), 0);
      mounted_ = false;
    }
    if (!MountSmallDisk(free_bytes)) GTEST_SKIP() << "no file system of our own to fill here";
    const std::string args =
        "--script script.txt --stop 14000 --record game/rec.txt --speaker-log game/speaker.txt "
        "--state game/end.txt";
    std::string err;
    // The code is 1, not 2: the script was accepted and the run was made, but files could not be
    // written.
    EXPECT_EQ(Run(args, err), 1) << err;
    EXPECT_NE(err.find("No space left"), std::string::npos) << err;
    for (const char* name : {"shot.png", "now.txt", "end.txt"}) {
      if (!fs::exists(game_dir() / name)) continue;
      // Whole, then: it is as long as it is in a roomy directory.
      EXPECT_GT(fs::file_size(game_dir() / name), 100u) << name;
    }
    // Unlike the files above, these two may stop early when the disk fills, but only at the end of
    // a line.
    for (const char* name : {"rec.txt", "speaker.txt"}) {
      if (!fs::exists(game_dir() / name)) continue;
      const std::string text = Slurp(game_dir() / name);
      EXPECT_FALSE(text.empty()) << name << " is left empty instead of removed";
      EXPECT_EQ(text.back(), '\n') << name << " ends mid-line";
    }
    // No name with ".new-" in it may remain, since a leftover would take up space on the full
    // disk.
    for (const auto& entry : fs::directory_iterator(game_dir())) {
      EXPECT_EQ(entry.path().filename().string().find(".new-"), std::string::npos)
          << "a temporary file is left: " << entry.path();
    }
    if (free_bytes == 0) {
      for (const char* name : {"shot.png", "now.txt", "end.txt", "rec.txt", "speaker.txt"})
        EXPECT_FALSE(fs::exists(game_dir() / name)) << name;
    }
  }
}

TEST_F(OutputsTest, AKilledRunLeavesWholeLinesAndWholeFiles) {
  std::string script = "time 12:00:00.00\n" + std::string(kStartGame) + "8000 key Left\n";
  // From 8100 to 399900 in steps of 100 makes 3919 requests, all for the same file. It is
  // rewritten again and again, so the kill can fall in the middle of a write.
  for (int t = 8100; t < 400000; t += 100) script += std::to_string(t) + " state now.txt\n";
  Write(dir_ / "script.txt", script);
  const pid_t pid = Start(
      "--script script.txt --stop 100000000 --record game/rec.txt --speaker-log game/speaker.txt");
  // Killed once the game is under way and writing its states, however busy the machine is.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // The wait ends after 60 seconds even if the file never appears; the existence check further
  // down then fails the test.
  while (!fs::exists(game_dir() / "now.txt") && std::chrono::steady_clock::now() < limit)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  // SIGKILL cannot be caught, so the program gets no chance to finish or tidy its files. What is
  // found afterwards is what was already on disk.
  ASSERT_EQ(::kill(pid, SIGKILL), 0);
  int status = 0;
  ::waitpid(pid, &status, 0);
  for (const char* name : {"rec.txt", "speaker.txt", "now.txt"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(fs::exists(game_dir() / name));
    const std::string text = Slurp(game_dir() / name);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
  }
  hosts::ScriptError error;
  // The recording must still load as a script, which asks more than that its last line is
  // complete.
  EXPECT_TRUE(hosts::LoadScript((game_dir() / "rec.txt").string(), error)) << error.message;
  EXPECT_NE(Slurp(game_dir() / "now.txt").find("\ngrid\n"), std::string::npos);
}

TEST_F(OutputsTest, SigtermStopsTheRunTheNormalWayWithItsFinalState) {
  // started.txt is the sign that the run is under way and can be signalled.
  Write(dir_ / "script.txt", "100 state started.txt\n1000 key Enter\n");
  const pid_t pid = Start("--script script.txt --stop 100000000 --state game/end.txt");
  // Signalled once it runs, however busy the machine is.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!fs::exists(game_dir() / "started.txt") && std::chrono::steady_clock::now() < limit)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ASSERT_EQ(::kill(pid, SIGTERM), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  // The program has to exit by itself; a process ended by the signal's default action would fail
  // here. Its code is 128 + 15 = 143.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
  const std::string state = Slurp(game_dir() / "end.txt");
  // The final state must begin with "now " and also contain its grid line, so a file holding only
  // the opening would not pass.
  EXPECT_EQ(state.rfind("now ", 0), 0u) << state.substr(0, 100);
  EXPECT_NE(state.find("\ngrid\n"), std::string::npos);
}

}  // namespace
