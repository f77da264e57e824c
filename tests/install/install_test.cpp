// The game as a player installs it: this build installed into a prefix of its own, its desktop
// files checked by the desktop's own validators, and the installed program started from
// elsewhere, finding its data beside itself and keeping the player's files where XDG says.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/places.h"
#include "app/window_settings.h"

namespace {

namespace fs = std::filesystem;

// The process id keeps test programs running side by side out of each other's files. The path is
// built once and stays the same for the whole run.
const fs::path& Root() {
  static const fs::path root =
      fs::temp_directory_path() / ("kroly_install_" + std::to_string(getpid()));
  return root;
}
fs::path Prefix() {
  return Root() / "prefix";
}

// Single quotes let the shell take spaces and dollar signs as they are; the path must hold no
// single quote itself.
std::string Quoted(const fs::path& p) {
  return "'" + p.string() + "'";
}

// Runs a shell command; its exit code, or -1 when it did not end normally.
int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  // system() returns a wait status and not the exit code: on Linux a program that exits with 2
  // gives 512 here. One killed by a signal has no exit code and becomes -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The name goes to the shell unquoted, so it must be a plain word. The shell's own lookup answers,
// and the tool itself is not run.
bool HaveTool(const std::string& tool) {
  return Shell("command -v " + tool + " >/dev/null") == 0;
}

// One installation serves all tests of this fixture, while each test gets a directory and a home
// of its own. Tests must leave the shared prefix as they found it; one that needs to change it
// works on a copy.
class Installed : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    fs::remove_all(Root());
    fs::create_directories(Root());
    // The dot is the current directory, so the tests must be started in the build directory. The
    // outcome is kept in a flag, and SetUp turns a failure into a failed test with the log's path.
    installed_ = Shell(std::string(KROLY_CMAKE) + " --install . --prefix " + Quoted(Prefix()) +
                       " >" + Quoted(Root() / "install.log")) == 0;
  }
  static void TearDownTestSuite() {
    // After a failure the files stay for a look at the logs. The question is put to the whole test
    // program, so a failure in another suite keeps them too.
    if (!::testing::UnitTest::GetInstance()->Failed()) fs::remove_all(Root());
  }
  void SetUp() override {
    // A fatal failure in SetUp keeps the test's body from running, so no test goes on without an
    // installed program.
    ASSERT_TRUE(installed_) << "cmake --install failed, see " << Root() / "install.log";
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = Root() / info->name();
    fs::create_directories(dir_ / "elsewhere");
    fs::create_directories(dir_ / "home");
  }

  // The installed program, headless, started in `elsewhere` with HOME in the test's own home and
  // `env` set before it; by default a script that quits through the title menu.
  int RunInstalled(const std::string& env = "", const std::string& options = "",
                   const fs::path& program = Prefix() / "bin/kroly", fs::path script = {}) {
    // A default argument cannot use dir_, so an empty path stands for the script written here.
    if (script.empty()) {
      script = dir_ / "quit.txt";
      std::ofstream(script) << "time 12:00:00.00\n5000 key Up\n5050 key Enter\n";
    }
    // The order matters: both XDG variables are cleared first, then `env` may set them again, and
    // `run_as_` comes last so that the other user's program inherits the result. The outer shell
    // changes directory and opens stderr.txt before that user takes over.
    return Shell("cd " + Quoted(dir_ / "elsewhere") +
                 " && env -u XDG_DATA_HOME -u XDG_CONFIG_HOME" + " HOME=" + Quoted(dir_ / "home") +
                 " " + env + " " + run_as_ + Quoted(program) +
                 " --headless --stop 20000 --script " + Quoted(script) + " " + options + " 2>" +
                 Quoted(dir_ / "stderr.txt"));
  }
  // Each run overwrites the file, so this is the text of the latest one.
  std::string Stderr() const {
    std::ifstream in(dir_ / "stderr.txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path dir_;
  // It is joined directly to the program's path, so a value must end in a space.
  std::string run_as_;  // a command that starts the program as another user
  static bool installed_;
};
bool Installed::installed_ = false;

// The list finds what is missing; the walk over the prefix afterwards finds what should not be
// there, by file name.
TEST_F(Installed, PutsEveryFileWhereTheDesktopLooks) {
  const std::string id = KROLY_APP_ID;
  for (const std::string& file : std::vector<std::string>{
           "bin/kroly", "share/kroly/kroly_fg.ld", "share/kroly/howplay1.kry",
           "share/kroly/howplay2.kry", "share/kroly/screenshots/level1.png",
           "share/man/man6/kroly.6", "share/applications/" + id + ".desktop",
           "share/metainfo/" + id + ".metainfo.xml", "share/icons/hicolor/16x16/apps/kroly.png",
           "share/icons/hicolor/48x48/apps/kroly.png",
           "share/icons/hicolor/256x256/apps/kroly.png"})
    EXPECT_TRUE(fs::is_regular_file(Prefix() / file)) << file;
  // Nothing of the tests goes to a player.
  for (const auto& entry : fs::recursive_directory_iterator(Prefix()))
    EXPECT_EQ(entry.path().filename().string().find("test"), std::string::npos) << entry.path();
}

TEST_F(Installed, DesktopEntryAndMetadataPassTheirValidators) {
  if (!HaveTool("desktop-file-validate") || !HaveTool("appstreamcli"))
    GTEST_SKIP() << "desktop-file-utils or appstream is not installed (tools/setup.sh test)";
  const std::string id = KROLY_APP_ID;
  EXPECT_EQ(
      Shell("desktop-file-validate " + Quoted(Prefix() / "share/applications" / (id + ".desktop"))),
      0);
  // Offline: the screenshot's address is only checked for its form.
  EXPECT_EQ(Shell("appstreamcli validate --no-net " +
                  Quoted(Prefix() / "share/metainfo" / (id + ".metainfo.xml"))),
            0);
}

TEST_F(Installed, ManualPageRendersAndNamesThePlayersFiles) {
  const fs::path page = Prefix() / "share/man/man6/kroly.6";
  if (!HaveTool("man")) GTEST_SKIP() << "man is not installed";
  // A fixed width keeps the line breaks the same on every terminal; a name broken across two lines
  // would not be found below. Warnings go to stderr.txt, which must stay empty.
  ASSERT_EQ(Shell("MANWIDTH=80 man --warnings -l " + Quoted(page) + " >" +
                  Quoted(dir_ / "page.txt") + " 2>" + Quoted(dir_ / "stderr.txt")),
            0);
  EXPECT_EQ(Stderr(), "");
  std::ifstream in(dir_ / "page.txt");
  std::stringstream text;
  text << in.rdbuf();
  for (const char* needle : {"~/.local/share/kroly/", "hscore1.kry", "hscore2.kry",
                             "~/.config/kroly/window.conf", "XDG_DATA_HOME", "XDG_CONFIG_HOME"})
    EXPECT_NE(text.str().find(needle), std::string::npos) << needle;
}

TEST_F(Installed, StartsFromAnotherDirectoryAndKeepsScoresInThePlayersDataDirectory) {
  ASSERT_EQ(RunInstalled(), 0) << Stderr();
  const fs::path data = dir_ / "home/.local/share/kroly";
  EXPECT_TRUE(fs::is_regular_file(data / "hscore1.kry"));
  struct stat info {};
  ASSERT_EQ(stat(data.c_str(), &info), 0);
  // The mask drops the file type bits that st_mode also holds, leaving the permissions to compare.
  EXPECT_EQ(info.st_mode & 0777, 0700u) << "the player's files are the player's alone";
  EXPECT_TRUE(fs::is_empty(dir_ / "elsewhere")) << "nothing is left where the game was started";
}

TEST_F(Installed, TheDataDirectoryFollowsXdgDataHomeOrItsOwnOption) {
  struct Case {
    std::string env, options;
    fs::path scores;  // under the test's directory
  };
  const std::vector<Case> cases = {
      {"XDG_DATA_HOME=" + Quoted(dir_ / "xdg"), "", "xdg/kroly"},
      // A relative value is not to be used.
      {"XDG_DATA_HOME=relative", "", "home/.local/share/kroly"},
      {"XDG_DATA_HOME=", "", "home/.local/share/kroly"},
      {"XDG_DATA_HOME=" + Quoted(dir_ / "xdg"), "--dir " + Quoted(dir_ / "own"), "own"},
  };
  fs::create_directories(dir_ / "own");
  for (const Case& c : cases) {
    // Files of the case before would give false results: the first case makes xdg, which the last
    // one expects not to exist, and the second leaves scores just where the third looks for them.
    fs::remove_all(dir_ / "xdg");
    fs::remove_all(dir_ / "home/.local");
    fs::remove(dir_ / "own/hscore1.kry");
    ASSERT_EQ(RunInstalled(c.env, c.options), 0) << c.env << " " << c.options << ": " << Stderr();
    EXPECT_TRUE(fs::is_regular_file(dir_ / c.scores / "hscore1.kry")) << c.env << " " << c.options;
    if (!c.options.empty()) {
      EXPECT_FALSE(fs::exists(dir_ / "xdg")) << "--dir makes no other";
    }
  }
  // The program ran in `elsewhere`, so a relative value taken at its word would have made its
  // directory there.
  EXPECT_FALSE(fs::exists(dir_ / "elsewhere/relative"));
}

// Three pictures are compared: the table without a score file, the table with the copied file, and
// the table from a separate game directory. The last two must be alike and differ from the first.
TEST_F(Installed, TheDosGamesScoreFilesCopiedIntoTheDataDirectoryAreItsLists) {
  // A GAME 1 list as the DOS game wrote it, and a session that shows the table.
  const fs::path golden = fs::path(KROLY_SOURCE_DIR) / "tests/golden";
  const fs::path dos_file = golden / "high_scores.files/hscore1.kry";
  const fs::path script = golden / "high_scores.script";
  const fs::path data = dir_ / "home/.local/share/kroly";
  // A missing picture reads as an empty string, which is why one table is checked for content
  // before the two are compared.
  const auto table = [&](const fs::path& dir) {
    std::ifstream in(dir / "table.png", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  ASSERT_EQ(RunInstalled("", "", Prefix() / "bin/kroly", script), 0) << Stderr();
  const std::string empty_table = table(data);
  // This removes the first picture too, so the second run cannot be judged by an old one.
  fs::remove_all(data);

  fs::create_directories(data);
  fs::copy_file(dos_file, data / "hscore1.kry");
  ASSERT_EQ(RunInstalled("", "", Prefix() / "bin/kroly", script), 0) << Stderr();
  // The table the program shows for that file in a game directory of its own.
  const fs::path own = dir_ / "own";
  fs::create_directories(own);
  fs::copy_file(dos_file, own / "hscore1.kry");
  // This is the program from the build, not the installed one, and it is given its directory
  // outright, so the player's directories do not decide where it looks.
  ASSERT_EQ(Shell("cd " + Quoted(own) + " && '" KROLY_BINARY "' --headless --dir . --script " +
                  Quoted(script)),
            0);
  ASSERT_FALSE(table(own).empty());
  EXPECT_EQ(table(data), table(own));
  // Without this, a program that ignored the score file in both places would pass.
  EXPECT_NE(table(data), empty_table);
  std::ifstream copied(data / "hscore1.kry", std::ios::binary),
      original(dos_file, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copied), {}),
            std::string(std::istreambuf_iterator<char>(original), {}))
      << "looking at the table leaves the file as it was";
}

TEST_F(Installed, AMovedInstallationStillFindsItsData) {
  const fs::path moved = dir_ / "moved";
  fs::copy(Prefix(), moved, fs::copy_options::recursive);
  ASSERT_EQ(RunInstalled("", "", moved / "bin/kroly"), 0) << Stderr();
  // And without its data it says so rather than playing on another installation's.
  fs::remove(moved / "share/kroly/kroly_fg.ld");
  // The first installation is still whole, so falling back on its data would let the program start
  // and exit with 0.
  EXPECT_NE(RunInstalled("", "", moved / "bin/kroly"), 0);
}

TEST_F(Installed, AnUnwritableDataDirectoryIsSaidInOneLine) {
  // Root may write anywhere: as root the game is started as nobody, whom the home is closed to.
  if (geteuid() == 0) {
    if (!HaveTool("setpriv")) GTEST_SKIP() << "root may write anywhere, and setpriv is missing";
    run_as_ = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
  }
  // The owner keeps reading and entering but not writing; group and others get nothing, so the
  // substitute user cannot even enter.
  fs::permissions(dir_ / "home", fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_EQ(RunInstalled(), 2);
  // Write permission comes back before the message is checked, and the check above does not end
  // the test, so the home does not stay locked.
  fs::permissions(dir_ / "home", fs::perms::owner_all);
  EXPECT_NE(Stderr().find("cannot make the directory"), std::string::npos) << Stderr();
}

TEST(PlayerDirectories, FollowTheXdgRules) {
  struct Case {
    const char *data_home, *config_home, *home;
    const char *data, *config;  // expected; nullptr for none
  };
  // A null pointer is a variable that is not set. Unset, empty and relative values all lead to the
  // same place under HOME. In the last case the data directory is absolute and needs no HOME, but
  // the configuration has nothing to start from.
  const Case cases[] = {
      {nullptr, nullptr, "/home/p", "/home/p/.local/share/kroly", "/home/p/.config/kroly"},
      {"/x/data", "/x/config", "/home/p", "/x/data/kroly", "/x/config/kroly"},
      {"", "", "/home/p", "/home/p/.local/share/kroly", "/home/p/.config/kroly"},
      {"rel", "rel", "/home/p", "/home/p/.local/share/kroly", "/home/p/.config/kroly"},
      {"/x/data", nullptr, "relative-home", "/x/data/kroly", nullptr},
  };
  for (const Case& c : cases) {
    // The lookup is handed in, so the test's real environment is neither read nor changed. It
    // refers to the current case and must not outlive this turn of the loop.
    const app::Environment env = [&](const char* name) -> const char* {
      const std::string n = name;
      if (n == "XDG_DATA_HOME") return c.data_home;
      if (n == "XDG_CONFIG_HOME") return c.config_home;
      if (n == "HOME") return c.home;
      return nullptr;
    };
    const auto data = app::PlayerDataDir(env);
    const auto config = app::PlayerConfigDir(env);
    // The null marks a result that depends on the machine, so the configuration is checked for
    // being absolute and not for a fixed path.
    if (c.config == nullptr) {
      // Without a usable HOME the password database is asked; it has an answer or none.
      EXPECT_EQ(*data, c.data);
      if (config) {
        EXPECT_TRUE(config->is_absolute());
      }
      continue;
    }
    EXPECT_EQ(data.value_or(""), c.data) << c.home;
    EXPECT_EQ(config.value_or(""), c.config) << c.home;
  }
}

TEST(WindowSettings, ReadWhatTheyWroteAndPassOverWhatTheyCannotUse) {
  const app::WindowSettings chosen{3, true, 20, true};
  // The third and fourth values are the volume and the mute, as the choices applied further down
  // show.
  EXPECT_EQ(app::ParseWindowSettings(app::FormatWindowSettings(chosen)), chosen);

  const app::WindowSettings defaults;
  // Each text must leave all settings at their defaults. The limits are probed from just outside:
  // a scale of 0 or 9 is refused while 8 is taken below, and a volume of -1 or 101 while 0 is
  // taken.
  for (const char* text :
       {"scale 9\n", "scale 0\n", "mouse_speed 5\n", "mouse_speed 1001\n", "volume 101\n",
        "volume -1\n", "fullscreen 2\n", "mute yes\n", "scale 3 4\n", "scale\n",
        "scale 99999999999999999999\n", "colour 3\n", "\n\n", "\xff\xfe"})
    EXPECT_EQ(app::ParseWindowSettings(text), defaults) << text;
  // A line that cannot be used is passed over by itself: the scale after it still counts.
  EXPECT_EQ(app::ParseWindowSettings("# comment\nvolume 0\nbad line\nscale 8\n").scale, 8);
  EXPECT_EQ(app::ParseWindowSettings("volume 0\n").volume, 0);

  // An option given wins over the remembered value; one not given leaves it.
  app::WindowChoices choices;
  choices.volume = 70;
  // False is a choice too: it must turn off the remembered mute and not be taken for an option
  // left out.
  choices.mute = false;
  const app::WindowSettings applied = app::ApplyChoices(chosen, choices);
  EXPECT_EQ(applied, (app::WindowSettings{3, true, 70, false}));
}

TEST(WindowSettings, SavedWholeAndLoadedBack) {
  const fs::path dir = fs::temp_directory_path() / ("kroly_settings_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path file = dir / "window.conf";
  EXPECT_EQ(app::LoadWindowSettings(file), app::WindowSettings{}) << "missing: the defaults";
  std::string error;
  const app::WindowSettings chosen{1, false, 10, true};
  ASSERT_TRUE(app::SaveWindowSettings(file, chosen, error)) << error;
  EXPECT_EQ(app::LoadWindowSettings(file), chosen);
  // The whole listing is compared, so an extra file fails it as much as a missing one. It goes by
  // path alone and therefore also holds once a directory stands in the file's place.
  const auto only_the_file = [&] {
    std::vector<fs::path> entries;
    for (const auto& entry : fs::directory_iterator(dir)) entries.push_back(entry.path());
    return entries == std::vector<fs::path>{file};
  };
  EXPECT_TRUE(only_the_file()) << "no temporary file is left";
  // A directory in the file's place is neither read nor replaced.
  fs::remove(file);
  fs::create_directories(file);
  EXPECT_EQ(app::LoadWindowSettings(file), app::WindowSettings{});
  // Besides failing with the name in the message, the attempt must leave the directory standing
  // and nothing beside it.
  EXPECT_FALSE(app::SaveWindowSettings(file, chosen, error));
  EXPECT_NE(error.find("window.conf"), std::string::npos) << error;
  EXPECT_TRUE(only_the_file());
  fs::remove_all(dir);
}

}  // namespace
