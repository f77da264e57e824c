/*
 * Finds a host key by its position in one of four tables and works out the scan code and character
 * from the modifiers held. Keys of the main block pass through MainKeystroke, where Alt and Ctrl
 * can replace the character or the code; the keypad, the cursor block and F1 to F10 have rules of
 * their own in KeystrokeOf. Character 0 means that the key types none, while a key found nowhere
 * gives no keystroke at all.
 */
#include "hosts/sdl/sdl_keys.h"

#include <array>

namespace hosts {
namespace {

struct KeyRow {
  SDL_Scancode code;
  uint8_t scan;
  char plain;    // character without Shift, 0 for keys without one
  // In the keypad table this is only a marker: nonzero means that plain goes out whatever
  // modifiers are held.
  char shifted;  // with Shift
};

// The main block. Letters are listed lower case; Shift and Caps Lock make them upper case.
constexpr std::array<KeyRow, 49> kMainKeys = {{
    {SDL_SCANCODE_ESCAPE, 0x01, 0x1B, 0x1B},
    {SDL_SCANCODE_1, 0x02, '1', '!'},
    {SDL_SCANCODE_2, 0x03, '2', '@'},
    {SDL_SCANCODE_3, 0x04, '3', '#'},
    {SDL_SCANCODE_4, 0x05, '4', '$'},
    {SDL_SCANCODE_5, 0x06, '5', '%'},
    {SDL_SCANCODE_6, 0x07, '6', '^'},
    {SDL_SCANCODE_7, 0x08, '7', '&'},
    {SDL_SCANCODE_8, 0x09, '8', '*'},
    {SDL_SCANCODE_9, 0x0A, '9', '('},
    {SDL_SCANCODE_0, 0x0B, '0', ')'},
    {SDL_SCANCODE_MINUS, 0x0C, '-', '_'},
    {SDL_SCANCODE_EQUALS, 0x0D, '=', '+'},
    {SDL_SCANCODE_BACKSPACE, 0x0E, 0x08, 0x08},
    {SDL_SCANCODE_TAB, 0x0F, 0x09, 0x00},
    {SDL_SCANCODE_Q, 0x10, 'q', 'Q'},
    {SDL_SCANCODE_W, 0x11, 'w', 'W'},
    {SDL_SCANCODE_E, 0x12, 'e', 'E'},
    {SDL_SCANCODE_R, 0x13, 'r', 'R'},
    {SDL_SCANCODE_T, 0x14, 't', 'T'},
    {SDL_SCANCODE_Y, 0x15, 'y', 'Y'},
    {SDL_SCANCODE_U, 0x16, 'u', 'U'},
    {SDL_SCANCODE_I, 0x17, 'i', 'I'},
    {SDL_SCANCODE_O, 0x18, 'o', 'O'},
    {SDL_SCANCODE_P, 0x19, 'p', 'P'},
    {SDL_SCANCODE_LEFTBRACKET, 0x1A, '[', '{'},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B, ']', '}'},
    {SDL_SCANCODE_RETURN, 0x1C, 0x0D, 0x0D},
    {SDL_SCANCODE_A, 0x1E, 'a', 'A'},
    {SDL_SCANCODE_S, 0x1F, 's', 'S'},
    {SDL_SCANCODE_D, 0x20, 'd', 'D'},
    {SDL_SCANCODE_F, 0x21, 'f', 'F'},
    {SDL_SCANCODE_G, 0x22, 'g', 'G'},
    {SDL_SCANCODE_H, 0x23, 'h', 'H'},
    {SDL_SCANCODE_J, 0x24, 'j', 'J'},
    {SDL_SCANCODE_K, 0x25, 'k', 'K'},
    {SDL_SCANCODE_L, 0x26, 'l', 'L'},
    {SDL_SCANCODE_SEMICOLON, 0x27, ';', ':'},
    {SDL_SCANCODE_APOSTROPHE, 0x28, '\'', '"'},
    {SDL_SCANCODE_GRAVE, 0x29, '`', '~'},
    {SDL_SCANCODE_BACKSLASH, 0x2B, '\\', '|'},
    {SDL_SCANCODE_Z, 0x2C, 'z', 'Z'},
    {SDL_SCANCODE_X, 0x2D, 'x', 'X'},
    {SDL_SCANCODE_C, 0x2E, 'c', 'C'},
    {SDL_SCANCODE_V, 0x2F, 'v', 'V'},
    {SDL_SCANCODE_B, 0x30, 'b', 'B'},
    {SDL_SCANCODE_N, 0x31, 'n', 'N'},
    {SDL_SCANCODE_M, 0x32, 'm', 'M'},
    {SDL_SCANCODE_SPACE, 0x39, ' ', ' '},
}};

// KeystrokeOf and TypesLayoutText search this right after kMainKeys, so a row works the same in
// either table. Keep the array's size equal to its rows: a row left empty would match
// SDL_SCANCODE_UNKNOWN, which is 0.
constexpr std::array<KeyRow, 4> kMoreMainKeys = {{
    {SDL_SCANCODE_COMMA, 0x33, ',', '<'},
    {SDL_SCANCODE_PERIOD, 0x34, '.', '>'},
    {SDL_SCANCODE_SLASH, 0x35, '/', '?'},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56, '\\', '|'},  // the extra key of 102-key keyboards
}};

// The keypad: digits (and the point) with Num Lock, cursor keys without it.
constexpr std::array<KeyRow, 16> kKeypad = {{
    {SDL_SCANCODE_KP_7, 0x47, '7', 0},
    {SDL_SCANCODE_KP_8, 0x48, '8', 0},
    {SDL_SCANCODE_KP_9, 0x49, '9', 0},
    {SDL_SCANCODE_KP_4, 0x4B, '4', 0},
    {SDL_SCANCODE_KP_5, 0x4C, '5', 0},
    {SDL_SCANCODE_KP_6, 0x4D, '6', 0},
    {SDL_SCANCODE_KP_1, 0x4F, '1', 0},
    {SDL_SCANCODE_KP_2, 0x50, '2', 0},
    {SDL_SCANCODE_KP_3, 0x51, '3', 0},
    {SDL_SCANCODE_KP_0, 0x52, '0', 0},
    {SDL_SCANCODE_KP_PERIOD, 0x53, '.', 0},
    // These type their character whatever Num Lock says.
    {SDL_SCANCODE_KP_DIVIDE, 0x35, '/', '/'},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37, '*', '*'},
    {SDL_SCANCODE_KP_MINUS, 0x4A, '-', '-'},
    {SDL_SCANCODE_KP_PLUS, 0x4E, '+', '+'},
    {SDL_SCANCODE_KP_ENTER, 0x1C, 0x0D, 0x0D},
}};

// The grey cursor block shares the keypad's scan codes and types no character.
constexpr std::array<KeyRow, 10> kCursorKeys = {{
    {SDL_SCANCODE_HOME, 0x47, 0, 0},
    {SDL_SCANCODE_UP, 0x48, 0, 0},
    {SDL_SCANCODE_PAGEUP, 0x49, 0, 0},
    {SDL_SCANCODE_LEFT, 0x4B, 0, 0},
    {SDL_SCANCODE_RIGHT, 0x4D, 0, 0},
    {SDL_SCANCODE_END, 0x4F, 0, 0},
    {SDL_SCANCODE_DOWN, 0x50, 0, 0},
    {SDL_SCANCODE_PAGEDOWN, 0x51, 0, 0},
    {SDL_SCANCODE_INSERT, 0x52, 0, 0},
    {SDL_SCANCODE_DELETE, 0x53, 0, 0},
}};

// The tables live as long as the program, so the row pointed to stays valid; nullptr means that
// the key is not in this table.
template <size_t N>
const KeyRow* Find(const std::array<KeyRow, N>& rows, SDL_Scancode code) {
  for (const KeyRow& row : rows) {
    if (row.code == code) return &row;
  }
  return nullptr;
}

// Lower case is enough, as it is asked only about the plain column.
bool IsLetter(char c) {
  return c >= 'a' && c <= 'z';
}

platform::Keystroke MainKeystroke(const KeyRow& row, uint16_t mod) {
  const bool shift = mod & KMOD_SHIFT;
  // Tested before Ctrl, so Alt wins when both are held. The top-row 0 gives 0x0B + 0x76 = 0x81,
  // the last of the digit codes. Right Alt comes here too and gets character 0, which
  // InputTranslator then replaces with the layout's text.
  if (mod & KMOD_ALT) {
    // Alt with a top-row digit has codes of its own (78h for 1 on); other keys keep theirs.
    if (row.scan >= 0x02 && row.scan <= 0x0B) return {static_cast<uint8_t>(row.scan + 0x76), 0};
    return {row.scan, 0};
  }
  if (mod & KMOD_CTRL) {
    // Ctrl+C gives 'c' - 'a' + 1 = 3, with or without Shift. Keys not caught in this block go on
    // to their ordinary character, so Ctrl+1 still types '1'.
    if (IsLetter(row.plain)) return {row.scan, static_cast<uint8_t>(row.plain - 'a' + 1)};
    if (row.code == SDL_SCANCODE_RETURN) return {row.scan, 0x0A};
    if (row.code == SDL_SCANCODE_BACKSPACE) return {row.scan, 0x7F};
  }
  bool upper = shift;
  // Caps Lock turns Shift around for letters alone: with both, A types 'a', while the 1 key still
  // types '!'.
  if (IsLetter(row.plain) && (mod & KMOD_CAPS)) upper = !upper;
  return {row.scan, static_cast<uint8_t>(upper ? row.shifted : row.plain)};
}

}  // namespace

// No SDL code stands in two tables, so the order of the lookups does not matter. Scan codes do
// repeat: both Enter keys give 0x1C.
std::optional<platform::Keystroke> KeystrokeOf(SDL_Scancode code, uint16_t mod) {
  if (const KeyRow* row = Find(kMainKeys, code)) return MainKeystroke(*row, mod);
  if (const KeyRow* row = Find(kMoreMainKeys, code)) return MainKeystroke(*row, mod);
  if (const KeyRow* row = Find(kKeypad, code)) {
    if (row->shifted != 0) return platform::Keystroke{row->scan, static_cast<uint8_t>(row->plain)};
    // Shift inverts Num Lock on the keypad.
    const bool digits = ((mod & KMOD_NUM) != 0) != ((mod & KMOD_SHIFT) != 0);
    // Keypad 7 types '7' with Num Lock alone or Shift alone; with both, neither, Ctrl or Alt it
    // has character 0, just like Home. The scan code is 0x47 throughout.
    const bool plain = digits && !(mod & (KMOD_CTRL | KMOD_ALT));
    return platform::Keystroke{row->scan, static_cast<uint8_t>(plain ? row->plain : 0)};
  }
  if (const KeyRow* row = Find(kCursorKeys, code)) return platform::Keystroke{row->scan, 0};
  if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F10) {
    // Counts on SDL numbering F1 to F10 in one run; F11 and F12 lie outside it and give nullopt.
    const int index = code - SDL_SCANCODE_F1;
    // With several modifiers held, Alt goes before Ctrl and Ctrl before Shift. Shift+F3 gives 0x54
    // + 2 = 0x56, and F10 alone 0x3B + 9 = 0x44.
    const int base = (mod & KMOD_ALT)     ? 0x68
                     : (mod & KMOD_CTRL)  ? 0x5E
                     : (mod & KMOD_SHIFT) ? 0x54
                                          : 0x3B;
    return platform::Keystroke{static_cast<uint8_t>(base + index), 0};
  }
  return std::nullopt;
}

bool TypesLayoutText(SDL_Scancode code) {
  const KeyRow* row = Find(kMainKeys, code);
  if (row == nullptr) row = Find(kMoreMainKeys, code);
  // The limit keeps out Escape, Backspace, Tab and Enter, whose characters are control codes.
  // Keypad keys are not looked up and give false, so InputTranslator swallows the host's text for
  // them instead of typing it a second time.
  return row != nullptr && row->plain >= 0x20;
}

}  // namespace hosts
