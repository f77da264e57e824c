/*
 * Carries the window's settings between a WindowSettings value and its text file. Loading reads a
 * bounded piece of the file and parses it over the defaults, ApplyChoices lays the command line's
 * choices on top, and saving formats all the fields again. The names and ranges the parser accepts
 * must therefore cover what the formatter writes.
 */
#include "app/window_settings.h"

#include <fstream>
#include <sstream>

#include "platform/files.h"

namespace fs = std::filesystem;

namespace app {

namespace {

// A settings file is a few lines; anything longer is not ours.
constexpr std::streamsize kMaxSettingsBytes = 4096;

// Reads the rest of the line as one number and nothing more: "volume 50 %" fails on the leftover
// word, while trailing blanks or a carriage return pass. On failure `out` is unchanged.
bool ReadNumber(std::istringstream& line, int min, int max, int& out) {
  long long value = 0;
  if (!(line >> value) || value < min || value > max) return false;
  std::string rest;
  if (line >> rest) return false;
  out = static_cast<int>(value);
  return true;
}

}  // namespace

WindowSettings ParseWindowSettings(const std::string& text) {
  // Starting from the defaults lets each missing or refused line leave its field valid; of
  // repeated lines the last good one wins.
  WindowSettings s;
  std::istringstream lines(text);
  for (std::string text_line; std::getline(lines, text_line);) {
    std::istringstream line(text_line);
    std::string name;
    line >> name;
    int value = 0;
    if (name == "scale" && ReadNumber(line, 1, 8, value))
      s.scale = value;
    else if (name == "fullscreen" && ReadNumber(line, 0, 1, value))
      s.fullscreen = value == 1;
    else if (name == "volume" && ReadNumber(line, 0, 100, value))
      s.volume = value;
    else if (name == "mute" && ReadNumber(line, 0, 1, value))
      s.mute = value == 1;
    else if (name == "mouse_speed" && ReadNumber(line, 10, 1000, value))
      s.mouse_speed = value;
  }
  return s;
}

// to_string turns a bool into 0 or 1, the form the parser expects for fullscreen and mute.
std::string FormatWindowSettings(const WindowSettings& s) {
  return "# What the kroly window remembers: the last choices of its options.\n"
         "scale " +
         std::to_string(s.scale) + "\nfullscreen " + std::to_string(s.fullscreen) + "\nvolume " +
         std::to_string(s.volume) + "\nmute " + std::to_string(s.mute) + "\nmouse_speed " +
         std::to_string(s.mouse_speed) + "\n";
}

WindowSettings ApplyChoices(WindowSettings s, const WindowChoices& c) {
  s.scale = c.scale.value_or(s.scale);
  s.fullscreen = c.fullscreen.value_or(s.fullscreen);
  s.volume = c.volume.value_or(s.volume);
  s.mute = c.mute.value_or(s.mute);
  s.mouse_speed = c.mouse_speed.value_or(s.mouse_speed);
  return s;
}

WindowSettings LoadWindowSettings(const fs::path& file) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return {};
  std::ifstream in(file, std::ios::binary);
  std::string text(kMaxSettingsBytes, '\0');
  in.read(text.data(), kMaxSettingsBytes);
  // A short file ends the read early, so gcount gives the true length and the zero padding is cut
  // off. A file that cannot be opened gives 0 bytes and thus the defaults.
  text.resize(static_cast<size_t>(in.gcount()));
  return ParseWindowSettings(text);
}

bool SaveWindowSettings(const fs::path& file, const WindowSettings& settings, std::string& error) {
  return platform::WriteWholeFile(file, FormatWindowSettings(settings), error);
}

}  // namespace app
