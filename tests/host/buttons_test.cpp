// Button names and the keyboard: each PC key gives the control that reads its scan code.
#include <gtest/gtest.h>

#include <SDL.h>

#include "host/buttons.h"

namespace {

// Each name from UP to PUSH owns one bit, 0 to 18. The loop checks the lookup in both directions,
// so the name table and the bit table have to agree entry for entry.
TEST(ButtonNames, EveryNameHasItsBit) {
  const struct {
    const char* name;
    int bit;
  } cases[] = {
      {"UP", 0},        {"UPLEFT", 1},   {"LEFT", 2},    {"DOWNLEFT", 3}, {"DOWN", 4},
      {"DOWNRIGHT", 5}, {"RIGHT", 6},    {"UPRIGHT", 7}, {"START", 8},    {"SELECT", 9},
      {"L", 10},        {"R", 11},       {"A", 12},      {"B", 13},       {"X", 14},
      {"Y", 15},        {"VOLDOWN", 16}, {"VOLUP", 17},  {"PUSH", 18},
  };
  for (const auto& c : cases) {
    // The streamed name labels a failure with the button that broke.
    EXPECT_EQ(host::button_bit_from_name(c.name), 1u << c.bit) << c.name;
    EXPECT_STREQ(host::button_name(1u << c.bit), c.name);
  }
  // Lowercase "start" still gives the START bit, so name lookup ignores letter case. "ESC" is a
  // key, not a button name, so it gives 0, the same as the empty name.
  EXPECT_EQ(host::button_bit_from_name("start"), hw::kButtonStart);
  EXPECT_EQ(host::button_bit_from_name("ESC"), 0u);
  EXPECT_EQ(host::button_bit_from_name(""), 0u);
  // Bit 19 is one past PUSH's bit 18 and has no name, so button_name returns nullptr rather than
  // an empty string.
  EXPECT_EQ(host::button_name(1u << 19), nullptr);
}

// Each key is passed alone, as a one-element list, so any stick folding never comes into play.
// Some controls have more than one key: Z also gives A, D gives B, Left Ctrl and S give X, W and
// Caps Lock give Y. Escape gives both volume bits at once. Q, F1 and Right Ctrl give nothing.
TEST(Keyboard, KeysGiveTheControlOfTheirScanCode) {
  const struct {
    SDL_Scancode key;
    uint32_t bits;
  } cases[] = {
      {SDL_SCANCODE_UP, hw::kButtonUp},
      {SDL_SCANCODE_DOWN, hw::kButtonDown},
      {SDL_SCANCODE_LEFT, hw::kButtonLeft},
      {SDL_SCANCODE_RIGHT, hw::kButtonRight},
      {SDL_SCANCODE_RETURN, hw::kButtonStart},
      {SDL_SCANCODE_TAB, hw::kButtonSelect},
      {SDL_SCANCODE_LSHIFT, hw::kButtonL},
      {SDL_SCANCODE_RSHIFT, hw::kButtonR},
      // Each face button's letter is that button.
      {SDL_SCANCODE_A, hw::kButtonA},
      {SDL_SCANCODE_B, hw::kButtonB},
      {SDL_SCANCODE_X, hw::kButtonX},
      {SDL_SCANCODE_Y, hw::kButtonY},
      {SDL_SCANCODE_Z, hw::kButtonA},
      {SDL_SCANCODE_D, hw::kButtonB},
      {SDL_SCANCODE_LCTRL, hw::kButtonX},
      {SDL_SCANCODE_S, hw::kButtonX},
      {SDL_SCANCODE_W, hw::kButtonY},
      {SDL_SCANCODE_CAPSLOCK, hw::kButtonY},
      {SDL_SCANCODE_PAGEDOWN, hw::kButtonVolDown},
      {SDL_SCANCODE_PAGEUP, hw::kButtonVolUp},
      {SDL_SCANCODE_SPACE, hw::kButtonPush},
      {SDL_SCANCODE_ESCAPE, hw::kButtonVolDown | hw::kButtonVolUp},
      {SDL_SCANCODE_Q, 0u},
      {SDL_SCANCODE_F1, 0u},
      {SDL_SCANCODE_RCTRL, 0u},
  };
  for (const auto& c : cases) {
    // SDL_GetScancodeName puts the key's readable name on a failing case.
    EXPECT_EQ(host::buttons_from_keys({c.key}), c.bits) << SDL_GetScancodeName(c.key);
  }
}

// Arrow keys are folded into one stick position, and the order the keys come in does not matter.
// Two adjacent arrows give only the diagonal bit, not the two straight bits. Opposite arrows
// cancel: Left+Right+Down leaves Down, and all four leave nothing. The other buttons are ORed in
// untouched. A and Z together still give a single A bit.
TEST(Keyboard, ArrowsActAsOneStick) {
  using K = std::vector<SDL_Scancode>;
  const struct {
    K keys;
    uint32_t bits;
  } cases[] = {
      // Two adjacent arrows: the diagonal's bit alone.
      {{SDL_SCANCODE_UP, SDL_SCANCODE_RIGHT}, hw::kButtonUpRight},
      {{SDL_SCANCODE_RIGHT, SDL_SCANCODE_UP}, hw::kButtonUpRight},
      {{SDL_SCANCODE_UP, SDL_SCANCODE_LEFT}, hw::kButtonUpLeft},
      {{SDL_SCANCODE_DOWN, SDL_SCANCODE_LEFT}, hw::kButtonDownLeft},
      {{SDL_SCANCODE_DOWN, SDL_SCANCODE_RIGHT}, hw::kButtonDownRight},
      // Opposite arrows cancel.
      {{SDL_SCANCODE_UP, SDL_SCANCODE_DOWN}, 0u},
      {{SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT}, 0u},
      {{SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT, SDL_SCANCODE_DOWN}, hw::kButtonDown},
      {{SDL_SCANCODE_UP, SDL_SCANCODE_DOWN, SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT}, 0u},
      // Buttons combine with the stick.
      {{SDL_SCANCODE_UP, SDL_SCANCODE_LEFT, SDL_SCANCODE_A, SDL_SCANCODE_X},
       hw::kButtonUpLeft | hw::kButtonA | hw::kButtonX},
      {{SDL_SCANCODE_A, SDL_SCANCODE_Z}, hw::kButtonA},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(host::buttons_from_keys(c.keys), c.bits);
  }
}

// Keys and controllers add up before the stick is folded: a diagonal from one and an arrow from
// the other give one stick position.
TEST(Keyboard, FoldingCombinedSources) {
  // Traced: UpLeft counts as Up plus Left, and Right cancels that Left, which leaves Up alone.
  EXPECT_EQ(host::fold_stick(hw::kButtonUpLeft | hw::kButtonRight), hw::kButtonUp);
  // Two straight bits become their diagonal, and the A bit outside the stick passes through.
  EXPECT_EQ(host::fold_stick(hw::kButtonUp | hw::kButtonLeft | hw::kButtonA),
            hw::kButtonUpLeft | hw::kButtonA);
  // A diagonal on its own is already folded and stays as it is.
  EXPECT_EQ(host::fold_stick(hw::kButtonDownRight), hw::kButtonDownRight);
}

// The help text is built from these bindings, so each one must give some control and have both a
// key name and a control name to print.
TEST(Keyboard, EveryMappedKeyHasHelpText) {
  for (const host::KeyBinding& b : host::key_bindings()) {
    EXPECT_NE(b.bits, 0u);
    EXPECT_NE(std::string(b.key_name), "");
    EXPECT_NE(std::string(b.control), "");
  }
}

}  // namespace
