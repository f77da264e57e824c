// The Debian package of this build: made by CPack, it declares what the program needs, holds no
// test program, installs with dpkg, runs from there and is removed again. Installing needs root;
// the label `package` leaves these tests out where that cannot be had.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Unpacks the wait status from std::system, so the result is the command's own exit code; -1 means
// it did not exit normally, for instance because a signal ended it.
int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Both output streams go through the file `into`, which stays behind for reading after a failure.
// The exit status is dropped, so callers judge by the text alone. The redirection binds to the
// last command only, so a list of commands has to come wrapped in one `sh -c`.
std::string Output(const std::string& command, const fs::path& into) {
  Shell(command + " >'" + into.string() + "' 2>&1");
  std::ifstream in(into);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class Package : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    fs::remove_all(Root());
    fs::create_directories(Root());
    // Only exit code 0 counts as built; SetUp then fails each test before its body runs.
    built_ = Shell(std::string(KROLY_CPACK) + " -G DEB -B '" + Root().string() + "' >'" +
                   (Root() / "cpack.log").string() + "' 2>&1") == 0;
    for (const auto& entry : fs::directory_iterator(Root()))
      if (entry.path().extension() == ".deb") deb_ = entry.path();
  }
  static void TearDownTestSuite() {
    // Failed() looks at the whole test program, so any failure keeps the directory with its logs.
    if (!::testing::UnitTest::GetInstance()->Failed()) fs::remove_all(Root());
  }
  void SetUp() override {
    ASSERT_TRUE(built_ && !deb_.empty()) << "cpack failed, see " << Root() / "cpack.log";
  }
  // The process id keeps simultaneous runs apart, while each call within one run gives the same
  // path.
  static fs::path Root() {
    return fs::temp_directory_path() / ("kroly_package_" + std::to_string(getpid()));
  }
  static bool built_;
  static fs::path deb_;
};
bool Package::built_ = false;
fs::path Package::deb_;

TEST_F(Package, DeclaresItsLibrariesAndHoldsNoTestProgram) {
  const std::string info = Output(
      "dpkg-deb --field '" + deb_.string() + "' Package Depends Section", Root() / "info.txt");
  EXPECT_NE(info.find("Package: kroly"), std::string::npos) << info;
  for (const char* needed : {"libsdl2", "zlib1g", "libstdc++6", "libc6"})
    EXPECT_NE(info.find(needed), std::string::npos) << needed << " missing from\n" << info;
  EXPECT_NE(info.find("Section: games"), std::string::npos) << info;

  const std::string contents =
      Output("dpkg-deb --contents '" + deb_.string() + "'", Root() / "c.txt");
  for (const char* file :
       {"./usr/bin/kroly", "./usr/share/kroly/kroly_fg.ld", "./usr/share/man/man6/kroly.6",
        "./usr/share/applications/", "./usr/share/icons/hicolor/48x48/apps/kroly.png"})
    EXPECT_NE(contents.find(file), std::string::npos) << file;
  // The whole listing is searched, so a test program in any directory is found.
  EXPECT_EQ(contents.find("_tests"), std::string::npos) << contents;
  EXPECT_EQ(contents.find("/usr/local"), std::string::npos) << contents;
}

TEST_F(Package, InstallsRunsAndIsRemovedAgain) {
  if (geteuid() != 0) GTEST_SKIP() << "dpkg -i needs root";
  if (Shell("dpkg-query -W -f='${Status}' kroly 2>/dev/null | grep -q 'ok installed'") == 0)
    GTEST_SKIP() << "a kroly package is installed on this machine already; it is left alone";
  const fs::path home = Root() / "home";
  const fs::path elsewhere = Root() / "elsewhere";
  fs::create_directories(home);
  fs::create_directories(elsewhere);
  // The temporary stream closes at the end of this statement, so the script file is complete
  // before the program reads it.
  std::ofstream(Root() / "quit.txt") << "time 12:00:00.00\n5000 key Up\n5050 key Enter\n";
  // Two test runs at once would race for dpkg's lock and for /usr/bin/kroly: one at a time
  // installs, runs, removes and looks that it is gone.
  const std::string script =
      "set -e; dpkg -i '" + deb_.string() + "'; trap 'dpkg -r kroly' EXIT; cd '" +
      elsewhere.string() + "'; /usr/bin/kroly --version; HOME='" + home.string() +
      "' XDG_DATA_HOME= /usr/bin/kroly --headless --stop 20000 --script '" +
      (Root() / "quit.txt").string() +
      "'; trap - EXIT; dpkg -r kroly; test ! -e /usr/bin/kroly; echo removed";
  // The outer shell sees the script in double quotes, so everything inside it uses single quotes.
  // With `set -e` a failing step ends the script, and the trap then removes the package; the trap
  // is cleared before the regular removal so that this runs once.
  const std::string out =
      Output("flock /run/lock/kroly-package-test sh -c \"" + script + "\"", Root() / "run.txt");
  EXPECT_NE(out.find("kroly " KROLY_VERSION_TEXT), std::string::npos) << out;
  EXPECT_TRUE(fs::is_regular_file(home / ".local/share/kroly/hscore1.kry")) << out;
  // The word is echoed last, so it appears only if every step before it succeeded.
  EXPECT_NE(out.find("\nremoved\n"), std::string::npos) << "not removed again:\n" << out;
  EXPECT_NE(Shell("dpkg-query -W -f='${Status}' kroly 2>/dev/null | grep -q 'ok installed'"), 0);
}

}  // namespace
