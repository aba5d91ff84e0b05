// The headless script: one command a line, '#' starts a comment.
//   wait N          N sixtieths of a second of the virtual clock pass
//   press NAME...   hold buttons down
//   release NAME... / release all
//   touch X Y       stylus down at screen pixel X, Y
//   lift            stylus up
//   shot FILE.png   the frame on display, as a PNG
//   quit            the END path (also taken at the end of the script)
// A script is checked whole before the engine starts, so a typo never turns into a half-run
// test. The recorder writes the same language, so a window session replays headless.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace host {

enum class ScriptOp { Wait, Press, Release, ReleaseAll, Touch, Lift, Shot, Quit };

struct ScriptCommand {
  ScriptOp op = ScriptOp::Quit;
  uint32_t sixtieths = 0;  // Wait
  uint32_t buttons = 0;    // Press, Release
  int x = 0, y = 0;        // Touch
  std::string path;        // Shot: absolute
  int line = 0;
};

// Longest single wait: one hour of the virtual clock.
constexpr uint32_t kMaxWaitSixtieths = 60u * 60u * 60u;
// A script file larger than this is refused (a recorded hour of play is far smaller).
constexpr size_t kMaxScriptBytes = 16u << 20;

// Parses one line. Returns true for a command (stored in `out`), false with an empty `error`
// for a blank or comment line, false with the reason in `error` for a bad line. Relative shot
// paths are anchored at `base_folder`.
bool parse_script_line(std::string_view line, const std::string& base_folder, ScriptCommand& out,
                       std::string& error);

// Parses a whole script. On the first bad line returns false with "NAME:LINE: reason".
bool parse_script(std::string_view text, const std::string& name, const std::string& base_folder,
                  std::vector<ScriptCommand>& commands, std::string& error);

// Reads and parses a script file ("NAME: cannot read: ..." when unreadable). Messages name the
// file `name` (the path as the user gave it); empty means `path`.
bool load_script(const std::string& path, const std::string& base_folder,
                 std::vector<ScriptCommand>& commands, std::string& error,
                 const std::string& name = std::string());

// The script text of one command, as the recorder writes it (shot paths are written as given).
std::string format_buttons(uint32_t buttons);

}  // namespace host
