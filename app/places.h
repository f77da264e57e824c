// Where the game's own files and the player's files are.
//
// Where the program stands tells how it was meant to be run. Beside its build tree's data
// folder it is run from the repository, as a developer does: the current directory is the game
// directory and nothing else is touched. Installed, its data lies at a fixed place relative to
// the program (share/kroly beside bin/), and the player's files follow the XDG base
// directories, so that the same high scores are found from wherever the game is started.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace app {

struct ProgramPlace {
  std::filesystem::path data_dir;  // the game's own files; empty when neither layout is found
  bool installed = false;
};

// `program` is the running program's own path.
ProgramPlace LocateProgram(const std::filesystem::path& program);
std::filesystem::path RunningProgram();

// Looks up an environment variable; nullptr when unset.
using Environment = std::function<const char*(const char*)>;
const char* ProcessEnvironment(const char* name);

// $XDG_DATA_HOME/kroly (default ~/.local/share/kroly): scores, recordings, screenshots.
// $XDG_CONFIG_HOME/kroly (default ~/.config/kroly): what the window remembers.
// nullopt when neither the variable nor a home directory is known.
std::optional<std::filesystem::path> PlayerDataDir(const Environment& env);
std::optional<std::filesystem::path> PlayerConfigDir(const Environment& env);

// Creates the directory and its parents, private to the player as the XDG rules ask; false with
// a one-line reason otherwise.
bool MakePlayerDir(const std::filesystem::path& dir, std::string& error);

}  // namespace app
