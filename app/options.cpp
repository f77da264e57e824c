/*
 * Turns the argument list into one Options value, or into a one-line error at the first argument
 * that does not fit. ParseOptions walks the arguments once from left to right; an option with a
 * value takes the next argument, and of two options that set the same field the later one wins.
 * Choices that have another source, such as the remembered window settings or a script's start
 * time, stay unset until an option names them, so the caller can tell "not given" from a default.
 * Paths are passed on unchecked; main tests the directories.
 */
#include "app/options.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "hosts/script.h"

namespace app {

namespace {

// Accepts decimal text whose whole length is a number in min..max; otherwise `out` keeps its old
// value. strtoll stops at the first character it cannot use, so "12x" leaves `end` at the x and is
// refused. Empty text needs its own test, since it would read as 0 with `end` on the terminator. A
// number too big for long long comes back as the largest one, which the range test refuses as long
// as max lies below it.
bool ParseInt(const std::string& text, int64_t min, int64_t max, int64_t& out) {
  char* end = nullptr;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || v < min || v > max) return false;
  out = v;
  return true;
}

}  // namespace

// The defaults and value names in this text are written by hand: a change to Options,
// WindowSettings or the parser below has to be repeated here.
std::string UsageText() {
  return "usage: kroly [options]\n"
         "  --help, -h           this text\n"
         "  --version            the version of the game\n"
         "  --dir DIR            game directory: score files (hscore1.kry, hscore2.kry),\n"
         "                       screenshots, recordings, and the game's files if present\n"
         "                       (default: installed, $XDG_DATA_HOME/kroly, that is\n"
         "                       ~/.local/share/kroly, made on the first start; run from its\n"
         "                       build tree, the current directory)\n"
         "  --data DIR           where the game's own files are found when the game directory\n"
         "                       lacks them (default: installed, share/kroly beside the\n"
         "                       program's bin/; in the build tree, data/ beside the program)\n"
         "  --card vga|ega|none  the graphics card of the emulated PC (default vga)\n"
         "  --no-mouse           a PC without a mouse\n"
         "  --machine at|xt      an AT (default) or an older PC without keyboard rate control\n"
         "  --time HH:MM:SS.CC   the time of day at power-on (default: now; headless 12:00)\n"
         "  --output DIR         where the screenshots and state files a script or recording\n"
         "                       asks for go, and the window's screenshots (default: --dir);\n"
         "                       their names cannot lead out of it\n"
         "  --record FILE        write the input (the player's, or the script's) for --replay\n"
         "  --replay FILE        play a recording back; in the window the player's keys count\n"
         "                       again once it is over\n"
         "window (an installed game remembers scale, fullscreen (also as F11 left it), volume,\n"
         "mute and mouse speed in $XDG_CONFIG_HOME/kroly/window.conf, that is\n"
         "~/.config/kroly/window.conf):\n"
         "  --scale N            window size as a multiple of 640 x 480 (default 2)\n"
         "  --fullscreen         start in fullscreen\n"
         "  --windowed           start in a window after --fullscreen\n"
         "  --mouse-speed PERCENT\n"
         "                       mickeys the game's mouse gets per 100 counts of pointer\n"
         "                       motion (default 100; a cell takes the same hand movement at\n"
         "                       every window size)\n"
         "  --gpu                draw through the graphics card (OpenGL) instead of sending\n"
         "                       the changed pixels\n"
         "  --volume PERCENT     speaker volume (default 50)\n"
         "  --mute               no sound\n"
         "  --unmute             sound again after --mute\n"
         "  --test-pattern       show a test picture instead of the game (keys: T, G, E, S, Esc)\n"
         "  --figures            say when the first picture is shown and, at the end, the\n"
         "                       speaker's latency and underruns (for benchmarks)\n"
         "headless:\n"
         "  --headless           no window and no sound: input from a script\n"
         "  --script FILE        the input script (also --replay FILE)\n"
         "  --stop MS            end the run at this virtual time (default: 5 s after the\n"
         "                       script's last line)\n"
         "  --speaker-log FILE   write every speaker change with its virtual time\n"
         "  --state FILE         write the game's state at the end of the run\n";
}

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
  // A new option that only the window obeys belongs in this set too, or --headless would accept it
  // silently.
  static const std::set<std::string> kWindowOnly = {
      "--scale",  "--fullscreen",  "--volume",       "--windowed", "--mute",
      "--unmute", "--mouse-speed", "--test-pattern", "--gpu",      "--figures"};
  Options o;
  // Empty means that --data was not given; main then fills in the data folder it locates, or else
  // the game directory.
  o.machine.data_dir = "";
  // The last window option seen. It is kept until the loop is over because --headless may come
  // after it, as in "--mute --headless".
  std::string window_option;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the following argument as it stands, even one that begins with dashes: "--record
    // --mute" records to a file called --mute. Moving `i` on here keeps the loop from reading the
    // value as an option; `a` is a reference to the option's own element and still names it
    // afterwards.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = hosts::Quote(a) + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    int64_t n = 0;
    if (a == "--help" || a == "-h") {
      // Parsing goes on, so an unknown option after --help is still an error.
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--script" || a == "--replay") {
      // Both names fill the same field; main's choice of headless or window decides how the script
      // is played.
      if (!value(o.script)) return std::nullopt;
    } else if (a == "--record") {
      if (!value(o.record)) return std::nullopt;
    } else if (a == "--speaker-log") {
      if (!value(o.speaker_log)) return std::nullopt;
    } else if (a == "--state") {
      if (!value(o.state_file)) return std::nullopt;
    } else if (a == "--stop") {
      // The upper bound is about 4.6e12 ms, some 146 years, so the time multiplied by up to
      // 2000000 still fits in an int64_t.
      if (!value(v) || !ParseInt(v, 0, INT64_MAX / 2000000, n)) {
        // Replaces the message `value` may have left, so a missing and a malformed number read the
        // same.
        error = "--stop needs a time in milliseconds";
        return std::nullopt;
      }
      o.stop_ms = n;
    } else if (a == "--time") {
      const auto cs = value(v) ? hosts::ParseTimeOfDay(v) : std::nullopt;
      if (!cs) {
        error = "--time needs a time of day such as 12:00:00.00";
        return std::nullopt;
      }
      o.start_centiseconds = cs;
    } else if (a == "--dir") {
      if (!value(v)) return std::nullopt;
      o.machine.game_dir = v;
      // The path alone would not show that the player chose it, and main puts the player's data
      // directory in its place for an installed game unless this is set.
      o.dir_given = true;
    } else if (a == "--output") {
      if (!value(v)) return std::nullopt;
      o.output_dir = v;
    } else if (a == "--data") {
      if (!value(v)) return std::nullopt;
      o.machine.data_dir = v;
    } else if (a == "--card") {
      if (!value(v)) return std::nullopt;
      if (v == "vga")
        o.machine.card = platform::Card::Vga;
      else if (v == "ega")
        o.machine.card = platform::Card::Ega;
      else if (v == "none")
        o.machine.card = platform::Card::None;
      else {
        error = "--card takes vga, ega or none";
        return std::nullopt;
      }
    } else if (a == "--no-mouse") {
      o.machine.mouse = false;
    } else if (a == "--machine") {
      if (!value(v) || (v != "at" && v != "xt")) {
        error = "--machine takes at or xt";
        return std::nullopt;
      }
      // The test above has let only at and xt through, so false means xt.
      o.machine.at_class = v == "at";
    } else if (a == "--scale") {
      // The ranges of scale, mouse speed and volume must match those in ParseWindowSettings. Were
      // 9 allowed here, it would be saved, passed over at the next start, and the scale would fall
      // back to 2.
      if (!value(v) || !ParseInt(v, 1, 8, n)) {
        error = "--scale takes 1 to 8";
        return std::nullopt;
      }
      o.window.scale = static_cast<int>(n);
    } else if (a == "--mouse-speed") {
      if (!value(v) || !ParseInt(v, 10, 1000, n)) {
        error = "--mouse-speed takes 10 to 1000";
        return std::nullopt;
      }
      o.window.mouse_speed = static_cast<int>(n);
    } else if (a == "--gpu") {
      o.gpu = true;
    } else if (a == "--figures") {
      o.figures = true;
    } else if (a == "--fullscreen") {
      o.window.fullscreen = true;
    } else if (a == "--windowed") {
      // An explicit false is not the same as unset: it overrides a remembered fullscreen, where
      // leaving the option out would keep it. --unmute works likewise on a remembered mute.
      o.window.fullscreen = false;
    } else if (a == "--volume") {
      if (!value(v) || !ParseInt(v, 0, 100, n)) {
        error = "--volume takes 0 to 100";
        return std::nullopt;
      }
      o.window.volume = static_cast<int>(n);
    } else if (a == "--mute") {
      o.window.mute = true;
    } else if (a == "--unmute") {
      o.window.mute = false;
    } else if (a == "--test-pattern") {
      o.test_pattern = true;
    } else {
      error = "unknown option " + hosts::Quote(a) + " (see --help)";
      return std::nullopt;
    }
    // Tests the option, not its value, although `i` may have moved on to the value by now.
    if (kWindowOnly.contains(a)) window_option = a;
  }
  // Without a window they would do nothing, and the run would not be what was asked for.
  if (o.headless && !window_option.empty()) {
    error = window_option + " is for the window; it does nothing with --headless";
    return std::nullopt;
  }
  return o;
}

}  // namespace app
