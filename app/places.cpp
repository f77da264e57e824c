#include "app/places.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace app {

namespace {

// Set by the build from the install layout, e.g. "../share/kroly"; relative, so that the
// installed tree may be moved or packaged under another prefix.
#ifndef KROLY_DATA_FROM_PROGRAM
#define KROLY_DATA_FROM_PROGRAM "../share/kroly"
#endif

// The sprite file is the one file every start needs: a folder without it is not the game's.
bool HoldsGameData(const fs::path& dir) {
  std::error_code ec;
  return fs::is_regular_file(dir / "kroly_fg.ld", ec);
}

std::optional<fs::path> HomeDir(const Environment& env) {
  if (const char* home = env("HOME"); home && *home == '/') return fs::path(home);
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_dir && *found->pw_dir == '/')
    return fs::path(found->pw_dir);
  return std::nullopt;
}

// A relative or empty value is to be ignored, as the XDG rules say.
std::optional<fs::path> XdgDir(const Environment& env, const char* variable,
                               const fs::path& under_home) {
  if (const char* value = env(variable); value && *value == '/') return fs::path(value) / "kroly";
  const auto home = HomeDir(env);
  if (!home) return std::nullopt;
  return *home / under_home / "kroly";
}

}  // namespace

ProgramPlace LocateProgram(const fs::path& program) {
  const fs::path beside = program.parent_path();
  if (HoldsGameData(beside / "data")) return {beside / "data", false};
  const fs::path installed = (beside / KROLY_DATA_FROM_PROGRAM).lexically_normal();
  if (HoldsGameData(installed)) return {installed, true};
  return {};
}

fs::path RunningProgram() {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : self;
}

const char* ProcessEnvironment(const char* name) {
  return std::getenv(name);
}

std::optional<fs::path> PlayerDataDir(const Environment& env) {
  return XdgDir(env, "XDG_DATA_HOME", ".local/share");
}

std::optional<fs::path> PlayerConfigDir(const Environment& env) {
  return XdgDir(env, "XDG_CONFIG_HOME", ".config");
}

bool MakePlayerDir(const fs::path& dir, std::string& error) {
  std::error_code ec;
  if (fs::is_directory(dir, ec)) return true;
  // Parents the XDG rules would create too; only the game's own folder is made private.
  fs::create_directories(dir.parent_path(), ec);
  if (!ec && ::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
    ec = std::error_code(errno, std::generic_category());
  if (ec || !fs::is_directory(dir, ec)) {
    error = "cannot make the directory " + dir.string() + (ec ? ": " + ec.message() : "");
    return false;
  }
  return true;
}

}  // namespace app
