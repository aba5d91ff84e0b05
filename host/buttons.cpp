// Button names, bits and the keyboard table of the desktop front-ends.
#include "host/buttons.h"

#include <algorithm>
#include <cctype>

namespace host {

namespace {

// Pairs a script name with its control's bit; kNames is searched by name in one direction and by
// bit in the other.
struct NamedBit {
  const char* name;
  uint32_t bit;
};

// The one list of the names, in the order the help and the error messages give them.
constexpr NamedBit kNames[] = {
    {"UP", hw::kButtonUp},
    {"DOWN", hw::kButtonDown},
    {"LEFT", hw::kButtonLeft},
    {"RIGHT", hw::kButtonRight},
    {"UPLEFT", hw::kButtonUpLeft},
    {"UPRIGHT", hw::kButtonUpRight},
    {"DOWNLEFT", hw::kButtonDownLeft},
    {"DOWNRIGHT", hw::kButtonDownRight},
    {"A", hw::kButtonA},
    {"B", hw::kButtonB},
    {"X", hw::kButtonX},
    {"Y", hw::kButtonY},
    {"L", hw::kButtonL},
    {"R", hw::kButtonR},
    {"START", hw::kButtonStart},
    {"SELECT", hw::kButtonSelect},
    {"VOLUP", hw::kButtonVolUp},
    {"VOLDOWN", hw::kButtonVolDown},
    {"PUSH", hw::kButtonPush},
};

// Only `a` is upper-cased, and `b` is compared as stored, so a match needs the table's names to be
// upper case. For example "upLeft" matches "UPLEFT". Different lengths fail before any character
// is compared.
bool same_ignoring_case(std::string_view a, const char* b) {
  std::string_view bv(b);
  if (a.size() != bv.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) != static_cast<unsigned char>(bv[i])) {
      return false;
    }
  }
  return true;
}

}  // namespace

// A linear search of kNames in which the first matching entry wins. An empty or unknown name
// matches no entry and gives 0, which callers take as an error.
uint32_t button_bit_from_name(std::string_view name) {
  for (const NamedBit& n : kNames) {
    if (same_ignoring_case(name, n.name)) return n.bit;
  }
  return 0;
}

// Only an exact match with one entry's bit is found. A word that equals no entry's bit, such as
// Escape's two volume bits together, gives null.
const char* button_name(uint32_t bit) {
  for (const NamedBit& n : kNames) {
    if (n.bit == bit) return n.name;
  }
  return nullptr;
}

// Built once, on the first call. A blank goes only before names after the first, so the list has
// no leading or trailing blank.
const std::string& button_names() {
  static const std::string names = [] {
    std::string all;
    for (const NamedBit& n : kNames) all += (all.empty() ? "" : " ") + std::string(n.name);
    return all;
  }();
  return names;
}

// Several keys may give one control, and a key may set more than one bit, as Escape does.
// default_control_map ORs these bits per key.
const std::vector<KeyBinding>& key_bindings() {
  static const std::vector<KeyBinding> table = {
      {SDL_SCANCODE_UP, hw::kButtonUp, "Up arrow", "stick up"},
      {SDL_SCANCODE_DOWN, hw::kButtonDown, "Down arrow", "stick down"},
      {SDL_SCANCODE_LEFT, hw::kButtonLeft, "Left arrow", "stick left"},
      {SDL_SCANCODE_RIGHT, hw::kButtonRight, "Right arrow", "stick right"},
      {SDL_SCANCODE_RETURN, hw::kButtonStart, "Enter", "START"},
      {SDL_SCANCODE_KP_ENTER, hw::kButtonStart, "Keypad Enter", "START"},
      {SDL_SCANCODE_TAB, hw::kButtonSelect, "Tab", "SELECT"},
      {SDL_SCANCODE_LSHIFT, hw::kButtonL, "Left Shift", "L"},
      {SDL_SCANCODE_RSHIFT, hw::kButtonR, "Right Shift", "R"},
      // The letter of each face button is that button, as the game's screens name them; the
      // second keys are the console's own scan codes.
      {SDL_SCANCODE_A, hw::kButtonA, "A", "A"},
      {SDL_SCANCODE_Z, hw::kButtonA, "Z", "A"},
      {SDL_SCANCODE_B, hw::kButtonB, "B", "B"},
      {SDL_SCANCODE_D, hw::kButtonB, "D", "B"},
      {SDL_SCANCODE_X, hw::kButtonX, "X", "X"},
      {SDL_SCANCODE_LCTRL, hw::kButtonX, "Left Ctrl", "X"},
      {SDL_SCANCODE_S, hw::kButtonX, "S", "X"},
      {SDL_SCANCODE_Y, hw::kButtonY, "Y", "Y"},
      {SDL_SCANCODE_W, hw::kButtonY, "W", "Y"},
      {SDL_SCANCODE_CAPSLOCK, hw::kButtonY, "Caps Lock", "Y"},
      {SDL_SCANCODE_PAGEDOWN, hw::kButtonVolDown, "Page Down", "volume down"},
      {SDL_SCANCODE_PAGEUP, hw::kButtonVolUp, "Page Up", "volume up"},
      {SDL_SCANCODE_SPACE, hw::kButtonPush, "Space", "stick push"},
      {SDL_SCANCODE_ESCAPE, hw::kButtonVolDown | hw::kButtonVolUp, "Escape",
       "both volume buttons (the adventure ignores it)"},
  };
  return table;
}

// Each binding checks whether its key is held, so a key held twice adds nothing and keys outside
// the table are ignored. The cost is bindings times held keys.
uint32_t buttons_from_keys(const std::vector<SDL_Scancode>& held) {
  uint32_t word = 0;
  for (const KeyBinding& b : key_bindings()) {
    if (std::find(held.begin(), held.end(), b.key) != held.end()) word |= b.bits;
  }
  return fold_stick(word);
}

// Diagonals are first spread into their straight bits, then the net horizontal and vertical
// directions, each -1, 0 or 1, choose one kStick entry. For example, Right with UpLeft gives Up,
// Left and Right, so dx = 0 and dy = -1, which yields Up alone.
uint32_t fold_stick(uint32_t word) {
  // The straight directions, diagonals included, give one stick position.
  if (word & hw::kButtonUpLeft) word |= hw::kButtonUp | hw::kButtonLeft;
  if (word & hw::kButtonUpRight) word |= hw::kButtonUp | hw::kButtonRight;
  if (word & hw::kButtonDownLeft) word |= hw::kButtonDown | hw::kButtonLeft;
  if (word & hw::kButtonDownRight) word |= hw::kButtonDown | hw::kButtonRight;
  const int dx = ((word & hw::kButtonRight) ? 1 : 0) - ((word & hw::kButtonLeft) ? 1 : 0);
  const int dy = ((word & hw::kButtonDown) ? 1 : 0) - ((word & hw::kButtonUp) ? 1 : 0);
  // The bits under kStickBits are dropped so that only the single position chosen from kStick is
  // put back.
  word &= ~kStickBits;
  static constexpr uint32_t kStick[3][3] = {
      {hw::kButtonUpLeft, hw::kButtonUp, hw::kButtonUpRight},
      {hw::kButtonLeft, 0, hw::kButtonRight},
      {hw::kButtonDownLeft, hw::kButtonDown, hw::kButtonDownRight},
  };
  // Adding 1 turns -1..1 into the indices 0..2. With dx = dy = 0, as when Up and Down cancel, the
  // entry is 0 and no stick bit remains.
  return word | kStick[dy + 1][dx + 1];
}

}  // namespace host
