// The control map and its file.
#include "host/control_map.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <sstream>

#include "files/files.h"
#include "host/buttons.h"
#include "host/game_files.h"
#include "host/identity.h"
#include "host/sdl_library.h"
#include "hw/emulated_board.h"

namespace host {

namespace {

// The unsigned char casts keep isspace and tolower defined for bytes above 127. This also strips a
// trailing '\r' from a line ending in CRLF.
std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// "A B", "none": the controls of the right-hand side; false with the reason.
bool parse_controls(std::string_view text, uint32_t& bits, std::string& reason) {
  bits = 0;
  text = trim(text);
  if (text.empty()) {
    reason = "no control after '='";
    return false;
  }
  // "none", in any case, leaves bits at 0, so the name is still entered in the map but gives no
  // control.
  if (lower(text) == "none") return true;
  std::istringstream words{std::string(text)};
  // Words split at whitespace and their bits are ORed, so "A A" equals "A". A single unknown word
  // rejects the whole line.
  for (std::string word; words >> word;) {
    const uint32_t bit = button_bit_from_name(word);
    if (bit == 0) {
      reason = "unknown control '" + word + "' (controls: " + button_names() + ", or none)";
      return false;
    }
    bits |= bit;
  }
  return true;
}

// The left side of the first '=' splits at its first blank or tab into kind and name, and the name
// may hold blanks. For example "key Left Shift = L" gives kind "key", name "Left Shift" and bits
// L. A second '=' stays on the right side and fails as an unknown control.
bool parse_line(std::string_view line, ControlMap& map, std::string& reason) {
  const size_t eq = line.find('=');
  if (eq == std::string_view::npos) {
    reason = "expected 'key NAME = CONTROLS' or 'pad NAME = CONTROLS'";
    return false;
  }
  std::string_view left = trim(line.substr(0, eq));
  const size_t blank = left.find_first_of(" \t");
  const std::string kind = lower(left.substr(0, blank));
  const std::string name =
      blank == std::string_view::npos ? std::string() : std::string(trim(left.substr(blank)));
  if (kind != "key" && kind != "pad") {
    reason = "expected 'key NAME = CONTROLS' or 'pad NAME = CONTROLS'";
    return false;
  }
  if (name.empty()) {
    reason = kind + " needs a name before '='";
    return false;
  }
  // SDL would read the name only up to a NUL byte: "A\0junk" would remap A.
  if (name.find('\0') != std::string::npos) {
    reason = kind + " name holds a NUL byte";
    return false;
  }
  uint32_t bits = 0;
  if (!parse_controls(line.substr(eq + 1), bits, reason)) return false;
  // The names are SDL's own: it is asked for them.
  std::string error;
  const SdlLibrary* sdl = load_sdl_library(error);
  if (sdl == nullptr) {
    reason = "cannot look up " + kind + " names: " + error;
    return false;
  }
  if (kind == "key") {
    const SDL_Scancode key = sdl->SDL_GetScancodeFromName(name.c_str());
    if (key == SDL_SCANCODE_UNKNOWN) {
      reason = "unknown key '" + name + "' (use SDL's key names: A, Space, Left Shift, F5, ...)";
      return false;
    }
    // Assignment, not OR: the line replaces any earlier bits for that key, so a later line for the
    // same key wins.
    map.keys[key] = bits;
  } else if (lower(name) == "lefttrigger") {
    map.left_trigger = bits;
  } else if (lower(name) == "righttrigger") {
    map.right_trigger = bits;
  } else {
    const SDL_GameControllerButton button =
        sdl->SDL_GameControllerGetButtonFromString(lower(name).c_str());
    if (button == SDL_CONTROLLER_BUTTON_INVALID) {
      reason = "unknown controller button '" + name +
               "' (a b x y back start guide leftstick rightstick leftshoulder rightshoulder dpup "
               "dpdown dpleft dpright lefttrigger righttrigger)";
      return false;
    }
    map.pad_buttons[button] = bits;
  }
  return true;
}

}  // namespace

ControlMap default_control_map() {
  ControlMap map;
  for (const KeyBinding& b : key_bindings()) map.keys[b.key] |= b.bits;
  map.pad_buttons = {
      {SDL_CONTROLLER_BUTTON_A, hw::kButtonA},
      {SDL_CONTROLLER_BUTTON_B, hw::kButtonB},
      {SDL_CONTROLLER_BUTTON_X, hw::kButtonX},
      {SDL_CONTROLLER_BUTTON_Y, hw::kButtonY},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, hw::kButtonL},
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, hw::kButtonR},
      {SDL_CONTROLLER_BUTTON_START, hw::kButtonStart},
      {SDL_CONTROLLER_BUTTON_BACK, hw::kButtonSelect},
      {SDL_CONTROLLER_BUTTON_LEFTSTICK, hw::kButtonPush},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, hw::kButtonUp},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, hw::kButtonDown},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, hw::kButtonLeft},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, hw::kButtonRight},
  };
  map.left_trigger = hw::kButtonL;
  map.right_trigger = hw::kButtonR;
  return map;
}

// Lines are split at '\n' and counted from 1. A '#' anywhere starts a comment. A bad line is
// reported and skipped while the other lines still apply. A final newline adds no extra line,
// because the loop stops when pos reaches the end.
void read_control_map(std::string_view text, const std::string& file, ControlMap& map,
                      std::vector<std::string>& problems) {
  int number = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++number;
    if (const size_t hash = line.find('#'); hash != std::string_view::npos) {
      line = line.substr(0, hash);
    }
    line = trim(line);
    if (line.empty()) continue;
    std::string reason;
    if (!parse_line(line, map, reason)) {
      problems.push_back(file + ":" + std::to_string(number) + ": " + reason);
    }
  }
}

// A missing file returns false with no problem recorded, and the map is left as given. Other stat
// failures go on to read_whole_file, which reports them. True means the file was read, even if
// some of its lines were rejected.
bool load_control_map(const std::string& path, ControlMap& map,
                      std::vector<std::string>& problems) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 && errno == ENOENT) return false;
  // Regular files only and a bounded size: a key map pointing at a FIFO or /dev/zero is
  // refused with its reason.
  std::string text, reason;
  if (!read_whole_file(path, kMaxControlMapBytes, text, reason)) {
    // A reason reading "Is a directory" is reported as "it is a folder"; any other reason is
    // passed on as given.
    problems.push_back(path + ": cannot read: " +
                       (reason == "Is a directory" ? std::string("it is a folder") : reason));
    return false;
  }
  read_control_map(text, path, map, problems);
  return true;
}

// Like buttons_from_keys, but it uses the map's bits instead of the fixed table, so remapped keys
// count. Held keys the map lacks add nothing.
uint32_t key_buttons(const ControlMap& map, const std::vector<SDL_Scancode>& held) {
  uint32_t word = 0;
  for (SDL_Scancode key : held) {
    if (auto it = map.keys.find(key); it != map.keys.end()) word |= it->second;
  }
  return fold_stick(word);
}

// Empty when no config folder is found, so callers must check for an empty path before loading
// from it.
std::string control_map_path() {
  const std::string folder = user_config_folder(program_name());
  return folder.empty() ? std::string() : folder + "/controls.txt";
}

}  // namespace host
