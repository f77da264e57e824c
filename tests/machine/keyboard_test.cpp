// Keyboard input: scan codes to key codes, the sound toggle, and the typematic command.
#include "machine/keyboard.h"

#include "tests/support/game_fixture.h"

namespace {

using kroly_test::Fixture;
using kroly_test::Options;

// The three rows with scan code 0x19 differ only in their character and expect the same key code,
// and 0x48 means Up with character 0 and with '8'. For these keys the scan code decides, so
// control and Num Lock variants need no entries of their own.
TEST(Keyboard, ScanCodesMapToKeyCodes) {
  struct Case {
    uint8_t scan, ch, code;
  };
  const Case cases[] = {
      {0x1C, '\r', kroly::kKeyEnter}, {0x48, 0, kroly::kKeyUp},
      {0x50, 0, kroly::kKeyDown},     {0x4B, 0, kroly::kKeyLeft},
      {0x4D, 0, kroly::kKeyRight},    {0x19, 'p', kroly::kKeyPause},
      {0x19, 'P', kroly::kKeyPause},  {0x19, 0x10, kroly::kKeyPause},  // Ctrl+P
      {0x01, 27, kroly::kKeyEsc},     {0x1E, 'a', kroly::kKeyNone},
      {0x3B, 0, kroly::kKeyNone},  // F1
      {0x48, '8', kroly::kKeyUp},  // keypad 8 with Num Lock on
  };
  for (const Case& c : cases) {
    // A new fixture for each row keeps an unread keystroke or a last code of one row from reaching
    // the next.
    Fixture f;
    f.pc.keyboard.KeyDown(f.pc.Now(), c.scan, c.ch);
    f.pc.keyboard.KeyUp(c.scan);
    EXPECT_EQ(kroly::ReadKeyCode(f.game.pc, f.game.keyboard, f.game.sound), c.code)
        << "scan " << +c.scan;
    EXPECT_EQ(f.game.keyboard.LastKeyCode, c.code);
    EXPECT_FALSE(f.pc.KeystrokeWaiting()) << "the keystroke is consumed";
  }
}

TEST(Keyboard, NoKeystrokeGivesZeroAndOverwritesTheLastCode) {
  Fixture f;
  // Starting from a real key code shows that the call writes 0 here, and does not merely leave the
  // field alone.
  f.game.keyboard.LastKeyCode = kroly::kKeyLeft;
  EXPECT_EQ(kroly::ReadKeyCode(f.game.pc, f.game.keyboard, f.game.sound), kroly::kKeyNone);
  EXPECT_EQ(f.game.keyboard.LastKeyCode, kroly::kKeyNone);
}

TEST(Keyboard, STogglesTheSoundAndGivesNoCode) {
  Fixture f;
  // The loop depends on this start: from 1, three presses give 0, 1, 0.
  f.game.sound.SoundFactor = 1;
  for (uint8_t expected : {0, 1, 0}) {
    f.PressKey(kroly_test::kScanS);
    EXPECT_EQ(kroly::ReadKeyCode(f.game.pc, f.game.keyboard, f.game.sound), kroly::kKeyNone);
    EXPECT_EQ(f.game.sound.SoundFactor, expected);
  }
  f.game.sound.SoundFactor = 7;  // anything but 1 turns the sound on
  f.PressKey(kroly_test::kScanS);
  kroly::ReadKeyCode(f.game.pc, f.game.keyboard, f.game.sound);
  EXPECT_EQ(f.game.sound.SoundFactor, 1);
}

TEST(Keyboard, SetTypematicSendsTheCommandAndItsValue) {
  Fixture f;
  EXPECT_TRUE(kroly::SetTypematic(f.game.pc, kroly::kTypematicSlow));
  EXPECT_EQ(f.pc.keyboard.typematic(), kroly::kTypematicSlow);
}

TEST(Keyboard, AKeyboardThatNeverAcknowledgesGetsNoValue) {
  Options o;
  o.keyboard_answers = false;
  Fixture f(o);
  // The value is read first, so the test does not depend on what the keyboard starts with.
  const uint8_t before = f.pc.keyboard.typematic();
  EXPECT_FALSE(kroly::SetTypematic(f.game.pc, kroly::kTypematicSlow));
  EXPECT_EQ(f.pc.keyboard.typematic(), before);
}

}  // namespace
