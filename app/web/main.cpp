// The game on a web page: the page script (page/kroly.js) loads this program, puts the game's
// data and the player's files into its file system and calls kroly_run, which plays one game
// session on the web host and returns the program's exit code.
#include <emscripten.h>

#include <algorithm>
#include <string>

#include "core/describe_state.h"
#include "core/game.h"
#include "hosts/cp437.h"
#include "hosts/script.h"
#include "hosts/web/web_host.h"
#include "platform/files.h"
#include "platform/pc.h"
#include "platform/text_console.h"
#include "program/program.h"

EM_JS(void, JsMessage, (const char* text), { Module.krolyMessage(UTF8ToString(text)); });
EM_JS(void, JsLastWords, (const char* text), { Module.krolyLastWords(UTF8ToString(text)); });

namespace {

struct RunRequest {
  bool ega = false;
  bool mouse = true;
  bool paced = true;
  double stop_ms = -1;  // below 0: no stop
  int mouse_speed = 100;
  int start_centiseconds = 0;  // the page's time of day, for a game that is no replay
  std::string game_dir, data_dir, output_dir;
  std::string replay_path;  // empty: no replay
  std::string record_path;  // empty: no recording
};

void Say(const std::string& text) {
  JsMessage(text.c_str());
}

int Run(const RunRequest& request) {
  hosts::WebOptions options;
  options.paced = request.paced;
  options.mouse_speed = request.mouse_speed;
  options.record_path = request.record_path;
  options.output_dir = request.output_dir;
  if (request.stop_ms >= 0)
    options.stop_at = platform::UnitsFromMs(static_cast<int64_t>(request.stop_ms));

  platform::MachineConfig machine;
  machine.card = request.ega ? platform::Card::Ega : platform::Card::Vga;
  machine.mouse = request.mouse;
  machine.game_dir = request.game_dir;
  machine.data_dir = request.data_dir;
  machine.start_centiseconds = request.start_centiseconds;
  if (!request.replay_path.empty()) {
    hosts::ScriptError error;
    auto script = hosts::LoadScript(request.replay_path, error);
    if (!script || !hosts::CheckOutputs(*script, request.output_dir, error)) {
      Say("The recording cannot be replayed: " + error.message);
      return 2;
    }
    // A replay starts at the time of day it was recorded at, or at noon as headless.
    machine.start_centiseconds = script->start_centiseconds.value_or(12 * 360000);
    options.replay = std::move(*script);
  }
  options.start_centiseconds = machine.start_centiseconds;

  const kroly::Game* shown_game = nullptr;
  options.write_state = [&](const std::filesystem::path& path, std::string& error) {
    return shown_game && platform::WriteWholeFile(path, kroly::DescribeState(*shown_game), error);
  };
  options.on_error = [](const std::string& message) { Say(message); };

  std::string error;
  auto host = hosts::MakeWebHost(options, error);
  if (!host) {
    Say(error);
    return 2;
  }
  platform::Pc pc(machine, *host);
  kroly::Game game(pc);
  shown_game = &game;
  const int code = pc.runtime.Run([&] { kroly::RunGame(game); });
  if (pc.screen.mode == platform::VideoMode::Text)
    JsLastWords(hosts::Cp437ToUtf8(pc.text.Transcript()).c_str());
  return code;
}

}  // namespace

extern "C" {

// One game session; the page script documents the arguments (kroly.start).
EMSCRIPTEN_KEEPALIVE int kroly_run(int ega, int mouse, int paced, double stop_ms, int mouse_speed,
                                   int start_centiseconds, const char* game_dir,
                                   const char* data_dir, const char* output_dir,
                                   const char* replay_path, const char* record_path) {
  RunRequest request;
  request.ega = ega != 0;
  request.mouse = mouse != 0;
  request.paced = paced != 0;
  request.stop_ms = stop_ms;
  request.mouse_speed = std::clamp(mouse_speed, 10, 1000);
  request.start_centiseconds = start_centiseconds;
  request.game_dir = game_dir;
  request.data_dir = data_dir;
  request.output_dir = output_dir;
  request.replay_path = replay_path;
  request.record_path = record_path;
  return Run(request);
}
}

// The page calls kroly_run when it is ready; main only keeps the runtime alive for it.
int main() {
  return 0;
}
