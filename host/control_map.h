// Which PC key and which game-controller button stands for which console control, and the small
// text file a player changes it with ($XDG_CONFIG_HOME/quorvex/controls.txt):
//
//   # comment
//   key F = A              a key by SDL's name for it ("Left Shift", "Keypad 8", "F", ...)
//   key Space = none       the key does nothing
//   pad leftshoulder = L   a controller button by SDL's name (a b x y back start guide
//                          leftstick rightstick leftshoulder rightshoulder dpup dpdown dpleft
//                          dpright misc1 paddle1..4 touchpad), or a trigger (lefttrigger
//                          righttrigger), which counts as held when pulled past halfway
//   key Q = VOLUP VOLDOWN  several controls at once
//
// Control names are those of the headless script, any letter case. A line names one key or
// button and replaces what it did; every other one keeps its default. A bad line is reported
// with its file and line number and skipped; the rest still apply.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// A key-map file larger than this is refused (a full one is a few kilobytes).
constexpr size_t kMaxControlMapBytes = 1u << 20;

namespace host {

struct ControlMap {
  std::map<SDL_Scancode, uint32_t> keys;
  std::map<SDL_GameControllerButton, uint32_t> pad_buttons;
  // The controls a trigger pulled past halfway holds (SDL counts the triggers as axes).
  uint32_t left_trigger = 0;
  uint32_t right_trigger = 0;
};

// The keyboard table of key_bindings() and the controller's buttons by their names (a b x y as
// A B X Y, the shoulders as L R, start and back as START and SELECT, the left stick's click as
// PUSH, the pad as the stick). The left stick and the triggers are read as well: the stick as
// the console's stick, the left and right trigger as L and R.
ControlMap default_control_map();

// Applies the lines of a map file's text; `file` names it in the problems ("file:line: ...").
void read_control_map(std::string_view text, const std::string& file, ControlMap& map,
                      std::vector<std::string>& problems);
// Reads the file at `path` into `map`. A missing file is no problem (false, nothing reported);
// an unreadable one is one problem.
bool load_control_map(const std::string& path, ControlMap& map, std::vector<std::string>& problems);

// The console's button word for held keys under `map`, the stick folded.
uint32_t key_buttons(const ControlMap& map, const std::vector<SDL_Scancode>& held);

// Where the map file lives: the program's per-user configuration folder's controls.txt.
std::string control_map_path();

}  // namespace host
