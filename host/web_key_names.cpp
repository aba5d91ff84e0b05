// The key and controller-button names of the control map in a browser page. On the desktop the
// map asks SDL for them; a page loads no SDL, so the names of the keys a page can send (and of
// the controller buttons, so a map written for the desktop reads without complaint) are here,
// spelled as SDL spells them and compared without regard to letter case, as SDL compares them.
// Only the two lookups are in this table: nothing else in a page asks SDL for anything.
#ifdef __EMSCRIPTEN__

#include <strings.h>

#include <string>

#include "host/sdl_library.h"

namespace host {

namespace {

struct KeyName {
  const char* name;
  SDL_Scancode code;
};

constexpr KeyName kKeyNames[] = {
    {"Return", SDL_SCANCODE_RETURN},
    {"Escape", SDL_SCANCODE_ESCAPE},
    {"Backspace", SDL_SCANCODE_BACKSPACE},
    {"Tab", SDL_SCANCODE_TAB},
    {"Space", SDL_SCANCODE_SPACE},
    {"-", SDL_SCANCODE_MINUS},
    {"=", SDL_SCANCODE_EQUALS},
    {"[", SDL_SCANCODE_LEFTBRACKET},
    {"]", SDL_SCANCODE_RIGHTBRACKET},
    {"\\", SDL_SCANCODE_BACKSLASH},
    {";", SDL_SCANCODE_SEMICOLON},
    {"'", SDL_SCANCODE_APOSTROPHE},
    {"`", SDL_SCANCODE_GRAVE},
    {",", SDL_SCANCODE_COMMA},
    {".", SDL_SCANCODE_PERIOD},
    {"/", SDL_SCANCODE_SLASH},
    {"CapsLock", SDL_SCANCODE_CAPSLOCK},
    {"PrintScreen", SDL_SCANCODE_PRINTSCREEN},
    {"ScrollLock", SDL_SCANCODE_SCROLLLOCK},
    {"Pause", SDL_SCANCODE_PAUSE},
    {"Insert", SDL_SCANCODE_INSERT},
    {"Home", SDL_SCANCODE_HOME},
    {"PageUp", SDL_SCANCODE_PAGEUP},
    {"Delete", SDL_SCANCODE_DELETE},
    {"End", SDL_SCANCODE_END},
    {"PageDown", SDL_SCANCODE_PAGEDOWN},
    {"Right", SDL_SCANCODE_RIGHT},
    {"Left", SDL_SCANCODE_LEFT},
    {"Down", SDL_SCANCODE_DOWN},
    {"Up", SDL_SCANCODE_UP},
    {"Numlock", SDL_SCANCODE_NUMLOCKCLEAR},
    {"Keypad /", SDL_SCANCODE_KP_DIVIDE},
    {"Keypad *", SDL_SCANCODE_KP_MULTIPLY},
    {"Keypad -", SDL_SCANCODE_KP_MINUS},
    {"Keypad +", SDL_SCANCODE_KP_PLUS},
    {"Keypad Enter", SDL_SCANCODE_KP_ENTER},
    {"Keypad 0", SDL_SCANCODE_KP_0},
    {"Keypad .", SDL_SCANCODE_KP_PERIOD},
    {"Left Ctrl", SDL_SCANCODE_LCTRL},
    {"Left Shift", SDL_SCANCODE_LSHIFT},
    {"Left Alt", SDL_SCANCODE_LALT},
    {"Left GUI", SDL_SCANCODE_LGUI},
    {"Right Ctrl", SDL_SCANCODE_RCTRL},
    {"Right Shift", SDL_SCANCODE_RSHIFT},
    {"Right Alt", SDL_SCANCODE_RALT},
    {"Right GUI", SDL_SCANCODE_RGUI},
};

SDL_Scancode scancode_from_name(const char* name) {
  if (name == nullptr || *name == '\0') return SDL_SCANCODE_UNKNOWN;
  const std::string text(name);
  // One letter or digit: its key.
  if (text.size() == 1) {
    const char c = text[0];
    if (c >= 'a' && c <= 'z') return SDL_Scancode(SDL_SCANCODE_A + (c - 'a'));
    if (c >= 'A' && c <= 'Z') return SDL_Scancode(SDL_SCANCODE_A + (c - 'A'));
    if (c >= '1' && c <= '9') return SDL_Scancode(SDL_SCANCODE_1 + (c - '1'));
    if (c == '0') return SDL_SCANCODE_0;
  }
  // F1 to F12, Keypad 1 to Keypad 9.
  if (text.size() >= 2 && (text[0] == 'F' || text[0] == 'f')) {
    const std::string digits = text.substr(1);
    if (digits.find_first_not_of("0123456789") == std::string::npos && digits.size() <= 2) {
      const int n = std::stoi(digits);
      if (n >= 1 && n <= 12) return SDL_Scancode(SDL_SCANCODE_F1 + (n - 1));
    }
  }
  if (text.size() == 8 && strncasecmp(name, "Keypad ", 7) == 0 && text[7] >= '1' &&
      text[7] <= '9') {
    return SDL_Scancode(SDL_SCANCODE_KP_1 + (text[7] - '1'));
  }
  for (const KeyName& k : kKeyNames) {
    if (strcasecmp(k.name, name) == 0) return k.code;
  }
  return SDL_SCANCODE_UNKNOWN;
}

SDL_GameControllerButton button_from_name(const char* name) {
  static const char* const kButtons[] = {"a",
                                         "b",
                                         "x",
                                         "y",
                                         "back",
                                         "guide",
                                         "start",
                                         "leftstick",
                                         "rightstick",
                                         "leftshoulder",
                                         "rightshoulder",
                                         "dpup",
                                         "dpdown",
                                         "dpleft",
                                         "dpright"};
  for (int i = 0; i < int(sizeof kButtons / sizeof kButtons[0]); ++i) {
    if (name != nullptr && strcasecmp(kButtons[i], name) == 0) return SDL_GameControllerButton(i);
  }
  return SDL_CONTROLLER_BUTTON_INVALID;
}

SdlLibrary names_only() {
  SdlLibrary table;
  table.SDL_GetScancodeFromName = scancode_from_name;
  table.SDL_GameControllerGetButtonFromString = button_from_name;
  return table;
}

}  // namespace

const SdlLibrary* load_sdl_library(std::string&) {
  static const SdlLibrary table = names_only();
  return &table;
}

}  // namespace host

#endif  // __EMSCRIPTEN__
