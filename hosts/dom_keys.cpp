#include "hosts/dom_keys.h"

#include <array>
#include <string>

#include "hosts/cp437.h"
#include "hosts/keymap.h"

namespace hosts {
namespace {

struct Alias {
  std::string_view code;
  std::string_view name;  // as the scripts name the key
};

constexpr std::array<Alias, 27> kAliases = {{
    {"Escape", "Esc"},
    {"ArrowUp", "Up"},
    {"ArrowDown", "Down"},
    {"ArrowLeft", "Left"},
    {"ArrowRight", "Right"},
    {"Minus", "-"},
    {"Equal", "="},
    {"BracketLeft", "["},
    {"BracketRight", "]"},
    {"Semicolon", ";"},
    {"Quote", "'"},
    {"Backquote", "`"},
    {"Backslash", "\\"},
    {"IntlBackslash", "\\"},
    {"Comma", ","},
    {"Period", "."},
    {"Slash", "/"},
    {"NumpadEnter", "KPEnter"},
    {"NumpadDecimal", "KP."},
    {"NumpadAdd", "KP+"},
    {"NumpadSubtract", "KP-"},
    {"NumpadMultiply", "KP*"},
    {"NumpadDivide", "KP/"},
    {"Enter", "Enter"},
    {"Backspace", "Backspace"},
    {"Tab", "Tab"},
    {"Space", "Space"},
}};

// The script name of the key at `code`; empty for keys the PC keyboard lacks.
std::string NameOfDomCode(std::string_view code) {
  for (const Alias& a : kAliases)
    if (a.code == code) return std::string(a.name);
  constexpr std::string_view kLetter = "Key", kDigit = "Digit", kPad = "Numpad";
  if (code.starts_with(kLetter) && code.size() == kLetter.size() + 1)
    return std::string(code.substr(kLetter.size()));
  if (code.starts_with(kDigit) && code.size() == kDigit.size() + 1)
    return std::string(code.substr(kDigit.size()));
  if (code.starts_with(kPad) && code.size() == kPad.size() + 1)
    return "KP" + std::string(code.substr(kPad.size()));
  for (std::string_view paging : {"PageUp", "PageDown", "Home", "End", "Insert", "Delete"})
    if (code == paging) return std::string(code);
  // F11 and F12 stay the browser's (fullscreen, its tools).
  if (code.size() >= 2 && code.size() <= 3 && code[0] == 'F' && code != "F11" && code != "F12")
    return std::string(code);
  return {};
}

// The one character of `key`, if it is a single character at all.
std::optional<char32_t> SingleCharacter(std::string_view key) {
  const std::vector<char32_t> chars = DecodeUtf8(key);
  if (chars.size() != 1) return std::nullopt;
  return chars.front();
}

}  // namespace

std::optional<platform::Keystroke> KeystrokeOfDomKey(std::string_view code, std::string_view key,
                                                     const DomModifiers& modifiers) {
  const std::string name = NameOfDomCode(code);
  if (name.empty()) return std::nullopt;
  const std::optional<PcKey> pc = KeyByName(name);
  if (!pc) return std::nullopt;
  platform::Keystroke stroke{pc->scan, modifiers.shift ? pc->shifted_ch : pc->ch};
  // Keys without a character of their own (arrows, function keys) stay extended, whatever
  // the layout says; a printable key takes the layout's character, German letters included.
  if (stroke.ch < 0x20 || modifiers.ctrl || modifiers.alt) return stroke;
  if (const auto c = SingleCharacter(key)) {
    if (const auto ch = Cp437FromUnicode(*c)) stroke.ch = *ch;
  } else if (code.starts_with("Numpad") && key.size() > 1) {
    stroke.ch = 0;  // Num Lock off: the keypad's digits are its arrows and paging keys
  }
  return stroke;
}

}  // namespace hosts
