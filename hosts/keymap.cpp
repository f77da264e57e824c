/*
 * Maps key names, scan codes and characters to one another by searching a single table of the US
 * keyboard from the top. Several rows share a scan code or a character, so the order of the rows
 * decides which one a search by scan code or character finds. KeyByName goes from a name to a key,
 * NameOfScan from a scan code back to a name, and KeyForCharacter from a character to the key that
 * types it.
 */
#include "hosts/keymap.h"

#include <array>
#include <cctype>
#include <cstdio>

namespace hosts {

namespace {

// One row of the table. Where two keys share a scan code, the row that NameOfScan should report
// has to come first: 47h is Home before KP7, and 1Ch is Enter before KPEnter.
struct NamedKey {
  const char* name;
  uint8_t scan;
  uint8_t ch;
  uint8_t shifted_ch;
};

// The keys of the PC keyboard, US layout, by scan code. Keypad digits are given as with Num Lock
// on; the grey arrow and paging keys share the keypad's scan codes with character 0.
constexpr std::array kKeys = {
    NamedKey{"Esc", 0x01, 27, 27},     NamedKey{"1", 0x02, '1', '!'},
    NamedKey{"2", 0x03, '2', '@'},     NamedKey{"3", 0x04, '3', '#'},
    NamedKey{"4", 0x05, '4', '$'},     NamedKey{"5", 0x06, '5', '%'},
    NamedKey{"6", 0x07, '6', '^'},     NamedKey{"7", 0x08, '7', '&'},
    NamedKey{"8", 0x09, '8', '*'},     NamedKey{"9", 0x0A, '9', '('},
    NamedKey{"0", 0x0B, '0', ')'},     NamedKey{"-", 0x0C, '-', '_'},
    NamedKey{"=", 0x0D, '=', '+'},     NamedKey{"Backspace", 0x0E, 8, 8},
    NamedKey{"Tab", 0x0F, 9, 0},       NamedKey{"Q", 0x10, 'q', 'Q'},
    NamedKey{"W", 0x11, 'w', 'W'},     NamedKey{"E", 0x12, 'e', 'E'},
    NamedKey{"R", 0x13, 'r', 'R'},     NamedKey{"T", 0x14, 't', 'T'},
    NamedKey{"Y", 0x15, 'y', 'Y'},     NamedKey{"U", 0x16, 'u', 'U'},
    NamedKey{"I", 0x17, 'i', 'I'},     NamedKey{"O", 0x18, 'o', 'O'},
    NamedKey{"P", 0x19, 'p', 'P'},     NamedKey{"[", 0x1A, '[', '{'},
    NamedKey{"]", 0x1B, ']', '}'},     NamedKey{"Enter", 0x1C, 13, 13},
    NamedKey{"A", 0x1E, 'a', 'A'},     NamedKey{"S", 0x1F, 's', 'S'},
    NamedKey{"D", 0x20, 'd', 'D'},     NamedKey{"F", 0x21, 'f', 'F'},
    NamedKey{"G", 0x22, 'g', 'G'},     NamedKey{"H", 0x23, 'h', 'H'},
    NamedKey{"J", 0x24, 'j', 'J'},     NamedKey{"K", 0x25, 'k', 'K'},
    NamedKey{"L", 0x26, 'l', 'L'},     NamedKey{";", 0x27, ';', ':'},
    NamedKey{"'", 0x28, '\'', '"'},    NamedKey{"`", 0x29, '`', '~'},
    NamedKey{"\\", 0x2B, '\\', '|'},   NamedKey{"Z", 0x2C, 'z', 'Z'},
    NamedKey{"X", 0x2D, 'x', 'X'},     NamedKey{"C", 0x2E, 'c', 'C'},
    NamedKey{"V", 0x2F, 'v', 'V'},     NamedKey{"B", 0x30, 'b', 'B'},
    NamedKey{"N", 0x31, 'n', 'N'},     NamedKey{"M", 0x32, 'm', 'M'},
    NamedKey{",", 0x33, ',', '<'},     NamedKey{".", 0x34, '.', '>'},
    NamedKey{"/", 0x35, '/', '?'},     NamedKey{"KP*", 0x37, '*', '*'},
    NamedKey{"Space", 0x39, ' ', ' '}, NamedKey{"F1", 0x3B, 0, 0},
    NamedKey{"F2", 0x3C, 0, 0},        NamedKey{"F3", 0x3D, 0, 0},
    NamedKey{"F4", 0x3E, 0, 0},        NamedKey{"F5", 0x3F, 0, 0},
    NamedKey{"F6", 0x40, 0, 0},        NamedKey{"F7", 0x41, 0, 0},
    NamedKey{"F8", 0x42, 0, 0},        NamedKey{"F9", 0x43, 0, 0},
    NamedKey{"F10", 0x44, 0, 0},       NamedKey{"Home", 0x47, 0, 0},
    NamedKey{"Up", 0x48, 0, 0},        NamedKey{"PageUp", 0x49, 0, 0},
    NamedKey{"KP-", 0x4A, '-', '-'},   NamedKey{"Left", 0x4B, 0, 0},
    NamedKey{"KP5", 0x4C, '5', '5'},   NamedKey{"Right", 0x4D, 0, 0},
    NamedKey{"KP+", 0x4E, '+', '+'},   NamedKey{"End", 0x4F, 0, 0},
    NamedKey{"Down", 0x50, 0, 0},      NamedKey{"PageDown", 0x51, 0, 0},
    NamedKey{"Insert", 0x52, 0, 0},    NamedKey{"Delete", 0x53, 0, 0},
    NamedKey{"KP7", 0x47, '7', '7'},   NamedKey{"KP8", 0x48, '8', '8'},
    NamedKey{"KP9", 0x49, '9', '9'},   NamedKey{"KP4", 0x4B, '4', '4'},
    NamedKey{"KP6", 0x4D, '6', '6'},   NamedKey{"KP1", 0x4F, '1', '1'},
    NamedKey{"KP2", 0x50, '2', '2'},   NamedKey{"KP3", 0x51, '3', '3'},
    NamedKey{"KP0", 0x52, '0', '0'},   NamedKey{"KP.", 0x53, '.', '.'},
    NamedKey{"KPEnter", 0x1C, 13, 13}, NamedKey{"KP/", 0x35, '/', '/'},
    NamedKey{"F11", 0x57, 0, 0},       NamedKey{"F12", 0x58, 0, 0},
};

// Compares without regard to case, so "esc" finds "Esc".
bool SameName(const char* a, std::string_view b) {
  size_t i = 0;
  // The casts matter because std::tolower is undefined for negative values, which a plain char
  // above 7Fh can have.
  for (; a[i] && i < b.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  // Both names must end together; otherwise "F1" would match "F10".
  return !a[i] && i == b.size();
}

}  // namespace

// An empty or unknown name gives nullopt. The name selects between keys of one scan code: "Up" and
// "KP8" are both 48h, but only the second carries a character, '8'.
std::optional<PcKey> KeyByName(std::string_view name) {
  for (const NamedKey& k : kKeys)
    if (SameName(k.name, name)) return PcKey{k.scan, k.ch, k.shifted_ch};
  return std::nullopt;
}

// The character plays no part here, so a keypad digit comes back under the name of the arrow or
// paging key that shares its code.
std::string NameOfScan(uint8_t scan) {
  for (const NamedKey& k : kKeys)
    if (k.scan == scan) return k.name;
  // A code outside the table is still given a readable form: 54h becomes "#54". KeyByName does not
  // read this form back.
  char raw[8];
  std::snprintf(raw, sizeof raw, "#%02X", scan);
  return raw;
}

// The result carries the character as asked for, already shifted where that applies: both 'q' and
// 'Q' give scan code 10h, each with its own character. A letter such as ä (84h) is in no row and
// falls through to scan code 0.
TypedKey KeyForCharacter(uint8_t cp437) {
  for (const NamedKey& k : kKeys) {
    // Space (39h) is let through because it lies above the limit but does type a character.
    if (k.scan >= 0x37 && k.scan != 0x39) continue;  // the keypad and function keys type nothing
    if (k.ch == cp437 || k.shifted_ch == cp437) return TypedKey{k.scan, cp437};
  }
  return TypedKey{0, cp437};
}

}  // namespace hosts
