// The desktop front-ends' command line: the options that choose the emulated console and its
// front-end are taken out here, before the runtime builds the engine's command-line text from
// what is left. Relative paths are made absolute against the folder the program was started
// from, because the runtime later makes the program folder the working directory.
#pragma once

#include <string>
#include <vector>

#include "hw/emulated_board.h"

namespace host {

struct HostOptions {
  hw::Model model = hw::Model::F200;
  int scale = 3;
  bool fullscreen = false;
  bool headless = false;
  bool help = false;
  bool quiet = false;  // standard output to /dev/null: the engine's progress lines are said there
  std::string script_path;   // absolute, empty when none
  std::string script_name;   // as given on the command line (for messages)
  std::string record_path;   // absolute, empty when none
  std::string save_dir;      // absolute, empty for the front-end's default
  std::string menu_program;  // absolute, empty when none
  bool scale_given = false;
  // argv[0] followed by every argument the front-end did not take, for runtime_main.
  std::vector<std::string> remaining;
};

constexpr int kMaxScale = 16;

// Parses argv. On a bad command line returns false and sets `error` to one line without the
// usage text. `start_folder` is where relative paths are anchored (the folder the program was
// started from). "--" ends the options: everything after it goes to the game untouched.
bool parse_options(int argc, const char* const* argv, const std::string& start_folder,
                   HostOptions& options, std::string& error);

// Joins `path` to `folder` unless it is already absolute.
std::string absolute_path(const std::string& folder, const std::string& path);

// The usage text printed by --help, key table included; `command` is the name it was started by,
// the folders it names are those of the program's identity (host/identity.h).
std::string usage_text(const std::string& command);

}  // namespace host
