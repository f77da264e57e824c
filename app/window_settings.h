// What the window remembers from one start to the next: the choices the player made with the
// window's options. Kept as `name value` lines in a small text file of the player's config
// directory; a line the game does not know, or a value out of range, is passed over.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace app {

struct WindowSettings {
  int scale = 2;  // window size as a multiple of 640 x 480
  bool fullscreen = false;
  int volume = 50;  // percent
  bool mute = false;
  int mouse_speed = 100;  // mickeys per 100 counts of pointer motion
  bool operator==(const WindowSettings&) const = default;
};

// What the options chose; unset, the remembered value holds.
struct WindowChoices {
  std::optional<int> scale;
  std::optional<bool> fullscreen;
  std::optional<int> volume;
  std::optional<bool> mute;
  std::optional<int> mouse_speed;
};

WindowSettings ParseWindowSettings(const std::string& text);
std::string FormatWindowSettings(const WindowSettings& settings);
WindowSettings ApplyChoices(WindowSettings settings, const WindowChoices& choices);

// A missing or unreadable file gives the defaults.
WindowSettings LoadWindowSettings(const std::filesystem::path& file);
// Written whole (beside, then renamed over the old one); false with a one-line reason.
bool SaveWindowSettings(const std::filesystem::path& file, const WindowSettings& settings,
                        std::string& error);

}  // namespace app
