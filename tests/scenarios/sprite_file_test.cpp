// The sprite file as it may lie in a game directory: only its 39 records are read, and whatever
// is not a regular file is no sprite file, without hanging the start.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "tests/scenarios/scenario.h"

namespace {

namespace fs = std::filesystem;

TEST(SpriteFile, OnlyItsRecordsAreReadAndOnlyFromARegularFile) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& file)> make;
    int exit_code;
  };
  const Case cases[] = {
      // A GiB behind the records (on no disk): read before, it took a GiB of memory.
      {"oversized",
       [](const fs::path& file) {
         scenario::Session fixture("sprite_source");
         fs::copy_file(fixture.dir() / "kroly_fg.ld", file);
         fs::resize_file(file, uint64_t{1} << 30);
       },
       0},
      {"endless", [](const fs::path& file) { fs::create_symlink("/dev/zero", file); }, 18},
      {"named pipe", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); }, 18},
      {"directory", [](const fs::path& file) { fs::create_directories(file); }, 18},
      {"short",
       [](const fs::path& file) { std::ofstream(file, std::ios::binary) << std::string(9000, 1); },
       100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    scenario::Session session(std::string("sprite_") + c.what, 0);
    c.make(session.dir() / "kroly_fg.ld");
    // Nothing to fall back on in a data directory.
    fs::create_directories(session.dir() / "empty");
    session.Add(3000, "key Left");
    std::string memory_limit;
#if !defined(__SANITIZE_ADDRESS__)
    memory_limit = "ulimit -v 400000; ";
#endif
    const std::string command =
        memory_limit + "timeout 60 \"" KROLY_BINARY "\" --headless --dir \"" +
        session.dir().string() + "\" --data \"" + (session.dir() / "empty").string() +
        "\" --stop 4000 --script /dev/null > \"" + (session.dir() / "out.txt").string() + "\" 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.exit_code) << session.Output("out.txt");
  }
}

}  // namespace
