// kroly: the emulated PC brought up with one of its hosts, the game run on it, and the PC
// brought down again through the exit chain whatever way the game ends.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>

#include "app/options.h"
#include "app/places.h"
#include "app/window_settings.h"
#include "core/describe_state.h"
#include "core/game.h"
#include "hosts/cp437.h"
#include "hosts/headless/headless_host.h"
#include "hosts/script.h"
#include "platform/files.h"
#include "platform/pc.h"
#include "program/program.h"

#if KROLY_HAVE_SDL
#include "hosts/sdl/sdl_host.h"
#include "hosts/sdl/test_pattern.h"
#endif

namespace {

int NowCentiseconds() {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  return ((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * 100;
}

// What the player would still read on the text screen after the program has ended.
// DOS put its prompt on a fresh line; so does the terminal here.
void ShowLastWords(const platform::Pc& pc) {
  if (pc.screen.mode != platform::VideoMode::Text) return;
  std::string words = hosts::Cp437ToUtf8(pc.text.Transcript());
  if (words.empty()) return;
  if (words.back() != '\n') words += '\n';
  std::fwrite(words.data(), 1, words.size(), stdout);
  std::fflush(stdout);
}

bool WriteState(const kroly::Game& game, const std::filesystem::path& path, std::string& error) {
  return platform::WriteWholeFile(path, kroly::DescribeState(game), error);
}

// Where a script's or recording's screenshots and state files go.
std::filesystem::path OutputDir(const app::Options& options) {
  return options.output_dir.empty() ? options.machine.game_dir : options.output_dir;
}

// The script of --script or --replay, its output names checked; an error is said in one line.
std::optional<hosts::Script> LoadChecked(const app::Options& options) {
  hosts::ScriptError error;
  auto script = hosts::LoadScript(options.script, error);
  if (script && hosts::CheckOutputs(*script, OutputDir(options), error)) return script;
  std::cerr << "kroly: " << hosts::Quote(options.script) << ": " << error.message << "\n";
  return std::nullopt;
}

int RunHeadless(const app::Options& options) {
  hosts::Script script;
  if (!options.script.empty()) {
    auto loaded = LoadChecked(options);
    if (!loaded) return 2;
    script = std::move(*loaded);
  }
  platform::MachineConfig machine = options.machine;
  machine.start_centiseconds =
      options.start_centiseconds.value_or(script.start_centiseconds.value_or(12 * 360000));

  int64_t last_ms = 0;
  for (const auto& e : script.input) last_ms = std::max(last_ms, platform::WholeMs(e.time));
  for (const auto& d : script.directives) last_ms = std::max(last_ms, platform::WholeMs(d.time));
  const int64_t stop_ms = options.stop_ms.value_or(last_ms + 5000);

  hosts::HeadlessHost host(std::move(script), platform::UnitsFromMs(stop_ms));
  host.SetOutputDir(OutputDir(options));
  if (std::string error;
      !options.speaker_log.empty() && !host.OpenSpeakerLog(options.speaker_log, error)) {
    std::cerr << "kroly: " << error << "\n";
    return 2;
  }
  if (std::string error;
      !options.record.empty() && !host.Record(options.record, machine.start_centiseconds, error)) {
    std::cerr << "kroly: " << error << "\n";
    return 2;
  }
  platform::Pc pc(machine, host);
  kroly::Game game(pc);
  host.OnState([&](const std::filesystem::path& path, std::string& error) {
    return WriteState(game, path, error);
  });
  hosts::StopOnTerminationSignals();
  const int code = pc.runtime.Run([&] { kroly::RunGame(game); });
  if (std::string error;
      !options.state_file.empty() && !WriteState(game, options.state_file, error))
    host.errors.push_back(error);
  ShowLastWords(pc);
  for (const std::string& e : host.errors) std::cerr << "kroly: " << e << "\n";
  return host.errors.empty() ? code : (code ? code : 1);
}

#if KROLY_HAVE_SDL
// Only an installed game remembers: run from the build tree it leaves the player's config alone,
// so that what a developer or a test tries out does not stick.
std::optional<std::filesystem::path> WindowSettingsFile(bool installed) {
  if (!installed) return std::nullopt;
  const auto dir = app::PlayerConfigDir(app::ProcessEnvironment);
  if (!dir) return std::nullopt;
  return *dir / "window.conf";
}

// Not remembering is no reason to refuse a game: say so and play on.
void KeepWindowSettings(const std::filesystem::path& file, const app::WindowSettings& settings) {
  std::string error;
  if (!app::MakePlayerDir(file.parent_path(), error) ||
      !app::SaveWindowSettings(file, settings, error))
    std::cerr << "kroly: " << error << "\n";
}

app::WindowSettings RememberWindowSettings(const app::WindowChoices& choices,
                                           const std::optional<std::filesystem::path>& file) {
  if (!file) return app::ApplyChoices({}, choices);
  const app::WindowSettings remembered = app::LoadWindowSettings(*file);
  const app::WindowSettings settings = app::ApplyChoices(remembered, choices);
  std::error_code ec;
  if (settings != remembered || !std::filesystem::exists(*file, ec))
    KeepWindowSettings(*file, settings);
  return settings;
}

int RunWindow(const app::Options& options, const app::WindowSettings& settings,
              const std::optional<std::filesystem::path>& settings_file) {
  hosts::SdlOptions window;
  window.scale = settings.scale;
  window.fullscreen = settings.fullscreen;
  window.volume = settings.volume;
  window.mute = settings.mute;
  window.mouse = options.machine.mouse;
  window.mouse_speed = settings.mouse_speed;
  window.game_dir = OutputDir(options);
  window.record_path = options.record;
  window.figures = options.figures;
  window.gpu = options.gpu;
  if (!options.script.empty()) {
    window.replay = LoadChecked(options);
    if (!window.replay) return 2;
  }
  platform::MachineConfig machine = options.machine;
  machine.start_centiseconds = options.start_centiseconds.value_or(
      window.replay && window.replay->start_centiseconds ? *window.replay->start_centiseconds
                                                         : NowCentiseconds());
  window.start_centiseconds = machine.start_centiseconds;

  const kroly::Game* shown_game = nullptr;
  window.write_state = [&](const std::filesystem::path& path, std::string& error) {
    return shown_game && WriteState(*shown_game, path, error);
  };
  // Fullscreen switched in the window is remembered as if the command line had chosen it.
  bool fullscreen = settings.fullscreen;
  window.on_fullscreen = [&](bool on) { fullscreen = on; };
  bool write_failed = false;
  window.on_error = [&](const std::string& message) {
    std::cerr << "kroly: " << message << "\n";
    write_failed = true;
  };

  std::string error;
  auto host = hosts::MakeSdlHost(window, error);
  if (!host) {
    std::cerr << "kroly: " << error << "\n";
    return 2;
  }
  platform::Pc pc(machine, *host);
  kroly::Game game(pc);
  shown_game = &game;
  const int code = pc.runtime.Run([&] {
    if (options.test_pattern) {
      hosts::RunTestPattern(pc);
    } else {
      kroly::RunGame(game);
    }
  });
  ShowLastWords(pc);
  if (settings_file && fullscreen != settings.fullscreen) {
    app::WindowSettings now = settings;
    now.fullscreen = fullscreen;
    KeepWindowSettings(*settings_file, now);
  }
  return write_failed && code == 0 ? 1 : code;
}
#endif

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  const auto options = app::ParseOptions({argv + 1, argv + argc}, error);
  if (!options) {
    std::cerr << "kroly: " << error << "\n";
    return 2;
  }
  if (options->help) {
    std::cout << app::UsageText();
    return 0;
  }
  if (options->version) {
    std::cout << "kroly " KROLY_VERSION "\n";
    return 0;
  }
  app::Options o = *options;
  // A mistyped game directory would only show at the end of a game, when the scores are
  // written; a mistyped data directory as the game's own complaint about its missing files.
  for (const auto& dir : {o.machine.game_dir, o.machine.data_dir, o.output_dir}) {
    if (std::error_code ec; !dir.empty() && !std::filesystem::is_directory(dir, ec)) {
      std::cerr << "kroly: no directory " << hosts::Quote(dir.string()) << "\n";
      return 2;
    }
  }
  const app::ProgramPlace place = app::LocateProgram(app::RunningProgram());
  if (o.machine.data_dir.empty())
    o.machine.data_dir = place.data_dir.empty() ? o.machine.game_dir : place.data_dir;
  if (place.installed && !o.dir_given) {
    const auto dir = app::PlayerDataDir(app::ProcessEnvironment);
    if (!dir) {
      std::cerr << "kroly: no home directory for the game's files; give one with --dir\n";
      return 2;
    }
    if (!app::MakePlayerDir(*dir, error)) {
      std::cerr << "kroly: " << error << "\n";
      return 2;
    }
    o.machine.game_dir = *dir;
  }
  if (o.headless) return RunHeadless(o);
#if KROLY_HAVE_SDL
  const auto settings_file = WindowSettingsFile(place.installed);
  return RunWindow(o, RememberWindowSettings(o.window, settings_file), settings_file);
#else
  std::cerr << "kroly: this build has no window; run it with --headless\n";
  return 2;
#endif
}
