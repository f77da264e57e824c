// The help viewer: the rules of the current game mode as a paged text in the 80 x 25 text
// mode, with a fixed footer, and back to graphics on Return.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/checked_array.h"
#include "platform/pc.h"

namespace kroly {

struct Game;

constexpr int kHelpLinesKept = 80;
constexpr size_t kHelpLineChars = 81;
constexpr int kHelpWindowLines = 24;  // screen rows 1 to 24; the footer has row 25

struct HelpText {
  platform::CheckedArray<std::string, 1, kHelpLinesKept> lines;
  int count = 0;  // lines read; a longer file's further lines are ignored
};

// Keys of the viewer as the character reads give them: the second code of an extended key, or
// the same capital letter typed.
enum HelpKey : uint8_t {
  kHelpLineDown = 80,  // Down arrow, "P"
  kHelpLineUp = 72,    // Up arrow, "H"
  kHelpPageDown = 81,  // Page Down, "Q"
  kHelpPageUp = 73,    // Page Up, "I"
  kHelpLeave = 13,     // Return
};

// Reads the help text `name`; the open's I/O error number, 0 when read.
int ReadHelpText(platform::FileSystem& fs, std::string_view name, HelpText& text);
// The window's top line after `key`, or `top` itself when the key cannot move the window.
int ScrolledTop(int top, int count, uint8_t key);
void DrawHelpFooter(platform::Pc& pc);
void HelpViewer(Game& game);

}  // namespace kroly
