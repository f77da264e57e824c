// The gamepad through SDL's virtual joystick: each button and the stick reach the game as the
// very keystrokes of the keyboard keys they stand for, so that a recording holds them as keys.
#include "hosts/sdl/gamepad.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/script.h"

namespace {

using hosts::Gamepad;
using platform::InputEvent;

// Button and Stick change the state of a virtual SDL controller, and Pump then drains SDL's queue
// through the Gamepad under test. What each call returns is therefore just the keystrokes caused
// since the last Pump, as recording text.
class GamepadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without this hint SDL can drop joystick input while none of the program's windows has the
    // focus.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // Made before Plug, so that the pad meets the device through its arrival events, as with a
    // real hot-plug.
    pad_ = std::make_unique<Gamepad>();
    Plug();
  }
  // Also runs after a test that unplugged the device itself, hence the two checks. The last Pump
  // hands the removal to the pad while it still exists.
  void TearDown() override {
    if (joystick_) SDL_JoystickClose(joystick_);
    if (index_ >= 0) SDL_JoystickDetachVirtual(index_);
    Pump();
    pad_.reset();
  }

  void Plug() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    // SDL maps a virtual device of this type by itself, in controller order, so Button and Stick
    // can pass controller constants as raw joystick indices.
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    index_ = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index_, 0) << SDL_GetError();
    ASSERT_TRUE(SDL_IsGameController(index_)) << "no game controller mapping for it";
    joystick_ = SDL_JoystickOpen(index_);
    ASSERT_NE(joystick_, nullptr) << SDL_GetError();
    EXPECT_TRUE(Pump().empty()) << "plugging in presses nothing";
  }

  // The events SDL has for the pad now, turned into the lines a recording would hold.
  std::vector<std::string> Pump() {
    // The virtual setters only store values; this update turns the changes into queued events.
    SDL_JoystickUpdate();
    std::vector<InputEvent> out;
    SDL_Event e;
    while (SDL_PollEvent(&e)) pad_->Handle(e, platform::UnitsFromMs(++ms_), out);
    std::vector<std::string> lines;
    for (const InputEvent& event : out) {
      const std::string line = hosts::FormatEvent(event);
      // Times differ from event to event, so the text up to the first space is cut off and tests
      // compare the keystroke alone.
      lines.push_back(line.substr(line.find(' ') + 1));  // without the time
    }
    return lines;
  }
  std::vector<std::string> Button(SDL_GameControllerButton button, bool down) {
    SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
    return Pump();
  }
  // Both axes are set before one Pump, yet SDL reports each changed axis as its own event, X
  // first.
  std::vector<std::string> Stick(int x, int y) {
    SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(x));
    SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTY, static_cast<Sint16>(y));
    return Pump();
  }

  std::unique_ptr<Gamepad> pad_;
  int index_ = -1;
  SDL_Joystick* joystick_ = nullptr;
  // Raised before every use, so no two events share a time.
  int64_t ms_ = 0;
};

using Lines = std::vector<std::string>;

TEST_F(GamepadTest, EachButtonIsItsKey) {
  const struct {
    SDL_GameControllerButton button;
    const char* key;
  } cases[] = {
      {SDL_CONTROLLER_BUTTON_DPAD_UP, "Up"},     {SDL_CONTROLLER_BUTTON_DPAD_DOWN, "Down"},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, "Left"}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "Right"},
      {SDL_CONTROLLER_BUTTON_A, "Enter"},        {SDL_CONTROLLER_BUTTON_B, "Esc"},
      {SDL_CONTROLLER_BUTTON_START, "P"},        {SDL_CONTROLLER_BUTTON_BACK, "S"},
  };
  // Each button is let go before the next is pressed, so no case starts with a key held.
  for (const auto& c : cases) {
    EXPECT_EQ(Button(c.button, true), Lines{std::string("key down ") + c.key}) << c.key;
    EXPECT_EQ(Button(c.button, false), Lines{std::string("key up ") + c.key}) << c.key;
  }
  // The rest of the pad is not the game's.
  for (auto other : {SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_BUTTON_Y,
                     SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_GUIDE}) {
    EXPECT_TRUE(Button(other, true).empty());
    EXPECT_TRUE(Button(other, false).empty());
  }
}

// Pressing and releasing have separate thresholds, so a stick trembling near one of them does not
// repeat the key. Left, once pressed, is still held at exactly kStickRelease.
TEST_F(GamepadTest, TheStickPressesTheArrowItLeansFurthestTowards) {
  EXPECT_TRUE(Stick(Gamepad::kStickPress - 1, 0).empty()) << "a small lean is nothing";
  EXPECT_EQ(Stick(-30000, 0), Lines{"key down Left"});
  EXPECT_TRUE(Stick(-Gamepad::kStickRelease, 0).empty()) << "held until it is back well inside";
  // Leaning further down than left rolls over from one arrow to the other.
  EXPECT_EQ(Stick(-20000, 30000), (Lines{"key down Down", "key up Left"}));
  // The new arrow goes down before the old one comes up. -32768 is the end of the axis range and
  // has no positive counterpart in 16 bits.
  EXPECT_EQ(Stick(0, -32768), (Lines{"key down Up", "key up Down"}));
  EXPECT_EQ(Stick(0, 0), Lines{"key up Up"});
  EXPECT_EQ(Stick(32767, 0), Lines{"key down Right"});
  EXPECT_EQ(Stick(0, 0), Lines{"key up Right"});
}

// Two sources hold one key: only the first press gives a key down, and only the last release, here
// the stick's, gives the key up.
TEST_F(GamepadTest, AnArrowHeldByBothDpadAndStickIsLetGoByTheLast) {
  EXPECT_EQ(Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true), Lines{"key down Left"});
  EXPECT_TRUE(Stick(-30000, 0).empty());
  EXPECT_TRUE(Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false).empty());
  EXPECT_EQ(Stick(0, 0), Lines{"key up Left"});
}

TEST_F(GamepadTest, KeysHeldAreLetGoWhenThePadIsUnpluggedOrTheFocusGoes) {
  EXPECT_EQ(Button(SDL_CONTROLLER_BUTTON_A, true), Lines{"key down Enter"});
  std::vector<InputEvent> out;
  pad_->ReleaseAll(platform::UnitsFromMs(++ms_), out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].kind, platform::InputKind::KeyUp);
  // For SDL the button was still down, so its real release arrives only now and must not give a
  // second key up.
  EXPECT_TRUE(Button(SDL_CONTROLLER_BUTTON_A, false).empty()) << "let go once only";

  EXPECT_EQ(Stick(0, 30000), Lines{"key down Down"});
  SDL_JoystickClose(joystick_);
  // Cleared, like index_ below, so that TearDown does not close or detach the device again.
  joystick_ = nullptr;
  SDL_JoystickDetachVirtual(index_);
  index_ = -1;
  // The test never centres the stick: unplugging alone has to bring the key up.
  EXPECT_EQ(Pump(), Lines{"key up Down"});
}

}  // namespace
