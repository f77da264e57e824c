// The host's keys and typed text as the PC's keystrokes.
#include <gtest/gtest.h>

#include <vector>

#include "hosts/cp437.h"
#include "hosts/sdl/sdl_input.h"
#include "hosts/sdl/sdl_keys.h"

namespace hosts {
namespace {

using platform::InputEvent;
using platform::InputKind;

// Checks how key positions, modifiers, typed text and mouse motion of the host become PC
// keystrokes, code page 437 bytes and mouse events. The first tests call the stateless lookups
// directly: key and modifiers to scan code and character, code point to byte, UTF-8 to code
// points. The Translate tests then drive one translator that remembers held keys and buttons and
// pending motion between calls, and compare the events it appends to a shared vector. Order
// matters there: text belongs to the key press before it, and a flush ends a batch.
struct KeyCase {
  SDL_Scancode code;
  uint16_t mod;
  uint8_t scan;
  uint8_t ch;
};

TEST(SdlKeys, KeystrokesFollowTheBiosOfAUsKeyboard) {
  // A character of 0 marks a key that types nothing. Ctrl folds a letter to its low five bits, so
  // S, 53h, gives 13h; Caps Lock and Shift cancel out. Alt with a digit changes the scan code as
  // well, 02h to 78h for 1, and F1 has a separate scan code for each modifier.
  const KeyCase cases[] = {
      {SDL_SCANCODE_A, KMOD_NONE, 0x1E, 'a'},
      {SDL_SCANCODE_A, KMOD_LSHIFT, 0x1E, 'A'},
      {SDL_SCANCODE_A, KMOD_CAPS, 0x1E, 'A'},
      {SDL_SCANCODE_A, KMOD_CAPS | KMOD_RSHIFT, 0x1E, 'a'},
      {SDL_SCANCODE_S, KMOD_LCTRL, 0x1F, 0x13},
      {SDL_SCANCODE_S, KMOD_LALT, 0x1F, 0},
      {SDL_SCANCODE_P, KMOD_NONE, 0x19, 'p'},
      {SDL_SCANCODE_1, KMOD_LSHIFT, 0x02, '!'},
      {SDL_SCANCODE_1, KMOD_LALT, 0x78, 0},
      {SDL_SCANCODE_0, KMOD_LALT, 0x81, 0},
      {SDL_SCANCODE_SEMICOLON, KMOD_NONE, 0x27, ';'},
      {SDL_SCANCODE_SLASH, KMOD_LSHIFT, 0x35, '?'},
      {SDL_SCANCODE_ESCAPE, KMOD_NONE, 0x01, 0x1B},
      {SDL_SCANCODE_RETURN, KMOD_NONE, 0x1C, 0x0D},
      {SDL_SCANCODE_RETURN, KMOD_LCTRL, 0x1C, 0x0A},
      {SDL_SCANCODE_BACKSPACE, KMOD_NONE, 0x0E, 0x08},
      {SDL_SCANCODE_TAB, KMOD_LSHIFT, 0x0F, 0},
      {SDL_SCANCODE_SPACE, KMOD_NONE, 0x39, ' '},
      // The grey cursor keys and the keypad share scan codes; only Num Lock gives digits.
      {SDL_SCANCODE_UP, KMOD_NONE, 0x48, 0},
      {SDL_SCANCODE_LEFT, KMOD_NUM, 0x4B, 0},
      {SDL_SCANCODE_KP_8, KMOD_NONE, 0x48, 0},
      {SDL_SCANCODE_KP_8, KMOD_NUM, 0x48, '8'},
      {SDL_SCANCODE_KP_8, KMOD_NUM | KMOD_LSHIFT, 0x48, 0},
      {SDL_SCANCODE_KP_2, KMOD_LSHIFT, 0x50, '2'},
      {SDL_SCANCODE_KP_PERIOD, KMOD_NUM, 0x53, '.'},
      {SDL_SCANCODE_KP_ENTER, KMOD_NONE, 0x1C, 0x0D},
      {SDL_SCANCODE_KP_PLUS, KMOD_NONE, 0x4E, '+'},
      {SDL_SCANCODE_DELETE, KMOD_NONE, 0x53, 0},
      {SDL_SCANCODE_F1, KMOD_NONE, 0x3B, 0},
      {SDL_SCANCODE_F10, KMOD_NONE, 0x44, 0},
      {SDL_SCANCODE_F1, KMOD_LSHIFT, 0x54, 0},
      {SDL_SCANCODE_F1, KMOD_LCTRL, 0x5E, 0},
      {SDL_SCANCODE_F1, KMOD_LALT, 0x68, 0},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(testing::Message() << SDL_GetScancodeName(c.code) << " mod " << c.mod);
    const auto stroke = KeystrokeOf(c.code, c.mod);
    // Ends the test at the first key without a keystroke, because the next lines dereference the
    // optional.
    ASSERT_TRUE(stroke);
    EXPECT_EQ(stroke->scan, c.scan);
    EXPECT_EQ(stroke->ch, c.ch);
  }
}

TEST(SdlKeys, ModifiersLocksAndForeignKeysMakeNoKeystroke) {
  for (SDL_Scancode code :
       {SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RCTRL, SDL_SCANCODE_LALT, SDL_SCANCODE_CAPSLOCK,
        SDL_SCANCODE_NUMLOCKCLEAR, SDL_SCANCODE_LGUI, SDL_SCANCODE_VOLUMEUP}) {
    EXPECT_FALSE(KeystrokeOf(code, KMOD_NONE)) << SDL_GetScancodeName(code);
  }
}

TEST(Cp437, TypedCharactersBecomeCodePageBytes) {
  // The expected byte is an int so that -1 can mean "no such character". A range check on the byte
  // could not replace it: § maps to 15h, among the control codes, while newline and 7Fh must be
  // refused.
  const std::pair<char32_t, int> cases[] = {{U'a', 'a'},  {U'~', '~'},  {U'ä', 0x84}, {U'ö', 0x94},
                                            {U'ü', 0x81}, {U'Ä', 0x8E}, {U'Ö', 0x99}, {U'Ü', 0x9A},
                                            {U'ß', 0xE1}, {U'é', 0x82}, {U'§', 0x15}, {U'°', 0xF8},
                                            {U'€', -1},   {U'\n', -1},  {U'\x7F', -1}};
  for (const auto& [c, byte] : cases) {
    const auto got = Cp437FromUnicode(c);
    if (byte < 0) {
      EXPECT_FALSE(got) << static_cast<uint32_t>(c);
    } else {
      EXPECT_EQ(got, std::optional<uint8_t>(byte)) << static_cast<uint32_t>(c);
    }
  }
}

TEST(Cp437, DecodesUtf8AndSkipsMalformedBytes) {
  // One character of each UTF-8 length, from one byte to four.
  EXPECT_EQ(DecodeUtf8("a\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80"),
            (std::vector<char32_t>{U'a', U'ä', U'€', U'\U0001F600'}));
  // The literal is split because a hex escape swallows every hex digit after it: b and c would
  // become part of the number. A lead byte without its continuation, a stray continuation byte and
  // a sequence cut off by the end all vanish, and the letters next to them survive.
  EXPECT_EQ(DecodeUtf8("\xC3"
                       "b\x80"
                       "c\xE2\x82"),
            (std::vector<char32_t>{U'b', U'c'}));
}

// Feeds host events as they arrive in one batch.
class Translate : public testing::Test {
 protected:
  // Everything but scan code, modifiers and repeat flag stays zero, so a translator that came to
  // read another field, such as the keycode, would need it filled in here.
  static SDL_KeyboardEvent Key(SDL_Scancode code, uint16_t mod = KMOD_NONE, bool repeat = false) {
    SDL_KeyboardEvent k{};
    k.keysym.scancode = code;
    k.keysym.mod = mod;
    k.repeat = repeat ? 1 : 0;
    return k;
  }
  void Down(SDL_Scancode code, uint16_t mod = KMOD_NONE, bool repeat = false) {
    translator.KeyDown(Key(code, mod, repeat), kAt, out);
  }
  void Up(SDL_Scancode code) { translator.KeyUp(Key(code), kAt, out); }
  void Text(const char* utf8) { translator.Text(utf8, kAt, out); }
  void Flush() { translator.Flush(kAt, out); }

  // Leaves out time, button and motion, so comparing strokes says nothing about those.
  struct Stroke {
    InputKind kind;
    uint8_t scan, ch;
    bool operator==(const Stroke&) const = default;
  };
  std::vector<Stroke> Strokes() const {
    std::vector<Stroke> s;
    for (const InputEvent& e : out) s.push_back({e.kind, e.scan, e.ch});
    return s;
  }

  // All events of a test share this one time; their order shows only in their position in the
  // vector.
  static constexpr platform::VirtualTime kAt = platform::UnitsFromMs(7);
  InputTranslator translator;
  std::vector<InputEvent> out;
};

TEST_F(Translate, TheHostsTextGivesTheCharacterOfAPositionalKey) {
  // A German layout: the key right of L types ä; Y and Z are swapped.
  Down(SDL_SCANCODE_APOSTROPHE);
  Text("ä");
  Up(SDL_SCANCODE_APOSTROPHE);
  Down(SDL_SCANCODE_Y);
  Text("z");
  Flush();
  // The scan codes stay those of the key positions, 28h and 15h, while the characters come from
  // the text. A release carries no character.
  EXPECT_EQ(Strokes(), (std::vector<Stroke>{{InputKind::KeyDown, 0x28, 0x84},
                                            {InputKind::KeyUp, 0x28, 0},
                                            {InputKind::KeyDown, 0x15, 'z'}}));
  for (const InputEvent& e : out) EXPECT_EQ(e.time, kAt);
}

TEST_F(Translate, WithoutTextTheUsLayoutDecides) {
  Down(SDL_SCANCODE_Q, KMOD_LSHIFT);
  Down(SDL_SCANCODE_LEFT);
  Flush();
  EXPECT_EQ(Strokes(),
            (std::vector<Stroke>{{InputKind::KeyDown, 0x10, 'Q'}, {InputKind::KeyDown, 0x4B, 0}}));
}

// The text of a repeat has to go along with its key event. Left over, it would count as text of no
// key and be typed as an extra press and release.
TEST_F(Translate, HostRepeatsAndTheirTextAreDropped) {
  Down(SDL_SCANCODE_A);
  Text("a");
  Down(SDL_SCANCODE_A, KMOD_NONE, true);
  Text("a");
  Down(SDL_SCANCODE_A, KMOD_NONE, true);
  Text("a");
  Up(SDL_SCANCODE_A);
  EXPECT_EQ(Strokes(),
            (std::vector<Stroke>{{InputKind::KeyDown, 0x1E, 'a'}, {InputKind::KeyUp, 0x1E, 0}}));
}

TEST_F(Translate, AltCombinationsKeepTheBiosCodeButAltGrTypes) {
  // The side of the Alt key decides: with the left one the text is swallowed and the character
  // stays 0, with the right one the text supplies it.
  Down(SDL_SCANCODE_S, KMOD_LALT);
  Text("s");  // what X hands out for Alt+S
  Down(SDL_SCANCODE_Q, KMOD_RALT);
  Text("@");  // AltGr+Q on a German layout
  Flush();
  EXPECT_EQ(Strokes(),
            (std::vector<Stroke>{{InputKind::KeyDown, 0x1F, 0}, {InputKind::KeyDown, 0x10, '@'}}));
}

TEST_F(Translate, KeypadDigitsAreTypedOnce) {
  // The key with Num Lock already means '8' by itself, so the text must merge with that press and
  // not add a second one.
  Down(SDL_SCANCODE_KP_8, KMOD_NUM);
  Text("8");
  Flush();
  EXPECT_EQ(Strokes(), (std::vector<Stroke>{{InputKind::KeyDown, 0x48, '8'}}));
}

TEST_F(Translate, TextOfNoKeyIsTypedAsKeystrokesOfItsOwn) {
  // A composed character arrives without a key event of its own.
  Text("ßx€");
  // ß is on no key of the US layout and gets scan code 0, x gets its key's 2Dh, and € has no byte
  // in the code page and yields nothing. Each press is released at once, since no host release
  // will follow.
  EXPECT_EQ(Strokes(), (std::vector<Stroke>{{InputKind::KeyDown, 0, 0xE1},
                                            {InputKind::KeyUp, 0, 0},
                                            {InputKind::KeyDown, 0x2D, 'x'},
                                            {InputKind::KeyUp, 0x2D, 0}}));
}

TEST_F(Translate, LosingTheFocusLetsGoOfEverythingHeld) {
  Down(SDL_SCANCODE_UP);
  translator.Button(platform::MouseButton::Right, true, kAt, out);
  Down(SDL_SCANCODE_LSHIFT);  // makes no keystroke, so nothing to let go of either
  // Drops the presses, so that the two events counted below are the releases alone.
  out.clear();
  translator.ReleaseAll(kAt, out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].kind, InputKind::KeyUp);
  EXPECT_EQ(out[0].scan, 0x48);
  EXPECT_EQ(out[1].kind, InputKind::MouseButtonUp);
  EXPECT_EQ(out[1].button, platform::MouseButton::Right);
  out.clear();
  Up(SDL_SCANCODE_UP);  // the late release from the host changes nothing more
  EXPECT_TRUE(out.empty());
}

TEST_F(Translate, MotionIsGatheredAndKeepsItsPlaceBeforeButtons) {
  // Motion takes no output vector: it only adds up, here to 3 + 2 = 5 and -1 + 5 = 4, until a
  // button or a flush sends it. A button sends it first, so the click lands where the pointer had
  // got to.
  translator.Motion(3, -1);
  translator.Motion(2, 5);
  translator.Button(platform::MouseButton::Left, true, kAt, out);
  translator.Motion(-1, 0);
  translator.Button(platform::MouseButton::Left, false, kAt, out);
  translator.Button(platform::MouseButton::Right, false, kAt, out);  // never pressed
  Flush();
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0].kind, InputKind::MouseMove);
  EXPECT_EQ(out[0].dx, 5);
  EXPECT_EQ(out[0].dy, 4);
  EXPECT_EQ(out[1].kind, InputKind::MouseButtonDown);
  EXPECT_EQ(out[2].kind, InputKind::MouseMove);
  EXPECT_EQ(out[2].dx, -1);
  EXPECT_EQ(out[3].kind, InputKind::MouseButtonUp);
}

TEST_F(Translate, MouseSpeedSetsMickeysPerMotionAndSlowMotionIsNotLost) {
  // The host reports a slow hand one count at a time: the fractions must add up, and motion
  // back and forth must not creep to one side.
  struct Case {
    // A percentage: at 30, ten steps of 7 make 70 counts and 21 mickeys, 2.1 a step.
    int speed;
    std::vector<int> steps;  // each reported on its own, then flushed
    int mickeys;
  };
  // Parentheses matter: braces would make a vector of the two numbers instead of `times` copies.
  const auto repeat = [](int step, int times) { return std::vector<int>(times, step); };
  std::vector<int> to_and_fro;
  for (int i = 0; i < 20; ++i) to_and_fro.push_back(i % 2 ? -1 : 1);
  const std::vector<Case> cases = {
      {100, repeat(1, 16), 16},  {50, repeat(1, 32), 16},  {25, repeat(1, 64), 16},
      {50, repeat(-1, 32), -16}, {300, repeat(1, 16), 48}, {30, repeat(7, 10), 21},
      {50, to_and_fro, 0},       {100, {5000, -4984}, 16},
  };
  for (const Case& c : cases) {
    // A new translator for each row, as a fraction left by one speed would spill into the next.
    InputTranslator t;
    t.SetMouseSpeed(c.speed);
    std::vector<InputEvent> moved;
    for (int step : c.steps) {
      t.Motion(step, -step);
      // Flushing after each step forces every single count through the conversion; one flush at
      // the end would hide fractions lost on the way.
      t.Flush(kAt, moved);
    }
    int dx = 0, dy = 0;
    for (const InputEvent& e : moved) {
      dx += e.dx;
      dy += e.dy;
    }
    EXPECT_EQ(dx, c.mickeys) << "speed " << c.speed;
    // The vertical steps mirror the horizontal ones, so rounding that favours one direction breaks
    // one of the two sums.
    EXPECT_EQ(dy, -c.mickeys) << "speed " << c.speed;
  }
}

}  // namespace
}  // namespace hosts
