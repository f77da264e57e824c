// Keys of a web page as the PC's keyboard BIOS hands them out: the scan code by the key's
// place, the character by the layout, and nothing for the browser's own keys.
#include "hosts/dom_keys.h"

#include <gtest/gtest.h>

namespace hosts {
namespace {

struct Case {
  const char* code;
  const char* key;
  DomModifiers modifiers;
  int scan;  // -1: no keystroke
  int ch;
};

TEST(DomKeys, KeystrokesOfThePage) {
  const Case cases[] = {
      {"ArrowUp", "ArrowUp", {}, 0x48, 0},
      {"ArrowLeft", "ArrowLeft", {}, 0x4B, 0},
      {"Enter", "Enter", {}, 0x1C, 13},
      {"NumpadEnter", "Enter", {}, 0x1C, 13},
      {"Escape", "Escape", {}, 0x01, 27},
      {"Backspace", "Backspace", {}, 0x0E, 8},
      {"Space", " ", {}, 0x39, ' '},
      {"KeyP", "p", {}, 0x19, 'p'},
      {"KeyS", "S", {.shift = true}, 0x1F, 'S'},
      // A German layout: the key's place gives the scan code, its label the character.
      {"KeyY", "z", {}, 0x15, 'z'},
      {"Quote", "\xC3\xA4", {}, 0x28, 0x84},                   // ä
      {"Minus", "\xC3\x9F", {}, 0x0C, 0xE1},                   // ß
      {"Semicolon", "\xC3\x96", {.shift = true}, 0x27, 0x99},  // Ö
      // A character the code page lacks: the US layout's.
      {"KeyE", "\xE2\x82\xAC", {}, 0x12, 'e'},  // €
      // A dead key types nothing of its own yet: the US character.
      {"Equal", "Dead", {}, 0x0D, '='},
      {"KeyC", "c", {.ctrl = true}, 0x2E, 'c'},
      {"Numpad8", "8", {}, 0x48, '8'},
      {"Numpad8", "ArrowUp", {}, 0x48, 0},  // Num Lock off
      {"F1", "F1", {}, 0x3B, 0},
      {"F10", "F10", {}, 0x44, 0},
      // The browser's own keys and keys the PC keyboard lacks.
      {"F11", "F11", {}, -1, 0},
      {"F12", "F12", {}, -1, 0},
      {"ShiftLeft", "Shift", {}, -1, 0},
      {"MetaLeft", "Meta", {}, -1, 0},
      {"KeyAB", "a", {}, -1, 0},
      {"", "", {}, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " / " + c.key);
    const auto stroke = KeystrokeOfDomKey(c.code, c.key, c.modifiers);
    if (c.scan < 0) {
      EXPECT_FALSE(stroke);
      continue;
    }
    ASSERT_TRUE(stroke);
    EXPECT_EQ(stroke->scan, c.scan);
    EXPECT_EQ(stroke->ch, c.ch);
  }
}

}  // namespace
}  // namespace hosts
